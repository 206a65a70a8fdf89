/*
 * Runs the sliders and text boxes for the velocity and for the set point of modes 6, 7 and 8. The
 * mode number picks a set of object names, and one common path then serves all three modes.
 * Sliders, keys and OK buttons end in setVelSoll or setSollwert, which limit the value to the
 * slider's range, write it and then show either the accepted value or the last accepted one.
 * enterMode prepares the set-point frame through cbVorgabe_Click, which also sets the range that
 * later values are limited to.
 */
#include "operation/SetPointModes.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "operation/PanelDrive.h"
#include "params/parameter.h"

#include <algorithm>

namespace qoma::gui {
namespace {

const QString kVelocityStart = QStringLiteral("SPDPRF_START");
// Compared with state_.modeNumber; objectsOf, lastOf and lastSetPoint each switch on these
// numbers, so a new mode has to be added to all three.
constexpr int kModeSpeed = 6;
constexpr int kModeCurrent = 7;
constexpr int kModeOscillator = 8;

qint64 wholeNumber(double value)
{
    return static_cast<qint64>(Util::roundHalfEven(value));
}

// Limited while still 64 bits wide, so a large value stops at the end of the int range instead of
// wrapping: 3000000000 becomes 2147483647.
int sliderValue(double value)
{
    return static_cast<int>(std::clamp<qint64>(wholeNumber(value), INT_MIN, INT_MAX));
}

// The slider's minimum must not lie above its maximum, as std::clamp requires.
double clamped(double value, const SliderState& slider)
{
    return std::clamp(value, double(slider.minimum), double(slider.maximum));
}

} // namespace

// Null for a mode without a set point, which callers take as nothing to do. The entries are
// static, so the pointers stay valid.
const SetPointModes::ModeObjects* SetPointModes::objectsOf(int modeNumber)
{
    static const ModeObjects kSpeed{QStringLiteral("SPDCTR_SPEEDTARGET"), QStringLiteral("SPDCTR_START"),
                                    QStringLiteral("CTRL1_NMAX"), QStringLiteral("SPDCTR_NSC1"), 3190};
    static const ModeObjects kCurrent{QStringLiteral("CURCTR_CURRTARGET"), QStringLiteral("CURCTR_START"),
                                      QStringLiteral("CTRL1_IMAX"), QStringLiteral("CURCTR_ISC1"), 3194};
    static const ModeObjects kOscillator{QStringLiteral("OSCILA_SPEEDTARGET"), QStringLiteral("OSCILA_START"),
                                         QStringLiteral("MOTION_SPEEDLIMPROF"), QStringLiteral("OSCILA_NSCALE"), 3190};
    switch (modeNumber) {
    case kModeSpeed: return &kSpeed;
    case kModeCurrent: return &kCurrent;
    case kModeOscillator: return &kOscillator;
    default: return nullptr;
    }
}

// Each mode keeps its own last accepted value, so a refused write in one mode never brings back a
// number from another.
qint64* SetPointModes::lastOf(int modeNumber)
{
    switch (modeNumber) {
    case kModeSpeed: return &lastSpeed_;
    case kModeCurrent: return &lastCurrent_;
    case kModeOscillator: return &lastOscillator_;
    default: return nullptr;
    }
}

qint64 SetPointModes::lastSetPoint(int modeNumber) const
{
    switch (modeNumber) {
    case kModeSpeed: return lastSpeed_;
    case kModeCurrent: return lastCurrent_;
    case kModeOscillator: return lastOscillator_;
    default: return 0;
    }
}

QString SetPointModes::displayText(const parameter& p) const
{
    return shownValue(&p);
}

// Without Ctrl the position comes back unchanged, and the key handlers write it as it is. The
// result may lie outside the slider's range; setVelSoll and setSollwert limit it.
int SetPointModes::keyRule(int position, SliderKey key, bool ctrl)
{
    if (!ctrl) return position;
    switch (key) {
    case SliderKey::Left: return position - (kLargeStep - 1);
    case SliderKey::Right: return position + (kLargeStep - 1);
    case SliderKey::Down: return -1;
    case SliderKey::Other: return position;
    }
    return position;
}

// The display follows the drive's answer. With a range of -5000 to 5000, 6000 is written as 5000;
// if that is refused and 300 was the last value accepted, slider and text both go back to 300.
void SetPointModes::setVelSoll(double value)
{
    value = clamped(value, state_.velocity);
    if (drive_.write(kVelocityStart, value)) {
        state_.velocity.position = sliderValue(value);
        if (parameter* p = drive_.find(kVelocityStart)) {
            p->wertUser = value;
            state_.velocityText = displayText(*p);
        } else {
            state_.velocityText = commandNumberText(value);
        }
        lastVelSoll_ = wholeNumber(value);
    } else {
        state_.velocity.position = sliderValue(static_cast<double>(lastVelSoll_));
        state_.velocityText = QString::number(lastVelSoll_);
    }
}

void SetPointModes::VelSlider_KeyDown(SliderKey key, bool ctrl, int position)
{
    state_.velocity.position = position;
    setVelSoll(keyRule(position, key, ctrl));
}

void SetPointModes::okButton_Click()
{
    // The number the box begins with; setVelSoll limits it to the slider's range.
    const auto value = drive_.boxValue(kVelocityStart, state_.velocityText);
    if (value) setVelSoll(*value);
}

void SetPointModes::VelStopButton_Click()
{
    // Slider and text go to 0 before the write and whatever its result.
    state_.velocity.position = 0;
    state_.velocityText = QStringLiteral("0");
    drive_.write(kVelocityStart, 0);
}

// Choosing the value source reads the target from the drive and takes its device value for the
// slider and as user value; the analogue source only hides the value. In a mode with a set point,
// either choice then renews caption and range.
void SetPointModes::cbVorgabe_Click(int index)
{
    state_.setPointSource = index;
    const ModeObjects* objects = objectsOf(state_.modeNumber);
    if (index == kSourceValue) {
        state_.setPointValueShown = true;
        if (objects) {
            state_.setPointCaption = drive_.app().str(objects->caption);
            if (parameter* target = drive_.read(objects->target)) {
                state_.setPoint.position = sliderValue(target->wertGeraet);
                target->wertUser = target->wertGeraet;
                state_.setPointText = displayText(*target);
            }
        }
    } else if (index == kSourceAnalogue) {
        state_.setPointValueShown = false;
    }
    if (!objects) return;
    state_.setPointCaption = drive_.app().str(objects->caption);
    // The range as last read, not read again here.
    if (parameter* range = drive_.find(objects->range)) {
        const QString text = displayText(*range);
        state_.setPointMinLabel = QStringLiteral("-") + text;
        state_.setPointMaxLabel = text;
        state_.setPoint.maximum = sliderValue(range->wertGeraet);
        state_.setPoint.minimum = -state_.setPoint.maximum;
        // Has to follow both new limits, because the position was set without regard to them: with
        // a range value of 3000 the limits are -3000 and 3000, and a position of 3200 becomes
        // 3000.
        state_.setPoint.position = std::clamp(state_.setPoint.position, state_.setPoint.minimum, state_.setPoint.maximum);
        state_.setPointUnit = range->einheit;
    }
}

// Outside the three set-point modes nothing is written or changed. A refused write restores the
// slider from the mode's last accepted value.
void SetPointModes::setSollwert(double value)
{
    value = clamped(value, state_.setPoint);
    const ModeObjects* objects = objectsOf(state_.modeNumber);
    qint64* last = lastOf(state_.modeNumber);
    if (!objects || !last) return;
    parameter* target = drive_.find(objects->target);
    if (drive_.write(objects->target, value)) {
        state_.setPoint.position = sliderValue(value);
        if (target) {
            target->wertUser = value;
            state_.setPointText = displayText(*target);
        }
        *last = wholeNumber(value);
    } else {
        state_.setPoint.position = sliderValue(static_cast<double>(*last));
        if (target) {
            // Shown as the target shows it, in the units the box is read in:
            // the last value as a plain number of device units, taken again
            // by OK, would be read in the target's display units, a hundred
            // times the value for a current of two decimals (a plainly wrong
            // result).
            target->wertUser = static_cast<double>(*last);
            state_.setPointText = displayText(*target);
        } else {
            state_.setPointText = QString::number(*last);
        }
    }
}

void SetPointModes::sldSollwert_KeyDown(SliderKey key, bool ctrl)
{
    setSollwert(keyRule(state_.setPoint.position, key, ctrl));
}

void SetPointModes::vOkButton_Click()
{
    const ModeObjects* objects = objectsOf(state_.modeNumber);
    if (!objects) return;
    parameter* target = drive_.find(objects->target);
    // Tested here because takeText needs a parameter to work on; the name is reported just as a
    // write would report it.
    if (!target) {
        drive_.reportUnknown(objects->target);
        return;
    }
    // The target takes the text as its text road reads it: beyond its limits
    // its user value stays, and that value is set again; setSollwert limits
    // it to the slider.
    const auto value = drive_.takeText(*target, state_.setPointText);
    // After a refusal nothing is written, and the box keeps the text as typed.
    if (!value) return;
    setSollwert(*value);
}

// The start object gets 2 for the value source and 1 for the analogue source; any other index
// writes nothing. cmdStop_Click writes 0 to the same object.
void SetPointModes::cmdStart_Click()
{
    const ModeObjects* objects = objectsOf(state_.modeNumber);
    if (!objects) return;
    if (state_.setPointSource == kSourceValue) drive_.write(objects->start, 2);
    else if (state_.setPointSource == kSourceAnalogue) drive_.write(objects->start, 1);
}

void SetPointModes::cmdStop_Click()
{
    if (const ModeObjects* objects = objectsOf(state_.modeNumber)) drive_.write(objects->start, 0);
}

// The first pass works with the source still selected from before; the closing call always ends on
// the value source. It also runs for modes without a set point, where it only resets the source
// and shows the value field.
void SetPointModes::enterMode()
{
    const ModeObjects* objects = objectsOf(state_.modeNumber);
    if (objects) {
        cbVorgabe_Click(state_.setPointSource);
        // The mode's parameter by the source, as last read.
        const QString& shown = state_.setPointSource == kSourceValue ? objects->target : objects->scaling;
        if (parameter* p = drive_.find(shown)) {
            if (state_.setPointSource == kSourceValue) state_.setPoint.position = sliderValue(p->wertGeraet);
            // A plain device number, which the closing call replaces with the target's own display
            // text if the list knows the target.
            state_.setPointText = commandNumberText(p->wertGeraet);
        }
    }
    state_.setPointSource = kSourceValue;
    cbVorgabe_Click(kSourceValue);
}

} // namespace qoma::gui
