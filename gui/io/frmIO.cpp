/*
 * Builds the fixed IO window once and then redraws it from the logic's state. The constructor lays
 * out three frames with their column heads, creates a row widget for each digital signal and
 * analogue channel, and connects the rows' signals to the logic. Control runs in a circle: a
 * user's choice goes to the logic, the logic calls onChange, and render copies the whole state
 * back into the widgets. The form keeps no signal values of its own, so a change made only in a
 * widget lasts until the next render.
 */
#include "io/frmIO.h"
#include "core/forms/ChildWindow.h"

#include "core/AppState.h"
#include "core/forms/Twips.h"
#include "io/IoPictures.h"
#include "io/IoStrings.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace qoma::gui {
namespace {

// Splits the one array of eight rows: indices 0 to 5 lie in the input frame, 6 and 7 in the output
// frame. The state's rows must have the same order.
constexpr int kFirstOutputRow = 6;
// Rows of a frame start under its two lines of column heads: "Force" over
// the options, then the heads of the columns.
constexpr int kForceHeadTop = 270;
constexpr int kHeadTop = 540;
// In twips inside the frame, like the other places here; they become pixels only when a widget is
// placed.
constexpr int kFirstRowTop = 810;

enum class HeadColour { Plain, Red, Green };

struct Head {
    int text;
    int left;
    int top = kHeadTop;
    HeadColour colour = HeadColour::Plain;
};

// Column heads over a frame's rows, at the places of the row's pieces.
void heads(QWidget* frame, const AppState& app, std::initializer_list<Head> list)
{
    for (const Head& head : list) {
        auto* label = new QLabel(app.str(head.text), frame);
        label->move(twipsToPixels(head.left), twipsToPixels(head.top));
        if (head.colour == HeadColour::Red) label->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
        if (head.colour == HeadColour::Green) label->setStyleSheet(QStringLiteral("color: rgb(0,128,0)"));
        // Comes after the style sheet, so that the label is measured as it will be drawn.
        label->adjustSize();
    }
}

// Pin, Function, off, 0 (red), 1 (green) and Force over a frame of digital
// rows: the strings of the heads in that order.
void digitalHeads(QWidget* frame, const AppState& app, const std::array<int, 6>& texts)
{
    // The list must follow the order of the texts. Only the last head lies on the upper line,
    // since it spans the three option columns below it.
    heads(frame, app, {{texts[0], 240}, {texts[1], 1320}, {texts[2], 3720}, {texts[3], 4200, kHeadTop, HeadColour::Red},
                       {texts[4], 4560, kHeadTop, HeadColour::Green}, {texts[5], 3960, kForceHeadTop}});
}

QGroupBox* frame(QWidget* parent, const QString& title, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(title, parent);
    box->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return box;
}

} // namespace

frmIO::frmIO(AppState& app, IoWindowLogic& logic, QWidget* owner) : QWidget(owner, Qt::Window), logic_(logic)
{
    setObjectName(QStringLiteral("frmIO"));
    setFixedSize(twipsToPixels(10605), twipsToPixels(7485));
    frameInput = frame(this, app.str(2198), 120, 120, 5400, 2900);
    frameOutput = frame(this, app.str(2206), 120, 3120, 5400, 1560);
    frameAnalog = frame(this, app.str(2213), 120, 4800, 6400, 1700);
    // Over the inputs 2199 to 2205 without 2202 (a function text), over the
    // outputs 2207 to 2212.
    const int in = iostr::kInputHeads;
    const int out = iostr::kOutputHeads;
    digitalHeads(frameInput, app, {in, in + 1, in + 2, in + 4, in + 5, in + 6});
    digitalHeads(frameOutput, app, {out, out + 1, out + 2, out + 3, out + 4, out + 5});
    const int a = iostr::kAnalogueHeads;
    heads(frameAnalog, app, {{a, 240}, {a + 1, 960}, {a + 2, 2280}, {a + 3, 3840}, {a + 4, 5160}, {a + 5, 5600},
                             {a + 6, 5340, kForceHeadTop}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool output = i >= kFirstOutputRow;
        QGroupBox* box = output ? frameOutput : frameInput;
        // The place counts from 0 within each frame: row 7 is place 1 of the outputs, so its top
        // is 810 + 1 * 340 = 1150 twips.
        const int place = output ? static_cast<int>(i) - kFirstOutputRow : static_cast<int>(i);
        auto* row = new DigIORowWidget(box);
        row->labelsOnly();
        row->move(twipsToPixels(120), twipsToPixels(kFirstRowTop + place * 340));
        // The logic knows a digital signal by its bit, not by its row. The handler captures the
        // bit by value, because the loop variable is gone when the user clicks.
        const int bit = IoWindowLogic::kRowBits[i];
        connect(row, &DigIORowWidget::forceChosen, this, [this, bit](DigForce option) { logic_.clickForce(bit, option); });
        rows[i] = row;
    }
    for (int c = 0; c < IoWindowLogic::kChannels; ++c) {
        auto* row = new AnaIORowWidget(frameAnalog);
        row->labelsOnly();
        row->move(twipsToPixels(120), twipsToPixels(kFirstRowTop + c * 420));
        connect(row, &AnaIORowWidget::forceChosen, this,
                [this, c](AnaForce option) { logic_.clickAnalogueForce(c, option); });
        // textEdited fires only for the user's typing, not for setText, so text set by the program
        // does not come back as an edit. Each keystroke goes to the logic here; the entry below
        // then needs only the channel.
        connect(row->txtSollAnaIO, &QLineEdit::textEdited, this, [this, c](const QString& text) { logic_.editSetValue(c, text); });
        connect(row, &AnaIORowWidget::setValueEntered, this, [this, c](const QString&) { logic_.enterSetValue(c); });
        channels[static_cast<std::size_t>(c)] = row;
    }
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsToPixels(6700), twipsToPixels(240), twipsToPixels(975), twipsToPixels(975));
    // The picture is made for the label's size, so the geometry has to be set first.
    Picture1->setPixmap(forcingPicture(Picture1->size()));
    lblWarnung = new QLabel(app.str(iostr::kForcingWarning).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    lblWarnung->setWordWrap(true);
    lblWarnung->setGeometry(twipsToPixels(6700), twipsToPixels(1320), twipsToPixels(3615), twipsToPixels(1695));
    // Set only after all rows exist, because render goes through both arrays without checking for
    // null. The handler holds this form, which must therefore live as long as the logic may report
    // a change.
    logic_.onChange = [this] { render(); };
    render();
}

void frmIO::render()
{
    const auto& s = logic_.state();
    setWindowTitle(s.caption);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = s.rows[i];
        rows[i]->setName(r.pin);
        rows[i]->setSignal(r.signal);
        rows[i]->setFunction(r.function);
        rows[i]->setOption(r.option);
        rows[i]->setOptionsVisible(r.forceable);
    }
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const auto& ch = s.channels[c];
        AnaRow row;
        row.name = ch.pin;
        row.actual = ch.actual;
        row.actualUnit = ch.unit;
        row.function = ch.name;
        row.setValue = ch.setValue;
        row.setUnit = ch.unit;
        row.option = ch.option;
        // One unit serves both the actual value and the set value. The row is drawn even for a
        // channel that the next line hides.
        channels[c]->draw(row);
        channels[c]->setVisible(ch.visible);
    }
    frameAnalog->setVisible(s.analogueFrameVisible);
    setFrameVisible(*this, s.visible);
}

void frmIO::closeEvent(QCloseEvent* event)
{
    // True means that the unload is refused. The event is ignored in both cases, so Qt does not
    // close the window itself; on consent the program does it through unload, and without that
    // callback nothing happens.
    if (logic_.Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->ignore();
    if (unload) unload();
}

} // namespace qoma::gui
