/*
 * Lays out the error memory window in twips and keeps it in step with a FehlerspeicherLogic that
 * it refers to but does not own. Clicks, row changes and close requests go to the logic; the logic
 * answers through the form callbacks, which show or hide the window, and through onChange, which
 * runs draw(). draw() takes everything it shows from logic_.state(), so the widgets hold no data
 * of their own that has to be kept. The drawing_ flag keeps selections made by draw() from
 * returning to the logic as user input.
 */
#include "diagnostics/frmFehlerspeicher.h"

#include "core/AppState.h"
#include "core/forms/FlexGridFormat.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"
#include "diagnostics/ErrorHistoryModel.h"
#include "diagnostics/FormHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace qoma::gui {

namespace {

// Sets no text: the tag is stored as a property, and the constructor calls localizeForm once the
// tagged widgets exist.
QLabel* label(QWidget* parent, int tag, bool bold, int left, int top, int width)
{
    auto* l = new QLabel(parent);
    l->setProperty(kTagProperty, tag);
    QFont font = l->font();
    font.setUnderline(true);
    font.setBold(bold);
    l->setFont(font);
    placeInTwips(*l, left, top, width, 255);
    return l;
}

// The grid's look, for the grids and the history's view alike.
template <typename Grid>
Grid* grid(QWidget* parent, const char* name, int top, int height)
{
    auto* g = new Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    QFont font = g->font();
    font.setPointSizeF(8.25);
    g->setFont(font);
    g->horizontalHeader()->setFont(font);
    // Row and header heights follow the font's pixel height plus a small margin, so they are not
    // given in twips like the grid's own place.
    g->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    g->horizontalHeader()->setFixedHeight(QFontMetrics(font).height() + 6);
    placeInTwips(*g, 120, top, 7695, height);
    return g;
}

// The explicit template argument selects the four-argument template above, so this overload does
// not call itself. The tag is stored as text here, while label() stores a number.
QTableWidget* grid(QWidget* parent, const char* name, int tag, int top, int height)
{
    auto* g = grid<QTableWidget>(parent, name, top, height);
    g->setProperty(kTagProperty, QString::number(tag));
    return g;
}

// The column layout of the history (its headers and design widths).
constexpr int kHistoryFormat = 2196;

// A colour with red in the low byte.
QColor colourOf(quint32 value)
{
    // For example 0x0000FF gives pure red and 0xFF0000 pure blue; bits above the lowest 24 are
    // ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace

frmFehlerspeicher::frmFehlerspeicher(const AppState& state, FehlerspeicherLogic& logic, QWidget* parent)
    : QWidget(parent), logic_(logic)
{
    setObjectName(QStringLiteral("frmFehlerspeicher"));
    setProperty(kTagProperty, 2063);
    // At least its design size; larger (a maximised child) its content fills it.
    setMinimumSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    resize(minimumSize());

    Frame1 = new QGroupBox(this);
    Frame1->setProperty(kTagProperty, 2188);
    placeInTwips(*Frame1, 120, 120, 7935, 2415);
    flxActFehler = grid(Frame1, "flxActFehler", 2195, 240, 2055);
    // Replaces the single selection that grid() has set, as rows here are only for reading.
    flxActFehler->setSelectionMode(QAbstractItemView::NoSelection);

    Frame2 = new QGroupBox(this);
    Frame2->setProperty(kTagProperty, 2189);
    placeInTwips(*Frame2, 120, 2640, 7935, 6615);
    lblAktBtrbStd = label(Frame2, 2191, false, 120, 240, 1935);
    txtAktBtrStdCounter = new QLabel(Frame2);
    placeInTwips(*txtAktBtrStdCounter, 1920, 240, 1095, 255);
    ClearButton = new QPushButton(Frame2);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    ClearButton->setProperty(kTagProperty, QStringLiteral("2190"));
    placeInTwips(*ClearButton, 4320, 240, 2175, 375);
    lblFaultHistory = label(Frame2, 2192, true, 120, 600, 2535);
    flxHistory = grid<QTableView>(Frame2, "flxHistory", 840, 3015);
    // The view is the model's parent and deletes it; historyRows_ only points to it.
    historyRows_ = new ErrorHistoryModel(flxHistory);
    const QList<FlexGridColumn> historyColumns =
        flexGridColumns(state.str(kHistoryFormat), QFontMetrics(flxHistory->horizontalHeader()->font()));
    historyRows_->setColumns(historyColumns);
    // The order matters: the header has no sections to size until a model with columns is
    // attached, and setModel installs a new selection model, so the connection to selectionModel()
    // below must come later.
    flxHistory->setModel(historyRows_);
    for (int c = 0; c < historyColumns.size(); ++c) flxHistory->setColumnWidth(c, historyColumns[c].width);
    lblZusatzInfo = label(Frame2, 2193, true, 120, 3960, 3375);
    flxZusatzInfo = grid(Frame2, "flxZusatzInfo", 2197, 4200, 2295);
    flxZusatzInfo->setSelectionMode(QAbstractItemView::NoSelection);

    localizeForm(*this, state.strings);
    for (QTableView* g : {static_cast<QTableView*>(flxActFehler), flxHistory, static_cast<QTableView*>(flxZusatzInfo)})
        fitColumnsToWidth(*g);

    connect(ClearButton, &QPushButton::clicked, this, [this] { logic_.ClearButton_Click(); });
    // The logic counts rows from 1, the view from 0. This connection also catches a click on the
    // row that is already current, which currentRowChanged does not report.
    connect(flxHistory, &QTableView::clicked, this,
            [this](const QModelIndex& index) { logic_.flxHistory_Click(index.row() + 1); });
    connect(flxHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Serves moves by keyboard. While draw() runs, its own setCurrentIndex lands here
                // too and must not count as a pick by the user.
                if (!drawing_ && current.isValid() && current.row() != previous.row())
                    logic_.flxHistory_Click(current.row() + 1);
            });
    logic_.form.show = [this] {
        QWidget& f = frame();
        f.showNormal();
        f.raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(&f); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        setFocus();
    };
    logic_.form.hide = [this] { frame().hide(); };
    // Qt stacks override cursors, so each call with true needs a matching call with false, or the
    // wait cursor stays.
    logic_.form.setBusy = [](bool busy) {
        if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    };
    logic_.onChange = [this] { draw(); };
    draw();
}

frmFehlerspeicher::~frmFehlerspeicher()
{
    // The callbacks capture this window, and the logic can outlive it; left in place they would
    // run on a destroyed object.
    logic_.form = {};
    logic_.onChange = nullptr;
}

QSize frmFehlerspeicher::sizeHint() const
{
    return minimumSize();
}

void frmFehlerspeicher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void frmFehlerspeicher::placeControls()
{
    // The frames and grids take the width beyond the design; the history and
    // the recorded values share the height, and without recorded values
    // (offline, or no entry picked) the history takes their room as well.
    const QSize room = roomBeyondDesign(size(), kWidth, kHeight);
    const bool recorded = logic_.state().recordedVisible;
    // Without recorded values the history reaches down to where their grid would end: 4200 + 2295
    // = 6495 less 840 + 3015 = 3855 adds 2640 twips to its height.
    const int historyGrows = recorded ? room.height() / 2 : room.height() + twipsToPixels((4200 + 2295) - (840 + 3015));
    placeInTwips(*Frame1, 120, 120, 7935, 2415, 0, room.width(), 0);
    placeInTwips(*flxActFehler, 120, 240, 7695, 2055, 0, room.width(), 0);
    placeInTwips(*Frame2, 120, 2640, 7935, 6615, 0, room.width(), room.height());
    placeInTwips(*flxHistory, 120, 840, 7695, 3015, 0, room.width(), historyGrows);
    placeInTwips(*lblZusatzInfo, 120, 3960, 3375, 255, room.height() / 2, 0, 0);
    // The lower grid takes the remainder of the halving, so no pixel is lost: of 101 extra pixels
    // the history grows by 50, and this grid moves down by 50 and grows by 51.
    placeInTwips(*flxZusatzInfo, 120, 4200, 7695, 2295, room.height() / 2, room.width(), room.height() - room.height() / 2);
    for (QTableView* g : {static_cast<QTableView*>(flxActFehler), flxHistory, static_cast<QTableView*>(flxZusatzInfo)})
        fitColumnsToWidth(*g);
}

// Looked up at each call, because the parent can change after construction, when the window is put
// into an MDI area.
QWidget& frmFehlerspeicher::frame()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? static_cast<QWidget&>(*sub) : static_cast<QWidget&>(*this);
}

void frmFehlerspeicher::closeEvent(QCloseEvent* event)
{
    // The widgets stay either way; the logic hides the window, and unloads
    // it unless the close box only hides it.
    event->ignore();
    queryUnload(FehlerspeicherLogic::kUserClose);
}

void frmFehlerspeicher::unload()
{
    queryUnload(FehlerspeicherLogic::kUnloadFromCode);
}

// The position is taken from the frame, since inside a sub window the widget's own position is
// only its offset within that frame. It is read before the logic runs, which may hide the window.
void frmFehlerspeicher::queryUnload(int unloadMode)
{
    QWidget& f = frame();
    const QPoint at = f.pos();
    logic_.Form_QueryUnload(unloadMode, pixelsToTwips(at.x()), pixelsToTwips(at.y()), f.isMinimized());
}

void frmFehlerspeicher::draw()
{
    // Stays set until the last line; a return added in between would have to clear it, or keyboard
    // moves in the history would no longer reach the logic.
    drawing_ = true;
    const FehlerspeicherLogic::State& s = logic_.state();
    txtAktBtrStdCounter->setText(s.runningTime);

    QList<QStringList> rows;
    for (const auto& row : s.currentFaults) rows.append({row.number, row.text});
    setGridRows(*flxActFehler, rows);
    // Colours go on after setGridRows has filled the grid, and only onto the number cell.
    for (int r = 0; r < s.currentFaults.size(); ++r)
        if (QTableWidgetItem* number = flxActFehler->item(r, 0))
            number->setBackground(colourOf(s.currentFaults[r].colour));

    drawHistory();
    // A hidden selection looks like the rows around it.
    QPalette palette = flxHistory->palette();
    // Taken from the application, not from the view, whose own palette may still carry the hidden
    // highlight of an earlier draw.
    const QPalette normal = QApplication::palette(flxHistory);
    palette.setColor(QPalette::Highlight, s.noSelAfterLoad ? normal.color(QPalette::Base) : normal.color(QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText,
                     s.noSelAfterLoad ? normal.color(QPalette::Text) : normal.color(QPalette::HighlightedText));
    flxHistory->setPalette(palette);

    rows.clear();
    for (const auto& row : s.recorded) rows.append({row.code, row.description, row.value, row.unit});
    setGridRows(*flxZusatzInfo, rows);
    // isVisibleTo ignores whether the window itself is shown; isVisible would be false for a
    // hidden window and report a difference that is not there. A real change moves the space
    // between the grids, hence the new layout.
    if (flxZusatzInfo->isVisibleTo(this) != s.recordedVisible) {
        lblZusatzInfo->setVisible(s.recordedVisible);
        flxZusatzInfo->setVisible(s.recordedVisible);
        placeControls();
    }

    // Drawing only ever hides; showing is left to form.show, which also raises and activates the
    // window.
    if (!s.visible && frame().isVisible()) frame().hide();
    drawing_ = false;
}

void frmFehlerspeicher::drawHistory()
{
    const FehlerspeicherLogic::State& s = logic_.state();
    // Only a new history is drawn again: a tick's faults and time leave it
    // (and the user's scroll) as it is, however long it is.
    if (drawnHistory_ != s.historyRevision) {
        // drawnHistory_ starts empty and so differs from any revision, which makes the first draw
        // load the rows.
        historyRows_->setRows(s.history);
        giveNarrowColumnsTheirText(*flxHistory, [this](int column) { return historyRows_->longestText(column); });
        drawnHistory_ = s.historyRevision;
    }
    const QModelIndex selected = historyRows_->index(s.selectedRow - 1, 0);
    // Setting the index only on a difference keeps a redraw from scrolling the view. The second
    // test covers a row that is current but no longer selected, as after a Ctrl click on it.
    if (flxHistory->currentIndex() != selected || !flxHistory->selectionModel()->isRowSelected(selected.row()))
        flxHistory->selectionModel()->setCurrentIndex(selected,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace qoma::gui
