#include "io/frmIO.h"

#include "core/AppState.h"
#include "core/forms/Twips.h"
#include "io/IoStrings.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace qoma::gui {
namespace {

constexpr int kFirstOutputRow = 6;

// Column headers over a frame's rows, at the places of the row's pieces.
void headers(QWidget* frame, const AppState& app, std::initializer_list<std::pair<int, int>> textsAt)
{
    for (const auto& [text, left] : textsAt) {
        auto* label = new QLabel(app.str(text), frame);
        label->move(twipsToPixels(left), twipsToPixels(330));
        label->adjustSize();
    }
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
    frameInput = frame(this, app.str(2198), 120, 120, 5400, 2800);
    frameOutput = frame(this, app.str(2206), 120, 3040, 5400, 1400);
    frameAnalog = frame(this, app.str(2213), 120, 4560, 6400, 1560);
    // Pin, Function, off, 0, 1 over the digital rows; Pin, Value, Name,
    // Forced value, off, on over the analogue ones.
    headers(frameInput, app, {{2199, 240}, {2200, 1320}, {2201, 3720}, {2203, 4200}, {2204, 4560}});
    headers(frameOutput, app, {{2199, 240}, {2200, 1320}, {2201, 3720}, {2203, 4200}, {2204, 4560}});
    headers(frameAnalog, app, {{2214, 240}, {2215, 960}, {2216, 2280}, {2217, 3840}, {2218, 5160}, {2219, 5600}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool output = i >= kFirstOutputRow;
        QGroupBox* box = output ? frameOutput : frameInput;
        const int place = output ? static_cast<int>(i) - kFirstOutputRow : static_cast<int>(i);
        auto* row = new DigIORowWidget(box);
        row->move(twipsToPixels(120), twipsToPixels(600 + place * 340));
        const int bit = IoWindowLogic::kRowBits[i];
        connect(row, &DigIORowWidget::forceChosen, this, [this, bit](DigForce option) { logic_.clickForce(bit, option); });
        rows[i] = row;
    }
    for (int c = 0; c < IoWindowLogic::kChannels; ++c) {
        auto* row = new AnaIORowWidget(frameAnalog);
        row->move(twipsToPixels(120), twipsToPixels(600 + c * 420));
        connect(row, &AnaIORowWidget::forceChosen, this,
                [this, c](AnaForce option) { logic_.clickAnalogueForce(c, option); });
        connect(row->txtSollAnaIO, &QLineEdit::textEdited, this, [this, c](const QString& text) { logic_.editSetValue(c, text); });
        connect(row, &AnaIORowWidget::setValueEntered, this, [this, c](const QString&) { logic_.enterSetValue(c); });
        channels[static_cast<std::size_t>(c)] = row;
    }
    lblWarnung = new QLabel(app.str(iostr::kForcingWarning).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    lblWarnung->setWordWrap(true);
    lblWarnung->setGeometry(twipsToPixels(6700), twipsToPixels(1320), twipsToPixels(3615), twipsToPixels(1695));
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
        channels[c]->draw(row);
        channels[c]->setVisible(ch.visible);
    }
    frameAnalog->setVisible(s.analogueFrameVisible);
    setVisible(s.visible);
}

void frmIO::closeEvent(QCloseEvent* event)
{
    if (logic_.Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->ignore();
    if (unload) unload();
}

} // namespace qoma::gui
