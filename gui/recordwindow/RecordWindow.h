#pragma once
// The one recording window of the program as the main window, the recording
// engine and the parameter file see it: loaded on first use into the main
// window's MDI area, shown by the menu, hidden by its close box, reloaded by
// its status poll after a connect (never while one of its commands runs), and
// unloaded with the program. Whatever is asked of it reaches the window
// loaded at that moment.

#include "core/services/RecordingWindowChild.h"
#include "core/services/RecordingWindowServices.h"
#include "recordwindow/RecordWindowGlobals.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QPrinter;

namespace qoma::gui {

struct AppState;
struct RecorderState;
class ObjectAccessServices;
class ParaListe;
class PollTimer;
class RecorderCommands;
class CommentLogic;
class CurveTableModel;
class RecordWindowLogic;
class frmAufzTabelle;
class frmAufzeichnung;
class frmComment;

class RecordWindow : public QObject, public RecordingWindowServices, public RecordingWindowChild {
    Q_OBJECT
public:
    struct Deps {
        AppState& app;
        RecorderState& rec;
        ParaListe& list;
        ObjectAccessServices& link;
        RecorderCommands& recorder;
        // The main window's MDI area; none: the window stands alone (tests).
        std::function<QMdiArea*()> area;
        // Makes the status poll's timer with its job; the timer outlives
        // every load of the window.
        std::function<std::unique_ptr<PollTimer>(std::function<void()>)> makeStatTimer;
    };

    explicit RecordWindow(Deps deps);
    ~RecordWindow() override;

    // The menu entry: loads the window when it is not loaded, shows it in the
    // normal state and gives it the focus.
    void mnuAufzeichnung_Click();
    // Loads the window when it is not loaded.
    RecordWindowLogic& load();
    void unload() override;
    bool isLoaded() const { return logic_ != nullptr; }
    // None while unloaded.
    RecordWindowLogic* logic() { return logic_.get(); }
    frmAufzeichnung* form();
    QMdiSubWindow* subWindow();
    RecordWindowGlobals& globals() { return globals_; }
    PollTimer& statTimer() { return *statTimer_; }
    // How many times the window was loaded.
    int loads() const { return loads_; }

    // Toolbar button 13: the curve table filled from the chart and shown.
    void showTable();
    // Toolbar button 14: the comment window shown.
    void showComment();
    // Toolbar button 16, after the chart copied its picture to the
    // clipboard: the printer chosen, then the recording printed.
    void printRecording();
    // Chooses and sets up the printer; false when the user cancelled. The
    // system's print dialog unless a test sets another.
    std::function<bool(QPrinter&)> choosePrinter;

    // The main window's status box, status bar and toolbar together
    // (twips), which the window's minimum height includes; unset: none.
    std::function<double()> mainWindowBars;

    // None while not loaded.
    frmAufzTabelle* tableForm();
    frmComment* commentForm();

    // Recording window services, for the window loaded now (loaded when needed).
    void getRecordingValues() override;
    void getTiggeringValues() override;
    void getTuneValues() override;
    void showRecorderStatus(int status) override;
    void showStatusUnknown() override;
    void setProgressVisible(bool visible) override;
    void setProgress(double percent) override;
    void setStartEnabled(bool enabled) override;
    void Zeichnen() override;
    bool InitWithOrsaData() override;
    bool takeTunePanelIntoActiveSet() override;
    bool gContinuousRecording() const override { return globals_.gContinuousRecording; }

    // The recording window as the main window's child.
    bool gRecordingWindowLoaded() const override { return globals_.gRecordingWindowLoaded; }
    bool maximised() const override;
    RecordingWindowSizes sizes() const override;
    double& gRecordingMinWidth() override { return globals_.gRecordingMinWidth; }
    double& gRecordingMinHeight() override { return globals_.gRecordingMinHeight; }
    void resizeScope() override;
    void hideWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadAfterConnect();
    // The MDI child window, or the form when it stands alone.
    QWidget* outer() const;
    // Puts a child window into the main window's area (or leaves it alone).
    QWidget* place(QWidget* form);
    void unloadTable();
    void unloadComment();
    // The area's maximised window when the comment window opened over it:
    // the area restores it then, and it is maximised again when the comment
    // window hides.
    void noteMaximisedWindow();
    void restoreMaximisedWindow();

    Deps deps_;
    std::unique_ptr<PollTimer> statTimer_;
    RecordWindowGlobals globals_;
    RecordWindowMembers keptMembers_;
    std::unique_ptr<RecordWindowLogic> logic_;
    // Owned here; QPointer because the main window's area may take it down first.
    QPointer<frmAufzeichnung> form_;
    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QMdiSubWindow> maximisedBefore_;
    std::unique_ptr<CurveTableModel> table_;
    QPointer<frmAufzTabelle> tableForm_;
    std::unique_ptr<CommentLogic> comment_;
    QPointer<frmComment> commentForm_;
    int loads_ = 0;
};

} // namespace qoma::gui
