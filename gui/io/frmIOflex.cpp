/*
 * Draws the IO window whose number of rows can change while it runs. The constructor creates the
 * fixed parts: picture, two header strips and warning label. Each render first lets buildRows
 * match the row widgets to the state, then places and fills them and fits the window's height.
 * Choices and entered values go to the logic with the row's number, and the logic's onChange leads
 * back to render. Widget vectors and state vectors are read by the same index, so buildRows must
 * run before the loops.
 */
#include "io/frmIOflex.h"
#include "core/forms/ChildWindow.h"

#include "core/forms/Twips.h"
#include "io/IoFlexCaptions.h"
#include "io/IoPictures.h"

#include <QCloseEvent>
#include <QLabel>

#include <algorithm>

namespace qoma::gui {
namespace {

// The inside width in twips; only the height follows the content.
constexpr int kWindowWidth = 10620;

QLabel* header(QWidget* parent, const QString& text, int left, int top, int width, bool bold = true)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    // At least the designed width; wider where the text needs it.
    label->move(twipsToPixels(left), twipsToPixels(top));
    // Measures the text in the font just set. The result is then a lower limit together with the
    // designed width, while the height is fixed at 255 twips.
    label->adjustSize();
    label->resize(std::max(label->width(), twipsToPixels(width)), twipsToPixels(255));
    return label;
}

// Heads of one line whose texts would touch: the left one moves left, as far
// as the head before it leaves room (the design's places are for a
// narrower font).
void keepApart(QWidget* frame)
{
    // In pixels, unlike the twips of the design places, because it is compared with label
    // positions already converted.
    constexpr int kGap = 6;
    QList<QLabel*> heads = frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Sorts by line from the top and within a line from right to left. Each head thus meets its
    // right neighbour directly before it in the list, already moved to its final place, and one
    // shift can push on to the next head.
    std::sort(heads.begin(), heads.end(), [](const QLabel* a, const QLabel* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() > b->x();
    });
    for (qsizetype i = 1; i < heads.size(); ++i) {
        QLabel* left = heads[i];
        const QLabel* right = heads[i - 1];
        if (left->y() != right->y()) continue;
        // Takes the width the text needs, not the label's width, which may be wider by design.
        // With left at 50, a text of 40 and the right head at 90, the overlap is 50 + 40 + 6 - 90
        // = 6, so the left head moves to 44. The move stops at the frame's left edge.
        const int overlap = left->x() + left->sizeHint().width() + kGap - right->x();
        if (overlap > 0) left->move(std::max(0, left->x() - overlap), left->y());
    }
}

// The height the window's frame adds to its inside: the title bar and border
// of its frame in the area, or of the window itself (known once it shows).
int frameHeight(const QWidget& form)
{
    const QWidget& frame = frameOf(form);
    // Without a separate frame widget the difference between outer and inner height counts. It is
    // 0 until the window system has given the window its border.
    if (&frame == &form) return form.frameGeometry().height() - form.height();
    return frame.contentsMargins().top() + frame.contentsMargins().bottom();
}

} // namespace

frmIOflex::frmIOflex(IoFlexLogic& logic, QWidget* owner) : QWidget(owner, Qt::Window), logic_(logic)
{
    using namespace flexcaption;
    setObjectName(QStringLiteral("frmIOflex"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsToPixels(6480), twipsToPixels(120), twipsToPixels(975), twipsToPixels(975));
    Picture1->setPixmap(forcingPicture(Picture1->size()));
    frameDig = new QWidget(this);
    frameDig->setGeometry(twipsToPixels(IoFlexLogic::kRowLeft), 0, twipsToPixels(4935), twipsToPixels(975));
    header(frameDig, kDigitalIo, 0, 600, 615);
    header(frameDig, kFunction, 1180, 600, 1815);
    header(frameDig, kForce, 3840, 240, 705, false);
    header(frameDig, kOff, 3600, 600, 375);
    QLabel* low = header(frameDig, kLow, 4080, 600, 195);
    QFont courier(QStringLiteral("Courier New"), 12);
    courier.setBold(true);
    // Replaces the font after header has sized the label. The box keeps its size, and keepApart
    // later reads the text width in this new font.
    low->setFont(courier);
    low->setAlignment(Qt::AlignCenter);
    low->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    QLabel* high = header(frameDig, kHigh, 4440, 600, 195);
    high->setAlignment(Qt::AlignCenter);
    high->setStyleSheet(QStringLiteral("color: rgb(0,128,0)"));
    frameAna = new QWidget(this);
    frameAna->setGeometry(twipsToPixels(IoFlexLogic::kRowLeft), 0, twipsToPixels(5895), twipsToPixels(975));
    header(frameAna, kAnalogueIo, 0, 600, 615);
    header(frameAna, kValue, 1080, 600, 735);
    header(frameAna, kName, 2280, 600, 735);
    header(frameAna, kSetValue, 3780, 600, 1095);
    header(frameAna, kForce, 5160, 240, 735, false);
    header(frameAna, kOff, 5040, 600, 315);
    header(frameAna, kOn, 5520, 600, 315);
    // Needs all heads of the strip in their final fonts; a head added after this call would not be
    // kept apart.
    keepApart(frameDig);
    keepApart(frameAna);
    lblWarnung = new QLabel(this);
    lblWarnung->setWordWrap(true);
    lblWarnung->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblWarnung->setGeometry(twipsToPixels(6480), twipsToPixels(1320), twipsToPixels(3615), twipsToPixels(1695));
    // Set once the fixed parts exist, since render uses them unchecked; the row widgets are
    // created by the first render itself.
    logic_.onChange = [this] { render(); };
    render();
}

void frmIOflex::buildRows()
{
    const auto& s = logic_.state();
    // Only the two counts are compared. With equal counts the widgets stay and render just refills
    // them; if either count differs, both tables are built anew.
    if (digRows.size() == s.digRows.size() && anaRows.size() == s.anaRows.size()) return;
    for (auto* w : digRows) delete w;
    for (auto* w : anaRows) delete w;
    digRows.clear();
    anaRows.clear();
    for (std::size_t i = 0; i < s.digRows.size(); ++i) {
        auto* row = new DigIORowWidget(this);
        // The logic counts rows from 1, the vectors from 0, so the widget at index 0 reports as
        // row 1.
        const int number = static_cast<int>(i) + 1;
        connect(row, &DigIORowWidget::forceChosen, this,
                [this, number](DigForce option) { logic_.clickDigForce(number, option); });
        digRows.push_back(row);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        row->show();
    }
    for (std::size_t i = 0; i < s.anaRows.size(); ++i) {
        auto* row = new AnaIORowWidget(this);
        const int number = static_cast<int>(i) + 1;
        connect(row, &AnaIORowWidget::forceChosen, this,
                [this, number](AnaForce option) { logic_.clickAnaForce(number, option); });
        connect(row, &AnaIORowWidget::setValueEntered, this,
                [this, number](const QString& text) { logic_.enterSetValue(number, text); });
        anaRows.push_back(row);
        row->show();
    }
}

void frmIOflex::render()
{
    const auto& s = logic_.state();
    buildRows();
    setWindowTitle(s.caption);
    lblWarnung->setText(QString(s.warning).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    frameDig->setVisible(s.digHeaderVisible);
    frameAna->setVisible(s.anaHeaderVisible);
    // The analogue strip moves with each render, because its top comes from the state; the digital
    // strip stays at the top.
    frameAna->move(twipsToPixels(IoFlexLogic::kRowLeft), twipsToPixels(s.anaHeaderTop));
    for (std::size_t i = 0; i < digRows.size(); ++i) {
        const DigRow& r = s.digRows[i];
        DigIORowWidget* w = digRows[i];
        w->move(twipsToPixels(IoFlexLogic::kRowLeft), twipsToPixels(r.top));
        w->setName(r.name);
        w->setSignal(r.signal);
        w->setFunction(r.function);
        w->setOption(r.option);
        w->setOptionsVisible(r.optionsVisible);
        w->setOutputEnabled(r.signalVisible);
    }
    for (std::size_t i = 0; i < anaRows.size(); ++i) {
        anaRows[i]->move(twipsToPixels(IoFlexLogic::kRowLeft), twipsToPixels(s.anaRows[i].top));
        anaRows[i]->draw(s.anaRows[i]);
    }
    // The window's outer height, its frame's title bar and border included,
    // is at least the warning label's bottom.
    const int inner =
        std::max(twipsToPixels(s.innerHeight), twipsToPixels(IoFlexLogic::kWarningBottom) - frameHeight(*this));
    // A fixed size keeps the user from resizing but can be set again, so each render may choose
    // another height.
    setFixedSize(twipsToPixels(kWindowWidth), inner);
    setFrameVisible(*this, s.visible);
}

void frmIOflex::closeEvent(QCloseEvent* event)
{
    // The answer is not used, because the event is ignored either way. Whether the window
    // disappears is decided by the visible flag in the state, which render applies.
    logic_.Form_QueryUnload(true);
    event->ignore();
}

} // namespace qoma::gui
