#pragma once
// The error memory window's logic (frmFehlerspeicher without its widgets):
// the current faults and warnings with their texts and colours, the fault
// history with the most recent fault first, the recorded values of the entry
// the user picks, the running time; refreshed from the drive every 2000 ms
// while visible (one refresh at a time), shown from a parameter file while
// offline, cleared from its button. It is also what the parameter file
// reaches of the error memory. Its form draws the state and forwards each
// event here in one line.

#include "core/services/ErrorMemoryServices.h"
#include "diagnostics/FaultSections.h"
#include "diagnostics/Fehlerspeicher.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace qoma::gui {

struct AppState;
class PollTimer;

class FehlerspeicherLogic : public ErrorMemoryDisplay, public ErrorMemoryServices {
public:
    static constexpr int kRefreshMilliseconds = 2000;
    // Colours with red in the low byte.
    static constexpr quint32 kWhite = 16777215;
    static constexpr quint32 kRed = 255;
    static constexpr quint32 kYellow = 65535;
    // A selection below this row is not carried over a rebuild.
    static constexpr int kKeptSelectionRows = 9;
    static inline const QString kNotReadYet = QStringLiteral("----:--:--");

    struct FaultRow {
        QString number = QStringLiteral(" ");
        QString text = QStringLiteral(" ");
        quint32 colour = kWhite; // of the number's cell
        bool operator==(const FaultRow&) const = default;
    };
    struct HistoryRow {
        QString position = QStringLiteral(" ");
        QString text = QStringLiteral(" ");
        QString status = QStringLiteral(" ");
        bool operator==(const HistoryRow&) const = default;
    };
    struct RecordedRow {
        QString code = QStringLiteral(" ");
        QString description = QStringLiteral(" ");
        QString value = QStringLiteral(" ");
        QString unit = QStringLiteral(" ");
        bool operator==(const RecordedRow&) const = default;
    };
    struct State {
        bool loaded = false;
        bool visible = false;
        // Every grid keeps at least one (blank) row.
        QList<FaultRow> currentFaults{FaultRow{}};
        QList<HistoryRow> history{HistoryRow{}};
        // Moves on whenever the history's rows are made anew (never back, also
        // across a load): the form draws the history again only then, as a
        // poll's tick changes the current faults and the time, not the history.
        quint64 historyRevision = 0;
        // The selected history row, from 1.
        int selectedRow = 1;
        // The selection is not shown and no recorded values follow it until
        // the user picks a row.
        bool noSelAfterLoad = true;
        bool recordedVisible = false;
        QList<RecordedRow> recorded{RecordedRow{}};
        QString runningTime = kNotReadYet;
        // The window's place in twips.
        double left = 0;
        double top = 0;
    };

    FehlerspeicherLogic(AppState& state, Fehlerspeicher& memory, FaultSections& sections, PollTimer& timer);
    ~FehlerspeicherLogic() override;

    // Window events.
    void Form_Load();
    // The close request; unloadMode 0 is the user's close box. The place is
    // kept unless minimised. The close box only hides the window (refused:
    // true), which keeps what it shows; any other close unloads it, and its
    // next use loads it again (blank, and a full read).
    static constexpr int kUserClose = 0;
    static constexpr int kUnloadFromCode = 1;
    bool Form_QueryUnload(int unloadMode, double left, double top, bool minimised);
    void tmrFehlerSpeicher_Timer();
    void ClearButton_Click();
    // A pick in the history (its click and its selection change); row from 1.
    void flxHistory_Click(int row);

    // What other windows call.
    void LesenStarten();
    void QrxFehlerspeicherAnzeigen();
    // The main window's "Error memory...": the selection hidden, the window
    // shown normal with the focus, then a refresh.
    void mnuFktFehlerspeicher_Click();
    // The main window's "Delete error history": clears whatever the link.
    void mnuFktFehlerspeicherLoeschen_Click();
    // The menu refresh asks whether a file's error memory is held, and drops it.
    bool faultsFromFile() const { return sections_.gFileErrLoaded; }
    void dropFaultsFromFile() { sections_.dropFileList(); }

    const State& state() const { return state_; }
    const std::shared_ptr<ErrParaListe>& gShownErrList() const { return shown_; }

    std::function<void()> onChange;
    // What only the form can do: show itself normal with the focus, hide,
    // show the busy pointer while the window loads (and take it back).
    struct FormHooks {
        std::function<void()> show;
        std::function<void()> hide;
        std::function<void(bool)> setBusy;
    } form;

    // Error memory display (the reading fills these).
    void flxActFehlerAnzeigen(const ErrParaListe& list) override;
    void showRunningTime(const QString& text) override;
    bool bFlagFirstCounter() override;
    void setFlagFirstCounter(bool value) override;

    // Error memory services (the parameter file).
    void FehlerspeicherLesen() override;
    void hideWindow() override;
    void writeFehlerspeicherDaten(QStringList& lines) override;
    void readFehlerspeicherDaten(const QStringList& lines) override;
    bool gFaultListFromFileLoaded() const override { return sections_.gFileErrLoaded; }
    void showFaultsFromFile() override;

private:
    void ensureLoaded();
    void rebuildHistory();
    void showWindow();
    void changed();
    bool connected() const;

    AppState& app_;
    Fehlerspeicher& memory_;
    FaultSections& sections_;
    PollTimer& timer_;
    State state_;
    std::shared_ptr<ErrParaListe> shown_;
    // shown_ came from a parameter file (not from the drive).
    bool shownFromFile_ = false;
    bool flagFirstCounter_ = false;
    bool refreshing_ = false;
};

} // namespace qoma::gui
