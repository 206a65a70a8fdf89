/*
 * Shows the object list, the access boxes and the monitor grid of ObjAccessLogic, and passes user
 * input on to it. Input travels from a widget's signal to the logic, and the result returns
 * through onChange to draw, which copies the whole state into the widgets. The flag drawing_ marks
 * that copying, so that list selections made by draw are not taken for clicks. The logic can also
 * ask for the window's place through currentPlace; both callbacks last exactly as long as the
 * form. Closing is put to the logic too, which may turn it into hiding.
 */
#include "connection/frmObjAccess.h"

#include "core/AppState.h"
#include "core/forms/GridColumns.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr int kGridFormat = 2117;
constexpr int kColumns = 5;
constexpr int kValueColumn = 2;
constexpr int kHexColumn = 4;

// The eight digits of an object value text, each the widest hexadecimal digit.
QString widestHexDigits(const QFontMetrics& metrics)
{
    QChar widest = u'0';
    // Only a strictly wider digit replaces the current one, so in a fixed-pitch font '0' remains
    // and the result is "00000000".
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest)) widest = digit;
    return QString(8, widest);
}

} // namespace

frmObjAccess::frmObjAccess(AppState& state, ObjAccessLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    setObjectName(QString::fromLatin1(objaccess::kFormName));
    setProperty(kTagProperty, 2056);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    ObjNameList = new QListWidget(this);
    ObjNameList->setObjectName(QStringLiteral("ObjNameList"));
    // The list sorts itself, so a row number in it is not an index into the logic's names; both
    // directions are translated by the item's text.
    ObjNameList->setSortingEnabled(true);
    lblFullnameSelObj = new QLabel(this);
    lblFullnameSelObj->setObjectName(QStringLiteral("lblFullnameSelObj"));

    Frame1 = new QGroupBox(this);
    lblHeaderVal = new QLabel(Frame1);
    lblHeaderVal->setObjectName(QStringLiteral("lblHeaderVal"));
    lblHeaderVal->setProperty(kTagProperty, 2057);
    MbAdrTextbox = new QLineEdit(Frame1);
    MbAdrTextbox->setObjectName(QStringLiteral("MbAdrTextbox"));
    WertTextbox = new QLineEdit(Frame1);
    WertTextbox->setObjectName(QStringLiteral("WertTextbox"));
    HexWertText = new QLineEdit(Frame1);
    HexWertText->setObjectName(QStringLiteral("HexWertText"));
    HexWertText->setEnabled(false);
    LesenButton = new QPushButton(Frame1);
    LesenButton->setObjectName(QStringLiteral("LesenButton"));
    LesenButton->setProperty(kTagProperty, QStringLiteral("2058"));
    SchreibenButton = new QPushButton(Frame1);
    SchreibenButton->setObjectName(QStringLiteral("SchreibenButton"));
    SchreibenButton->setProperty(kTagProperty, QStringLiteral("2059"));
    MonitorButton = new QPushButton(Frame1);
    MonitorButton->setObjectName(QStringLiteral("MonitorButton"));
    MonitorButton->setProperty(kTagProperty, QStringLiteral("2115"));
    MonInactiveCheck = new QCheckBox(Frame1);
    MonInactiveCheck->setObjectName(QStringLiteral("MonInactiveCheck"));
    MonInactiveCheck->setProperty(kTagProperty, QStringLiteral("2116"));

    MonFlexGrid = new QTableWidget(kMonitorRows, kColumns, this);
    MonFlexGrid->setObjectName(QStringLiteral("MonFlexGrid"));
    MonFlexGrid->setProperty(kTagProperty, QString::number(kGridFormat));
    MonFlexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MonFlexGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MonFlexGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MonFlexGrid->verticalHeader()->setVisible(false);
    MonFlexGrid->verticalHeader()->setDefaultSectionSize(twipsToPixels(240));
    MonFlexGrid->horizontalHeader()->setStretchLastSection(true);
    // Delete and Backspace are pressed while the grid has the focus, so its key events are caught
    // in eventFilter.
    MonFlexGrid->installEventFilter(this);

    // The address, value and hex boxes under the header that names them,
    // the buttons below them; packed closely, so that all of it and the six
    // monitor rows fit the window's fixed size.
    constexpr int kMargin = 4;
    constexpr int kSpacing = 3;
    auto* boxes = new QGridLayout(Frame1);
    boxes->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    boxes->setSpacing(kSpacing);
    boxes->addWidget(lblHeaderVal, 0, 0, 1, 4);
    boxes->addWidget(MbAdrTextbox, 1, 0);
    boxes->addWidget(WertTextbox, 1, 1);
    boxes->addWidget(HexWertText, 1, 2, 1, 2);
    boxes->addWidget(LesenButton, 2, 0);
    boxes->addWidget(SchreibenButton, 2, 1);
    boxes->addWidget(MonitorButton, 2, 2);
    boxes->addWidget(MonInactiveCheck, 2, 3);
    auto* access = new QVBoxLayout;
    access->setSpacing(kSpacing);
    access->addWidget(lblFullnameSelObj);
    access->addWidget(Frame1);
    access->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(ObjNameList, 1);
    top->addLayout(access, 2);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    whole->setSpacing(kSpacing);
    whole->addLayout(top, 1);
    whole->addWidget(MonFlexGrid, 2);
    // The six monitor rows are always shown whole.
    MonFlexGrid->setMinimumHeight(MonFlexGrid->horizontalHeader()->sizeHint().height() +
                                  kMonitorRows * MonFlexGrid->verticalHeader()->defaultSectionSize() +
                                  2 * MonFlexGrid->frameWidth() + 2);

    setTabOrder(ObjNameList, MbAdrTextbox);
    setTabOrder(MbAdrTextbox, WertTextbox);
    setTabOrder(WertTextbox, LesenButton);
    setTabOrder(LesenButton, SchreibenButton);
    setTabOrder(SchreibenButton, MonitorButton);
    setTabOrder(MonitorButton, MonInactiveCheck);
    setTabOrder(MonInactiveCheck, MonFlexGrid);

    // The tags must be set before this call. The columns are measured after it, because header
    // texts count towards their width; this also sizes them when the logic is not loaded yet, as
    // draw then returns early.
    localizeForm(*this, state.strings);
    fitColumns();

    connect(ObjNameList, &QListWidget::currentRowChanged, this, [this](int row) {
        // This signal also fires when draw refills the list or moves the selection, and with row
        // -1 when nothing is current; neither is a user's choice.
        if (drawing_ || row < 0) return;
        // Sorted row to index in the logic's names: with names {"B", "A"}, row 0 shows "A" and
        // gives entry 1. A name that occurs twice gives its first index.
        const int entry = static_cast<int>(logic_.state().names.indexOf(ObjNameList->item(row)->text()));
        logic_.ObjNameList_Click(entry);
    });
    // The signal textEdited reports typing only, so the setText calls in draw do not come back as
    // input.
    connect(MbAdrTextbox, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.MbAdrTextbox_Change(t); });
    connect(WertTextbox, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setValueText(t); });
    connect(LesenButton, &QPushButton::clicked, this, [this] { logic_.LesenButton_Click(); });
    connect(SchreibenButton, &QPushButton::clicked, this, [this] { logic_.SchreibenButton_Click(); });
    connect(MonitorButton, &QPushButton::clicked, this, [this] { logic_.MonitorButton_Click(); });
    connect(MonInactiveCheck, &QCheckBox::clicked, this, [this](bool on) { logic_.MonInactiveCheck_Click(on); });
    // The grid counts rows from 0 and deleteRow from 1: a double click on the top row deletes row
    // 1.
    connect(MonFlexGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { logic_.deleteRow(row + 1); });
    logic_.onChange = [this] { draw(); };
    // Gives the place of the outer window, in twips, since inside a child window frame the form's
    // own x and y would be relative to that frame.
    logic_.currentPlace = [this] {
        const QWidget* outer = frame();
        return ObjAccessLogic::Place{outer->isMinimized(), pixelsToTwips(outer->x()), pixelsToTwips(outer->y())};
    };
    draw();
}

frmObjAccess::~frmObjAccess()
{
    // Both callbacks hold this form's pointer and must not be called once it is gone.
    logic_.onChange = nullptr;
    logic_.currentPlace = nullptr;
}

QWidget* frmObjAccess::frame()
{
    // Looked up at each call, because the form may be put into a child window frame after it was
    // built.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? static_cast<QWidget*>(sub) : this;
}

bool frmObjAccess::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MonFlexGrid && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && MonFlexGrid->currentRow() >= 0) {
            // Remembered before the delete, so that the same grid row is current again afterwards:
            // with grid row 2 current, deleteRow gets 3 and cell (2, 0) is selected. Returning
            // true keeps the key from the grid itself.
            const int row = MonFlexGrid->currentRow();
            logic_.deleteRow(row + 1);
            MonFlexGrid->setCurrentCell(row, 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmObjAccess::closeEvent(QCloseEvent* event)
{
    // Loaded: the user closed it; it stays loaded, hidden, with its rows.
    const QWidget* outer = frame();
    // True means the logic keeps the window loaded. The close is then refused and the outer window
    // hidden explicitly, as hiding the form alone would leave an empty frame.
    if (logic_.Form_QueryUnload(true, outer->isMinimized(), pixelsToTwips(outer->x()), pixelsToTwips(outer->y()))) {
        event->ignore();
        frame()->hide();
        return;
    }
    event->accept();
}

void frmObjAccess::draw()
{
    // Set before any widget is touched; each way out of this method must reset it, or clicks in
    // the name list would be ignored from then on.
    drawing_ = true;
    const ObjAccessLogic::State& s = logic_.state();
    if (!s.loaded) {
        drawing_ = false;
        return;
    }
    lblHeaderVal->setText(s.headerLabel);
    QStringList shown;
    for (int i = 0; i < ObjNameList->count(); ++i) shown << ObjNameList->item(i)->text();
    // Refilled only when the texts differ, compared in the order displayed; a needless refill
    // would lose the list's scroll position.
    if (shown != s.names) {
        ObjNameList->clear();
        ObjNameList->addItems(s.names);
    }
    // An index outside the names clears the selection. A valid one is found by its text, because
    // the sorted row differs from the index.
    if (s.selectedName >= 0 && s.selectedName < s.names.size()) {
        const auto found = ObjNameList->findItems(s.names[s.selectedName], Qt::MatchExactly);
        if (!found.isEmpty()) ObjNameList->setCurrentItem(found.back());
    } else {
        ObjNameList->setCurrentRow(-1);
    }
    lblFullnameSelObj->setText(s.fullName);
    // Setting a text moves the cursor to the end, so a box that already holds the text is left
    // alone while the user types in it.
    if (MbAdrTextbox->text() != s.address) MbAdrTextbox->setText(s.address);
    if (WertTextbox->text() != s.value) WertTextbox->setText(s.value);
    if (HexWertText->text() != s.hex) HexWertText->setText(s.hex);
    SchreibenButton->setVisible(s.writeShown);
    MonInactiveCheck->setChecked(s.monitorInactive);
    if (auto* header = MonFlexGrid->horizontalHeaderItem(1)) header->setText(s.addressHeader);
    MonFlexGrid->setRowCount(kMonitorRows);
    for (int row = 0; row < kMonitorRows; ++row) {
        const auto& r = s.rows[static_cast<std::size_t>(row)];
        const QString cells[kColumns] = {r.name, r.address, r.value, r.unit, r.hex};
        for (int column = 0; column < kColumns; ++column) {
            auto* item = MonFlexGrid->item(row, column);
            // Cells are created at the first draw and belong to the grid from then on; later draws
            // only replace their texts.
            if (!item) {
                item = new QTableWidgetItem;
                MonFlexGrid->setItem(row, column, item);
            }
            item->setText(cells[column]);
        }
    }
    // Must follow the cell texts, which are measured for the widths.
    fitColumns();
    drawing_ = false;
}

void frmObjAccess::fitColumns()
{
    // The value column shows a value in the form its display gives (a hex
    // text, a signed or unsigned 32-bit number, an IP address) or "ERROR";
    // the hex column the object value text.
    const QString hex = widestHexDigits(MonFlexGrid->fontMetrics());
    const QString valueForms[] = {QStringLiteral("0x") + hex, QStringLiteral("-2147483648"), QStringLiteral("4294967295"),
                                  QStringLiteral("255.255.255.255"), QStringLiteral("ERROR")};
    // Each column starts at its header's width and grows to its widest cell. The value and hex
    // columns also reserve room for their longest forms, so a value going from "5" to
    // "-2147483648" does not change the width.
    giveNarrowColumnsTheirRoom(*MonFlexGrid, MonFlexGrid->columnCount(), [&](int column) {
        int width = MonFlexGrid->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < MonFlexGrid->rowCount(); ++row)
            if (const QTableWidgetItem* item = MonFlexGrid->item(row, column))
                width = std::max(width, columnWidthFor(*MonFlexGrid, item->text()));
        if (column == kValueColumn)
            for (const QString& form : valueForms) width = std::max(width, columnWidthFor(*MonFlexGrid, form));
        if (column == kHexColumn) width = std::max(width, columnWidthFor(*MonFlexGrid, hex));
        return width;
    });
}

} // namespace qoma::gui
