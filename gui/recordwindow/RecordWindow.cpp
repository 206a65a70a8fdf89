/*
 * Builds the recording window on first need, tears it down again, and keeps its table and comment
 * windows beside it. load() joins chart, logic, form and MDI frame and hands the logic its hooks,
 * through which it asks for a reload, the table, the comment or a print. The forwarding calls at
 * the middle go through load(), so a call to an unloaded window builds it first. unload() stores
 * the logic's members, and the next load() passes them to the new logic, so they survive a reload.
 * Deletions asked for from within a window's own code are posted to the event loop.
 */
#include "recordwindow/RecordWindow.h"
#include "core/forms/VisiblePlace.h"

#include "core/AppState.h"
#include "core/forms/Twips.h"
#include "core/services/PollTimer.h"
#include "recordwindow/CommentLogic.h"
#include "recordwindow/CurveTableModel.h"
#include "recordwindow/QCustomPlotChart.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/RecordingPrint.h"
#include "recordwindow/frmAufzTabelle.h"
#include "recordwindow/frmAufzeichnung.h"
#include "recordwindow/frmComment.h"
#include "recorder/RecorderState.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace qoma::gui {

RecordWindow::RecordWindow(Deps deps) : deps_(std::move(deps))
{
    // The timer is made once and outlives every logic that load() creates and unload() destroys; a
    // tick that falls between two of them finds logic_ null and does nothing.
    statTimer_ = deps_.makeStatTimer([this] {
        if (logic_) logic_->statTimer_Timer();
    });
}

// The comment goes before the recording window, because unloadComment() may maximise a window
// again and the recording window can be that one.
RecordWindow::~RecordWindow()
{
    unloadTable();
    unloadComment();
    unload();
}

// Returns the existing logic if there is one. logic_ is set well before Form_Load runs, so a call
// that comes back here during loading gets the half-built window instead of starting a second one.
RecordWindowLogic& RecordWindow::load()
{
    if (logic_) return *logic_;
    auto* chart = new QCustomPlotChart;
    logic_ = std::make_unique<RecordWindowLogic>(
        RecordWindowLogic::Deps{deps_.app, deps_.rec, globals_, deps_.list, deps_.link, *chart, *statTimer_,
                                deps_.recorder},
        keptMembers_);
    form_ = new frmAufzeichnung(deps_.app, *logic_, chart);
    QMdiArea* area = deps_.area ? deps_.area() : nullptr;
    if (area) {
        subWindow_ = area->addSubWindow(form_);
        // Closing the frame merely hides it; deleting it is left to unload(), which must first
        // save placement and members.
        subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
        subWindow_->hide();
    }
    RecordWindowLogic& logic = *logic_;
    logic.hooks.reload = [this] {
        // Posted: the caller's frames (a toolbar click, the poll) end first.
        QTimer::singleShot(0, this, [this] { reloadAfterConnect(); });
    };
    // tabStrips counts heights of the tab strip, and the product is cut to whole pixels: 0.5
    // strips of 25 pixels add 12.
    logic.hooks.adjustChartHeight = [this](double tabStrips) {
        if (!form_) return;
        auto* plot = form_->iPlotX1;
        plot->resize(plot->width(), plot->height() + int(tabStrips * form_->tabStrip->height()));
    };
    logic.hooks.showTable = [this] { showTable(); };
    logic.hooks.showComment = [this] { showComment(); };
    logic.hooks.printRecording = [this] { printRecording(); };
    logic.hooks.resizeScope = [this] {
        if (form_) form_->resizeScope();
    };
    logic.hooks.mainWindowBars = [this] { return mainWindowBars ? mainWindowBars() : 0.0; };
    // Qt stacks override cursors, so each setBusy(true) needs its own setBusy(false), or the wait
    // cursor stays.
    logic.hooks.setBusy = [](bool busy) {
        if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    };
    statTimer_->setInterval(kStatusPollMilliseconds);
    ++loads_;
    logic.Form_Load();
    // Read after Form_Load so that a placement set there counts. The default-constructed design
    // goes along as the second place.
    const RecordPlacement& place = logic.state().placement;
    QWidget* outer = subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : form_.data();
    const RecordPlacement design;
    restoreWindowPlace(*outer, {place.left, place.top, place.width, place.height}, KeptIn::Twips,
                       KeptPlace{design.left, design.top, design.width, design.height});
    form_->resizeScope();
    return logic;
}

frmAufzeichnung* RecordWindow::form()
{
    return form_.data();
}

QMdiSubWindow* RecordWindow::subWindow()
{
    return subWindow_.data();
}

void RecordWindow::unload()
{
    if (!logic_) return;
    if (form_) {
        QWidget* outer = subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : form_.data();
        // A minimised window skips this step, so its icon-sized geometry is not handed over as the
        // placement.
        if (!outer->isMinimized()) logic_->Form_QueryUnload(1, form_->placement(), false);
    }
    logic_->Form_Unload();
    keptMembers_ = logic_->members();
    // The frame would delete the form as its child; taking the form out first lets the two be
    // deleted separately. The logic goes last, since the form was built on a reference to it.
    if (subWindow_ && form_) subWindow_->setWidget(nullptr);
    delete subWindow_.data();
    delete form_.data();
    logic_.reset();
}

QWidget* RecordWindow::outer() const
{
    return subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : form_.data();
}

bool RecordWindow::maximised() const
{
    const QWidget* window = outer();
    return window && window->isMaximized();
}

// Unlike the forwarding calls, this and resizeScope() don't load the window; without a form the
// sizes are default ones.
RecordingWindowSizes RecordWindow::sizes() const
{
    return form_ ? form_->minimumSizeInputs() : RecordingWindowSizes{};
}

void RecordWindow::resizeScope()
{
    if (form_) form_->resizeScope();
}

void RecordWindow::hideWindow()
{
    load();
    if (QWidget* window = outer()) window->hide();
}

void RecordWindow::reloadAfterConnect()
{
    unload();
    RecordWindowLogic& logic = load();
    logic.afterReloadAfterConnect();
    if (subWindow_) subWindow_->hide();
}

void RecordWindow::mnuAufzeichnung_Click()
{
    load();
    QWidget* outer = subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : form_.data();
    outer->showNormal();
    form_->show();
    outer->activateWindow();
    outer->setFocus();
    form_->resizeScope();
}

void RecordWindow::getRecordingValues() { load().getRecordingValues(); }
void RecordWindow::getTiggeringValues() { load().getTiggeringValues(); }
void RecordWindow::getTuneValues() { load().getTuneValues(); }
void RecordWindow::showRecorderStatus(int status) { load().showRecorderStatus(status); }
void RecordWindow::showStatusUnknown() { load().showStatusUnknown(); }
void RecordWindow::setProgressVisible(bool visible) { load().setProgressVisible(visible); }
void RecordWindow::setProgress(double percent) { load().setProgress(percent); }
void RecordWindow::setStartEnabled(bool enabled) { load().setStartEnabled(enabled); }
void RecordWindow::Zeichnen() { load().Zeichnen(); }
bool RecordWindow::InitWithOrsaData() { return load().InitWithOrsaData(); }
bool RecordWindow::takeTunePanelIntoActiveSet() { return load().takeTunePanelIntoActiveSet(); }

} // namespace qoma::gui

namespace qoma::gui {

// Returns the new frame, or the form itself when there is no MDI area; callers compare the result
// with the form to learn whether it was framed.
QWidget* RecordWindow::place(QWidget* form)
{
    QMdiArea* area = deps_.area ? deps_.area() : nullptr;
    if (!area) return form;
    QMdiSubWindow* sub = area->addSubWindow(form, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                                      Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->adjustSize();
    return sub;
}

frmAufzTabelle* RecordWindow::tableForm()
{
    return tableForm_.data();
}

frmComment* RecordWindow::commentForm()
{
    return commentForm_.data();
}

void RecordWindow::showTable()
{
    RecordWindowLogic& logic = load();
    if (!tableForm_) {
        table_ = std::make_unique<CurveTableModel>();
        tableForm_ = new frmAufzTabelle(deps_.app, *table_);
        // Posted because the form itself calls this, and deleting it at once would destroy it
        // while its code still runs.
        tableForm_->unload = [this] { QTimer::singleShot(0, this, [this] { unloadTable(); }); };
        if (QWidget* outer = place(tableForm_); outer != tableForm_) {
            // The frame holds the form at its design size, not at the smaller
            // one its layout would make do with.
            const QSize design(twipsToPixels(frmAufzTabelle::kWidth), twipsToPixels(frmAufzTabelle::kHeight));
            outer->resize(design.grownBy(outer->contentsMargins()));
            outer->move(twipsToPixels(frmAufzTabelle::kLeft), twipsToPixels(frmAufzTabelle::kTop));
        }
    }
    // Runs at every call, so a table already open is refilled from the current chart.
    table_->TabelleFuellen(logic.chart(), !deps_.rec.gOrsaDatenstring.isEmpty());
    QWidget* outer = tableForm_->parentWidget() ? tableForm_->parentWidget() : tableForm_.data();
    outer->show();
    tableForm_->show();
    tableForm_->setFocus();
}

// The frame is fetched before the form is deleted, as the form can't be asked afterwards, and the
// cast spares a parent that is no MDI frame. The model goes last because the form refers to it.
// With no table open this does nothing harmful.
void RecordWindow::unloadTable()
{
    if (tableForm_) {
        QWidget* outer = tableForm_->parentWidget();
        delete tableForm_.data();
        if (qobject_cast<QMdiSubWindow*>(outer)) delete outer;
    }
    table_.reset();
}

// Must run before the comment window is shown, while the maximised window is still the current
// one. If the comment is itself current, the earlier note stands.
void RecordWindow::noteMaximisedWindow()
{
    QMdiArea* area = deps_.area ? deps_.area() : nullptr;
    QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
    if (!current || !current->isMaximized() || (commentForm_ && current == commentForm_->parentWidget())) return;
    maximisedBefore_ = current;
}

void RecordWindow::restoreMaximisedWindow()
{
    const QPointer<QMdiSubWindow> window = maximisedBefore_;
    // Cleared before maximising, so each note is used once: hiding the comment and then unloading
    // it restores the window a single time. A window deleted or hidden meanwhile is left alone.
    maximisedBefore_.clear();
    if (window && window->isVisible() && !window->isMaximized()) window->showMaximized();
}

void RecordWindow::showComment()
{
    noteMaximisedWindow();
    if (!commentForm_) {
        comment_ = std::make_unique<CommentLogic>(deps_.rec);
        commentForm_ = new frmComment(deps_.app, *comment_);
        commentForm_->onHidden = [this] { restoreMaximisedWindow(); };
        if (QWidget* outer = place(commentForm_); outer != commentForm_) outer->installEventFilter(this);
    }
    commentForm_->showComment();
}

void RecordWindow::unloadComment()
{
    if (commentForm_) {
        QWidget* outer = commentForm_->parentWidget();
        delete commentForm_.data();
        if (qobject_cast<QMdiSubWindow*>(outer)) delete outer;
    }
    comment_.reset();
    restoreMaximisedWindow();
}

void RecordWindow::printRecording()
{
    RecordWindowLogic& logic = load();
    QPrinter printer(QPrinter::HighResolution);
    // A choosePrinter set from outside replaces the dialog; a refusal either way ends the print.
    const bool chosen = choosePrinter ? choosePrinter(printer) : [&] {
        QPrintDialog dialog(&printer, form_.data());
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!chosen) return;
    // The chart's picture comes from the clipboard, so it must have been copied there beforehand;
    // without an image there, a null one is passed on.
    const QImage chart = QGuiApplication::clipboard()->image();
    printRecordingPages(deps_.app, deps_.link, deps_.list, printer, chart,
                        recordingOutline(logic.state(), deps_.rec.gScopeComment, deps_.app.strings));
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The comment window's close box unloads it without taking its text.
    if (event->type() == QEvent::Close && commentForm_ && watched == commentForm_->parentWidget()) {
        // Returning false lets the close proceed, and the posted unload deletes the frame after
        // its close event has been handled.
        QTimer::singleShot(0, this, [this] { unloadComment(); });
        return false;
    }

    return QObject::eventFilter(watched, event);
}

} // namespace qoma::gui
