#include "io/frmCapture.h"
#include "core/forms/ChildWindow.h"

#include "core/forms/Twips.h"
#include "core/forms/TypedComboText.h"
#include "io/IoRowWidgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace qoma::gui {
namespace {

constexpr int kWindowWidth = 9750;
constexpr int kRowWidth = 9500;
constexpr int kListWidth = 2300;
constexpr int kListGap = 100;
constexpr int kRowMargin = 120;

// A drop-down combo box as designed: its text field takes typing, which
// chooses nothing (no completion, no entry added, Enter no choice); a click
// on an entry or an arrow key chooses.
QComboBox* makeList(QWidget* parent, int left, int top)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    keepTypedText(*list);
    list->installEventFilter(parent);
    list->lineEdit()->installEventFilter(parent);
    QFont font = list->font();
    font.setBold(true);
    list->setFont(font);
    list->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(kListWidth), twipsToPixels(315));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// The list's entries, and its selection when a refresh set it since the list
// last showed one: selecting puts the entry's text in place of a typed one.
void fill(QComboBox* list, const QStringList& entries, int index, unsigned selected, unsigned& shownSelected)
{
    const QSignalBlocker block(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    if (shown != entries) {
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(index);
    }
    if (selected == shownSelected) return;
    shownSelected = selected;
    list->setCurrentIndex(index);
}

} // namespace

CaptureRowWidget::CaptureRowWidget(QWidget* parent) : QGroupBox(parent)
{
    resize(twipsToPixels(kRowWidth), twipsToPixels(CaptureLogic::kRowHeight));
    lblCapPosTxt = makeLabelBox(this, 150, 600, 2500, 255);
    lblCapPosVal = makeLabelBox(this, 2700, 600, 1200, 270);
    lblEinheitTxt = makeLabelBox(this, 4080, 600, 495, 255);
    lblCapCntTxt = makeLabelBox(this, 150, 1000, 2500, 255);
    lblCapCntVal = makeLabelBox(this, 2700, 1000, 1200, 270);
    lblCapConfTxt = makeLabelBox(this, 4680, 240, 2300, 255);
    cbCapConf = makeList(this, 4680, 600);
    cbCapConf->setObjectName(QStringLiteral("cbCapConf"));
    lblCapStrTxt = makeLabelBox(this, 7080, 240, 2300, 255);
    cbCapStr = makeList(this, 7080, 600);
    cbCapStr->setObjectName(QStringLiteral("cbCapStr"));
    QFont bold = lblCapPosVal->font();
    bold.setBold(true);
    lblCapPosVal->setFont(bold);
    lblCapCntVal->setFont(bold);
    // The position value never keeps the focus: it goes on to its caption.
    handFocusOn(lblCapPosVal, lblCapPosTxt);
    connect(cbCapConf, &QComboBox::activated, this, [this](int position) { emit UCComboCapConfReturn(position); });
    connect(cbCapStr, &QComboBox::activated, this, [this](int position) { emit UCComboCapStrReturn(position); });
}

bool CaptureRowWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The box's own Enter would take a typed text that names an entry as a choice.
    const auto isList = [watched](const QComboBox* box) {
        return box && (watched == box || watched == box->lineEdit());
    };
    if (event->type() == QEvent::KeyPress && (isList(cbCapConf) || isList(cbCapStr))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void CaptureRowWidget::draw(const CaptureLogic::Row& row)
{
    setTitle(row.caption);
    // A box that has the focus keeps its text; the counter value is not
    // guarded so, and shows every write.
    showKept(lblCapPosTxt, row.positionText);
    showKept(lblCapPosVal, row.positionValue);
    showKept(lblEinheitTxt, row.unit);
    showKept(lblCapCntTxt, row.counterText);
    showText(lblCapCntVal, row.counterValue);
    showKept(lblCapConfTxt, row.configText);
    showKept(lblCapStrTxt, row.switchText);
    fill(cbCapConf, row.configEntries, row.configIndex, row.configSelected, configSelected_);
    fill(cbCapStr, row.switchEntries, row.switchIndex, row.switchSelected, switchSelected_);
    fitLists();
}

void CaptureRowWidget::fitLists()
{
    // Each list at least as designed, wider where its longest entry needs
    // it; the start/stop list and its caption follow the configuration list.
    const auto widthOf = [](QComboBox* list) { return std::max(twipsToPixels(kListWidth), list->sizeHint().width()); };
    cbCapConf->resize(widthOf(cbCapConf), cbCapConf->height());
    lblCapConfTxt->resize(cbCapConf->width(), lblCapConfTxt->height());
    const int strLeft = std::max(twipsToPixels(7080), cbCapConf->geometry().right() + 1 + twipsToPixels(kListGap));
    cbCapStr->setGeometry(strLeft, cbCapStr->y(), widthOf(cbCapStr), cbCapStr->height());
    lblCapStrTxt->setGeometry(strLeft, lblCapStrTxt->y(), cbCapStr->width(), lblCapStrTxt->height());
    resize(std::max(twipsToPixels(kRowWidth), cbCapStr->geometry().right() + 1 + twipsToPixels(kRowMargin)), height());
}

frmCapture::frmCapture(CaptureLogic& logic, QWidget* owner)
    // A fixed border: no maximise and no minimise button.
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(logic)
{
    setObjectName(QStringLiteral("frmCapture"));
    frameStatus = new QGroupBox(this);
    frameStatus->setGeometry(twipsToPixels(CaptureLogic::kStatusLeft), twipsToPixels(CaptureLogic::kStatusTop),
                             twipsToPixels(9500), twipsToPixels(CaptureLogic::kStatusHeight));
    lblStatusTxt = new QLabel(frameStatus);
    lblStatusTxt->setGeometry(twipsToPixels(4680), twipsToPixels(480), twipsToPixels(2100), twipsToPixels(375));
    lblStatusVal = new QLabel(frameStatus);
    QFont bold = lblStatusVal->font();
    bold.setBold(true);
    lblStatusVal->setFont(bold);
    lblStatusVal->setGeometry(twipsToPixels(6900), twipsToPixels(480), twipsToPixels(600), twipsToPixels(255));
    logic_.onChange = [this] { render(); };
    render();
}

void frmCapture::render()
{
    const auto& s = logic_.state();
    setWindowTitle(s.caption);
    frameStatus->setTitle(s.statusCaption);
    lblStatusTxt->setText(s.statusText);
    lblStatusVal->setText(s.statusValue);
    if (rows.size() != s.rows.size()) {
        for (auto* w : rows) delete w;
        rows.clear();
        for (std::size_t i = 0; i < s.rows.size(); ++i) {
            auto* row = new CaptureRowWidget(this);
            const int unit = static_cast<int>(i) + 1;
            connect(row, &CaptureRowWidget::UCComboCapConfReturn, this,
                    [this, unit](int position) { logic_.ucCaptureArray_UCComboCapConfReturn(unit, position); });
            connect(row, &CaptureRowWidget::UCComboCapStrReturn, this,
                    [this, unit](int position) { logic_.ucCaptureArray_UCComboCapStrReturn(unit, position); });
            row->show();
            rows.push_back(row);
        }
    }
    int rowWidth = twipsToPixels(kRowWidth);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->move(twipsToPixels(CaptureLogic::kStatusLeft), twipsToPixels(s.rows[i].top));
        rows[i]->draw(s.rows[i]);
        rowWidth = std::max(rowWidth, rows[i]->width());
    }
    // Rows widened by a long list entry widen the status frame and the window.
    for (auto* row : rows) row->resize(rowWidth, row->height());
    frameStatus->resize(rowWidth, frameStatus->height());
    const int width = std::max(twipsToPixels(kWindowWidth), rowWidth + twipsToPixels(kWindowWidth - kRowWidth));
    setFixedSize(width, twipsToPixels(std::max(s.innerHeight, CaptureLogic::kStatusTop)));
    setFrameVisible(*this, s.visible);
}

void frmCapture::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (unload) unload();
}

} // namespace qoma::gui
