#pragma once
// The record window's logic: every record of the record list as a row of the
// record grid, the record mode box, the record-number box with its marker,
// XEND and XERR, teach-in, in-place editing with unsent-edit colours, the
// five transfers and the save in the drive's memory, and the one-second poll
// of the sequence control. It is also what the operation panel uses of the
// editor; whatever reaches it loads the window hidden first.

#include "core/Wait.h"
#include "core/services/MotionSequenceControl.h"
#include "sequence/RecordGrid.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

class ModuleSatzbearbeitung;
class PollTimer;
class ProgressSink;
class Datensatz;
class tParam;
class parameter;
struct SequenceEditorState;

class SatzbearbeitungLogic : public MotionSequenceControl {
public:
    // The longest a save in the drive's memory may take before it is
    // reported as not finished.
    static constexpr qint32 kStoreLimitMilliseconds = 30000;
    static constexpr int kPollMilliseconds = 1000;

    struct Surroundings {
        SequenceEditorState* editor = nullptr;
        ModuleSatzbearbeitung* module = nullptr;
        PollTimer* timerLesewerte = nullptr;
        std::function<ProgressSink*()> progress;
        std::function<QString()> statusWordString;
    };

    // An in-cell editor over the grid.
    struct CellEditor {
        bool visible = false;
        int row = 0;
        int col = 0;
        QString text;
        QStringList entries; // the value-list box's entries
        quint32 back = gridcolour::kWritable;
        int alignment = 0;
    };

    // The window's place and size in twips.
    struct Placement {
        int left = 0;
        int top = 0;
        int width = 17500;
        int height = 7700;
    };

    struct State {
        bool loaded = false;
        Placement placement;
        bool visible = false;
        bool wide = false; // with trigger outputs: 1.2 times the width
        RecordGrid flxDatensatz;
        QStringList modeEntries; // until the drive's record modes replace them: the two of the design
        int modeIndex = -1;
        quint32 modeBack = gridcolour::kWritable;
        quint32 modeFore = gridcolour::kBlack;
        QString lblXend;
        QString lblXerr;
        QString txtSollPos = QStringLiteral("3");
        // The record the box's text was taken as; none until a text was.
        std::optional<int> markedNumber;
        bool numberBoxVisible = true;
        int upDownValue = 0;
        bool teachInVisible = true;
        bool teachInEnabled = true;
        bool transferButtonsEnabled = false;
        int markerRow = -1; // picSatzNr beside this row, none when below 0
        CellEditor txtEingabe;
        CellEditor cbAuswahl;
    };

    explicit SatzbearbeitungLogic(Surroundings surroundings);

    qint32 storeLimitMilliseconds = kStoreLimitMilliseconds;
    Util::MillisecondClock clock = Util::steadyClock();

    const State& state() const { return state_; }
    // One of its handlers runs (it may let events run meanwhile).
    bool running() const { return running_ > 0; }
    std::function<void()> onChange;
    QString sWeiterschaltbedingung;

    // True when the window holds records; false ends the load (the window then
    // has nothing to show) with the progress display closed.
    bool Form_Load();
    void show();
    // Before any close: the placement is stored unless minimised; the user's
    // close only hides the window, which keeps its records and edits.
    void Form_QueryUnload(bool userClose, bool minimised, const Placement& current);
    // The program's unload: the records go.
    void Form_Unload();
    void Form_GotFocus();
    // The window's invisible close button: hides it, as the user's close does.
    void CloseButton_Click();

    bool erzeugeDatensatzFlexgrid();
    void cbSatzbetrieb_Click(int index);
    void txtSollPos_Change(const QString& text);
    // An arrow of the up-down: steps its value within the records' numbers
    // (+1 up, -1 down), which then sets the number box's text.
    void UpDown1_Step(int steps);
    void UpDown1_Change(int value);
    void setTechInButton();
    void timerLesewerte_Timer();

    void flxDatensatz_MouseUp();
    void flxDatensatz_Click(int row, int col);
    void txtEingabe_Change(const QString& text);
    void txtEingabe_Enter();
    void txtEingabe_Arrow();
    void txtEingabe_LostFocus();
    void cbAuswahl_Click(const QString& text);
    // Enter or an arrow key in the value list.
    void cbAuswahl_Enter();
    void cbAuswahl_LostFocus();

    void sendButton_Click();
    void receiveButton_Click();
    void sendAllButton_Click();
    void receiveAllButton_Click();
    void eepromSaveButton_Click();
    void cbTeachin_Click();
    void dataSaveEeprom();

    // MotionSequenceControl
    bool isAnyFieldYellow() override;
    bool recordEditsChecked() const override;
    void setRecordEditsChecked(bool checked) override;
    int recordCount() override;
    std::optional<quint32> acknowledge() override;
    std::optional<double> readActiveRecord() override;
    std::optional<double> readSingleStep() override;
    bool sendSingleStep(bool on) override;
    QString nextConditionText() override;
    bool directRecordSelection() const override;
    void markActiveRecord(int record) override;

private:
    void ensureLoaded();
    bool load();
    void endProgress();
    void updateParamColor(int row, int col);
    quint32 updCbBoxParamColor();
    void setTransferButtons(bool enabled);
    void setValueAlignments();
    void clearNumberColumn();
    void stopPolling();
    QStringList designModes() const;
    void selectMode(int index);
    bool xendSet() const;
    bool connected() const;
    std::optional<int> markedRecord() const;
    void transfer(bool send, int record);
    void lostFocusOfText();
    // Takes a text typed into the cell as the field's value (a number as the
    // check gives it); the cell shows the value held, which a refused text
    // leaves as it was. False when refused.
    bool takeTypedCell(int row, int col, parameter& p, const QString& text);
    void lostFocusOfList();
    void changed();
    bool guard(const char* procedure, const std::function<void()>& fn);

    Surroundings s_;
    SequenceEditorState& editor_;
    State state_;
    QString savedFormatString_;
    bool mouseUpSeen_ = false;
    int editRow_ = 0;
    int editCol_ = 0;
    bool swallowFirstChange_ = false;
    bool swallowSecondChange_ = false;
    bool editorChanged_ = false;
    int typeEditRow_ = 0;
    Datensatz* typeEditRecord_ = nullptr;
    bool loading_ = false;
    int running_ = 0;
};

} // namespace qoma::gui
