/*
 * Draws the record editor's window from the state held by the logic object and sends the user's
 * input back to it. Widgets keep no data of their own: each signal handler calls one or two logic
 * methods, and the logic's onChange callback runs render, which copies the state into the widgets
 * again. In-cell editing uses one text box and one value list laid over the grid, and eventFilter
 * decides when either of them has been left. The logic is held by reference and is written to in
 * the destructor, so it has to outlive the window.
 */
#include "sequence/frmSatzbearbeitung.h"
#include "core/forms/ChildWindow.h"
#include "core/forms/VisiblePlace.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Redraw.h"
#include "core/forms/SpinButtons.h"
#include "core/forms/Twips.h"
#include "sequence/FixedRowAndColumn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qoma::gui {

namespace {

// The grid's colours are written blue in the high byte.
QColor colour(quint32 bgr)
{
    // The low byte is red and the third byte blue, the reverse of the usual RRGGBB reading:
    // 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// Each button starts disabled and render alone enables it, from transferButtonsEnabled. The
// tooltip is first set to the bare number as text, so the buttons have to exist before the
// constructor calls localizeForm.
QToolButton* transferButton(QWidget* parent, QStyle::StandardPixmap icon, int tooltipNumber)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(28, 28));
    button->setToolTip(QString::number(tooltipNumber));
    button->setEnabled(false);
    // A click takes the focus, as a button's does: an open cell editor loses
    // it and ends before the transfer runs.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// Runs in a fixed order: build the widgets, localize them, connect their signals, then hook up
// onChange and draw once. Render touches nearly every widget made here, so a new widget it uses
// must be created before that last step.
frmSatzbearbeitung::frmSatzbearbeitung(AppState& state, SatzbearbeitungLogic& logic, QWidget* owner)
    : QWidget(owner, Qt::Window), logic_(logic)
{
    setObjectName(QStringLiteral("frmSatzbearbeitung"));
    setProperty(kTagProperty, 2403);
    resize(twipsToPixels(15195), twipsToPixels(8175));
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    sendButton = transferButton(this, QStyle::SP_ArrowRight, 2391);
    receiveButton = transferButton(this, QStyle::SP_ArrowLeft, 2392);
    sendAllButton = transferButton(this, QStyle::SP_MediaSeekForward, 2393);
    receiveAllButton = transferButton(this, QStyle::SP_MediaSeekBackward, 2394);
    eepromSaveButton = transferButton(this, QStyle::SP_DialogSaveButton, 2395);
    for (QToolButton* b : {sendButton, receiveButton, sendAllButton, receiveAllButton, eepromSaveButton})
        buttons->addWidget(b);
    // Invisible as designed; a click would hide the window.
    CloseButton = new QPushButton(this);
    CloseButton->setProperty(kTagProperty, 1003);
    CloseButton->hide();
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* controls = new QGridLayout;
    lblSatzbetriebsart = new QLabel(this);
    lblSatzbetriebsart->setProperty(kTagProperty, 2216);
    QFont bold = lblSatzbetriebsart->font();
    bold.setBold(true);
    lblSatzbetriebsart->setFont(bold);
    cbSatzbetrieb = new QComboBox(this);
    cbSatzbetrieb->setMinimumWidth(twipsToPixels(2655));
    lblXend = new QLabel(this);
    lblXend->setProperty(kTagProperty, 2396);
    lblXerr = new QLabel(this);
    lblXerr->setProperty(kTagProperty, 2397);
    // Its design caption: the string table has no number for it.
    lblSatznummer = new QLabel(QStringLiteral("Satznummer"), this);
    txtSollPos = new QLineEdit(this);
    txtSollPos->setAlignment(Qt::AlignRight);
    txtSollPos->setMaximumWidth(twipsToPixels(600));
    // Arrows only, no number of their own: they step the number box's text.
    UpDown1 = new SpinButtons(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The height comes from the number box, which therefore has to be created first.
    UpDown1->setFixedSize(twipsToPixels(255), txtSollPos->sizeHint().height());
    cbTeachin = new QPushButton(this);
    cbTeachin->setProperty(kTagProperty, 2398);
    controls->addWidget(lblSatzbetriebsart, 0, 0);
    controls->addWidget(cbSatzbetrieb, 1, 0);
    controls->addWidget(lblXend, 1, 1);
    controls->addWidget(lblXerr, 1, 2);
    controls->addWidget(lblSatznummer, 1, 3);
    // The up-down sits at the box's right edge, as a buddy does.
    auto* number = new QHBoxLayout;
    number->setSpacing(0);
    number->addWidget(txtSollPos);
    number->addWidget(UpDown1);
    // The box and its arrows span grid columns 4 and 5, which puts the teach-in button in column 6
    // and leaves column 7 to take up the spare width.
    controls->addLayout(number, 1, 4, 1, 2, Qt::AlignLeft);
    controls->addWidget(cbTeachin, 1, 6);
    controls->setColumnStretch(7, 1);
    layout->addLayout(controls);

    lblDatensaetze = new QLabel(this);
    lblDatensaetze->setProperty(kTagProperty, 2217);
    lblDatensaetze->setFont(bold);
    layout->addWidget(lblDatensaetze);
    auto* gridRow = new QHBoxLayout;
    picSatzNr = new QLabel(QStringLiteral("\u25B6"), this);
    picSatzNr->setFixedWidth(twipsToPixels(240));
    flxDatensatz = new QTableWidget(this);
    // The header row and the number column stay in place while the grid
    // scrolls; a click on them is a click on their cell.
    keepRowAndColumnZeroFixed(*flxDatensatz, [this](int row, int col) { emit flxDatensatz->cellClicked(row, col); });
    flxDatensatz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxDatensatz->setSelectionMode(QAbstractItemView::NoSelection);
    gridRow->addWidget(picSatzNr, 0, Qt::AlignTop);
    gridRow->addWidget(flxDatensatz, 1);
    layout->addLayout(gridRow, 1);

    // Both in-cell editors are children of the viewport and not of the table, because placeEditor
    // sets their geometry in viewport coordinates.
    txtEingabe = new QLineEdit(flxDatensatz->viewport());
    txtEingabe->hide();
    txtEingabe->installEventFilter(this);
    flxDatensatz->viewport()->installEventFilter(this);
    cbAuswahl = new QComboBox(flxDatensatz->viewport());
    cbAuswahl->hide();
    cbAuswahl->installEventFilter(this);

    localizeForm(*this, state.strings);

    connect(sendButton, &QToolButton::clicked, this, [this] { logic_.sendButton_Click(); });
    connect(receiveButton, &QToolButton::clicked, this, [this] { logic_.receiveButton_Click(); });
    connect(sendAllButton, &QToolButton::clicked, this, [this] { logic_.sendAllButton_Click(); });
    connect(receiveAllButton, &QToolButton::clicked, this, [this] { logic_.receiveAllButton_Click(); });
    connect(eepromSaveButton, &QToolButton::clicked, this, [this] { logic_.eepromSaveButton_Click(); });
    connect(cbTeachin, &QPushButton::clicked, this, [this] { logic_.cbTeachin_Click(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { logic_.CloseButton_Click(); });
    // The signals activated and textEdited fire on user input only, not when render sets an index
    // or a text. With currentIndexChanged or textChanged, each redraw would call back into the
    // logic as if the user had made the change.
    connect(cbSatzbetrieb, &QComboBox::activated, this, [this](int index) { logic_.cbSatzbetrieb_Click(index); });
    connect(txtSollPos, &QLineEdit::textEdited, this, [this](const QString& text) { logic_.txtSollPos_Change(text); });
    UpDown1->stepped = [this](int steps) { logic_.UpDown1_Step(steps); };
    // Clicks on the fixed row and column come through here too, since their handler emits
    // cellClicked. The logic is told of the mouse-up before it is told which cell was clicked.
    connect(flxDatensatz, &QTableWidget::cellClicked, this, [this](int row, int col) {
        logic_.flxDatensatz_MouseUp();
        logic_.flxDatensatz_Click(row, col);
    });
    connect(txtEingabe, &QLineEdit::textEdited, this, [this](const QString& text) { logic_.txtEingabe_Change(text); });
    // The logic hears of Enter before the focus moves to the grid. The move raises FocusOut on the
    // box, which eventFilter passes on as a lost focus only if the box is still visible by then.
    connect(txtEingabe, &QLineEdit::returnPressed, this, [this] {
        logic_.txtEingabe_Enter();
        flxDatensatz->setFocus();
    });
    connect(cbAuswahl, &QComboBox::activated, this, [this](int index) { logic_.cbAuswahl_Click(cbAuswahl->itemText(index)); });

    // The callback covers later changes only, so the state the logic already holds needs the
    // explicit first render.
    logic_.onChange = [this] { render(); };
    render();
}

frmSatzbearbeitung::~frmSatzbearbeitung()
{
    // The callback captures this window. Left in place, the next state change would call render on
    // a destroyed object.
    logic_.onChange = nullptr;
}

// Sees the events of the grid's viewport and of the two in-cell editors before they do. Returning
// true swallows a key; everything else goes on to the base class, so the widgets still handle
// their own focus and resize events.
bool frmSatzbearbeitung::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flxDatensatz->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    } else if (event->type() == QEvent::FocusOut) {
        // The value list's own drop-down takes the focus while it is open: the
        // box has not been left.
        const QWidget* now = QApplication::focusWidget();
        // Any one of the three signs is enough: the focus reason, an open drop-down, or a focus
        // widget inside its view. Without this test, opening the list would count as leaving the
        // cell and end the choice before it was made.
        const bool toItsPopup = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason ||
                                cbAuswahl->view()->isVisible() ||
                                (now && (now == cbAuswahl->view() || cbAuswahl->view()->isAncestorOf(now)));
        if (watched == cbAuswahl && toItsPopup) return QWidget::eventFilter(watched, event);
        // An editor that is already hidden has been ended another way, so its late FocusOut is not
        // reported to the logic.
        if (watched == txtEingabe && txtEingabe->isVisible()) logic_.txtEingabe_LostFocus();
        if (watched == cbAuswahl && cbAuswahl->isVisible()) logic_.cbAuswahl_LostFocus();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        // All four arrows end the edit, left and right included, so they do not move the text
        // cursor. Enter is not caught here for the text box; it arrives through returnPressed.
        if (watched == txtEingabe && arrow) {
            logic_.txtEingabe_Arrow();
            flxDatensatz->setFocus();
            return true;
        }
        // Enter or an arrow key ends the value list without a choice (the
        // list's own arrow keys would take the entry beside the chosen one).
        if (watched == cbAuswahl && (key == Qt::Key_Return || key == Qt::Key_Enter || arrow)) {
            logic_.cbAuswahl_Enter();
            flxDatensatz->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Relies on renderGrid having set the rows and column widths already. A position outside the table
// gives an invalid index and with it an empty rectangle.
void frmSatzbearbeitung::placeEditor(QWidget* editor, int row, int col)
{
    const QRect cell = flxDatensatz->visualRect(flxDatensatz->model()->index(row, col));
    editor->setGeometry(cell);
}

// Brings the table to the size of the logic's grid and rewrites every cell. Items are created on
// first need and reused afterwards, so each property has to be set on every pass, or a cell would
// keep its earlier look.
void frmSatzbearbeitung::renderGrid()
{
    const RecordGrid& grid = logic_.state().flxDatensatz;
    flxDatensatz->setRowCount(grid.Rows());
    flxDatensatz->setColumnCount(grid.Cols());
    fitColumns();
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int col = 0; col < grid.Cols(); ++col) {
            // A null cell is drawn as an empty text in black on the default background.
            const GridCell* cell = grid.cell(row, col);
            auto* item = flxDatensatz->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                flxDatensatz->setItem(row, col, item);
            }
            item->setText(cell ? cell->text : QString());
            const bool fixed = row == 0 || col == 0;
            const quint32 back = cell ? cell->back : gridcolour::kDefault;
            // A colour set by the logic wins even in the header row and number column; the grey
            // applies only where none is set, and other cells get no brush at all.
            item->setBackground(back != gridcolour::kDefault ? QBrush(colour(back))
                                : fixed                      ? QBrush(QColor(0xE0, 0xE0, 0xE0))
                                                             : QBrush());
            item->setForeground(QBrush(colour(cell ? cell->fore : gridcolour::kBlack)));
            // Alignment 7 means right, any other value left. Render applies the same test to the
            // text box, so the two must change together.
            item->setTextAlignment(cell && cell->alignment == 7 ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
            QFont font = item->font();
            font.setBold(row == 0);
            item->setFont(font);
        }
    }
}

// A column is as wide as its count of zeros in the table's font, plus 6 pixels: 10 characters at 7
// pixels each give 76. The fixed column gets the width of column 0.
void frmSatzbearbeitung::fitColumns()
{
    const RecordGrid& grid = logic_.state().flxDatensatz;
    // A viewport resize can call this while the logic's grid and the table differ in column count,
    // so only the columns both have are sized.
    const int cols = std::min(grid.Cols(), flxDatensatz->columnCount());
    const QFontMetrics metrics(flxDatensatz->font());
    const auto width = [&](int col) {
        return metrics.horizontalAdvance(QString(grid.columnWidthChars(col), u'0')) + 6;
    };
    for (int col = 0; col < cols; ++col) flxDatensatz->setColumnWidth(col, width(col));
    fitFixedRowAndColumn(*flxDatensatz, width(0));
}

// Copies the whole state into the widgets and can be repeated at any time. The grid is drawn
// before the marker and the editors, which are placed by its row positions and cell rectangles.
void frmSatzbearbeitung::render()
{
    const auto& s = logic_.state();
    for (QToolButton* b : {sendButton, receiveButton, sendAllButton, receiveAllButton, eepromSaveButton})
        b->setEnabled(s.transferButtonsEnabled);
    QStringList shownModes;
    for (int i = 0; i < cbSatzbetrieb->count(); ++i) shownModes << cbSatzbetrieb->itemText(i);
    // The box is refilled only when the modes differ. The index is set after that, because clear
    // drops the current choice.
    if (shownModes != s.modeEntries) {
        cbSatzbetrieb->clear();
        cbSatzbetrieb->addItems(s.modeEntries);
    }
    cbSatzbetrieb->setCurrentIndex(s.modeIndex);
    setStyleSheetWhenChanged(*cbSatzbetrieb, QStringLiteral("QComboBox { background: %1; color: %2 }")
                                                 .arg(colour(s.modeBack).name(), colour(s.modeFore).name()));
    lblXend->setText(s.lblXend);
    lblXerr->setText(s.lblXerr);
    // Setting a text moves the cursor to the end, so an unchanged text is left alone while the
    // user is typing in the middle of it.
    if (txtSollPos->text() != s.txtSollPos) txtSollPos->setText(s.txtSollPos);
    txtSollPos->setVisible(s.numberBoxVisible);
    UpDown1->setVisible(s.numberBoxVisible);
    cbTeachin->setVisible(s.teachInVisible);
    cbTeachin->setEnabled(s.teachInEnabled);
    renderGrid();
    // The stored place is applied once, on the first render after loading; later renders leave the
    // window where the user has moved it. A default-constructed Placement supplies the design
    // values passed along with it.
    if (s.loaded && !placed_) {
        placed_ = true;
        const auto& p = s.placement;
        const SatzbearbeitungLogic::Placement design;
        restoreWindowPlace(frameOf(*this), {double(p.left), double(p.top), double(p.width), double(p.height)}, KeptIn::Twips,
                           KeptPlace{double(design.left), double(design.top), double(design.width), double(design.height)});
    }
    // Widened for the output columns as far as its screen holds it, and kept whole on it.
    QWidget& frame = frameOf(*this);
    // If 15195 twips come to 1013 pixels, the wide width is 1013 * 6 / 5 = 1215 in whole numbers;
    // with room for only 1100 it is 1100.
    const int wideWidth = std::min(twipsToPixels(15195) * 6 / 5, roomFor(frame).width());
    // Only ever widens: a frame that is already wider stays as it is, and nothing here narrows it
    // again when the wide flag goes.
    if (s.wide && frame.width() < wideWidth) {
        frame.resize(wideWidth, frame.height());
        keepWhole(frame);
    }
    // Row 0 is the header and carries no marker, and a row past the table's end hides it.
    if (s.markerRow > 0 && s.markerRow < flxDatensatz->rowCount()) {
        // Beside the row's number, which stands in the fixed column.
        const int top = flxDatensatz->viewport()->y() + flxDatensatz->rowViewportPosition(s.markerRow);
        // The label sits at the top of the layout row, so its top margin pushes the arrow down to
        // the record: a viewport at 25 and a row at 60 give 85.
        picSatzNr->setContentsMargins(0, top, 0, 0);
        picSatzNr->show();
    } else {
        picSatzNr->hide();
    }
    if (s.txtEingabe.visible) {
        placeEditor(txtEingabe, s.txtEingabe.row, s.txtEingabe.col);
        if (txtEingabe->text() != s.txtEingabe.text) txtEingabe->setText(s.txtEingabe.text);
        txtEingabe->setAlignment(s.txtEingabe.alignment == 7 ? Qt::AlignRight : Qt::AlignLeft);
        setStyleSheetWhenChanged(*txtEingabe,
                                 QStringLiteral("QLineEdit { background: %1 }").arg(colour(s.txtEingabe.back).name()));
        // Focus is taken only when the box appears. Later renders move and restyle it without
        // pulling the focus back.
        if (!txtEingabe->isVisible()) {
            txtEingabe->show();
            txtEingabe->setFocus();
        }
    } else {
        txtEingabe->hide();
    }
    if (s.cbAuswahl.visible) {
        placeEditor(cbAuswahl, s.cbAuswahl.row, s.cbAuswahl.col);
        // Entries and choice are loaded only when the list appears, so a render while it is open
        // does not undo what the user has selected in it.
        if (!cbAuswahl->isVisible()) {
            cbAuswahl->clear();
            cbAuswahl->addItems(s.cbAuswahl.entries);
            cbAuswahl->setCurrentText(s.cbAuswahl.text.trimmed());
            // The exact, untrimmed text decides; one that is not among the entries gives -1 and
            // the box shows no choice.
            cbAuswahl->setCurrentIndex(static_cast<int>(s.cbAuswahl.entries.indexOf(s.cbAuswahl.text)));
            cbAuswahl->show();
            cbAuswahl->setFocus();
        }
    } else {
        cbAuswahl->hide();
    }
    // Comes last, so that the window appears with its contents and place already set.
    setFrameVisible(*this, s.visible);
}

// Measures the frame, not the form inside it, and returns twips, the unit in which render restores
// the stored place.
SatzbearbeitungLogic::Placement frmSatzbearbeitung::placement() const
{
    const QWidget& frame = frameOf(*this);
    return {pixelsToTwips(frame.x()), pixelsToTwips(frame.y()), pixelsToTwips(frame.width()), pixelsToTwips(frame.height())};
}

void frmSatzbearbeitung::changeEvent(QEvent* event)
{
    // The window given the focus polls again (a poll stops itself offline).
    // As a child of the main window, its frame's activation says so instead.
    if (event->type() == QEvent::ActivationChange && &frameOf(*this) == this && isActiveWindow()) logic_.Form_GotFocus();
    QWidget::changeEvent(event);
}

void frmSatzbearbeitung::closeEvent(QCloseEvent* event)
{
    // The user's close only hides the window with its records and edits.
    logic_.Form_QueryUnload(true, frameOf(*this).isMinimized(), placement());
    // Keeps Qt from closing the window by itself; whether it is shown stays with the logic's
    // visible flag, applied in render.
    event->ignore();
}

} // namespace qoma::gui
