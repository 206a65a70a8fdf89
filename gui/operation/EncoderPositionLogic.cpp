#include "operation/EncoderPositionLogic.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "operation/PanelDrive.h"
#include "params/parameter.h"

#include <algorithm>
#include <limits>

namespace qoma::gui {
namespace {

const QString kEncoderPosition = QStringLiteral("DEVICE_SETENCPOSUSR");
constexpr double kLowest = std::numeric_limits<qint32>::min();
constexpr double kHighest = std::numeric_limits<qint32>::max();

qint64 withinWord(double limit)
{
    return static_cast<qint64>(Util::roundHalfEven(std::clamp(limit, kLowest, kHighest)));
}

} // namespace

void EncoderPositionLogic::changed()
{
    if (onChange) onChange();
}

void EncoderPositionLogic::Form_Load()
{
    const AppState& app = drive_.app();
    state_.caption = app.str(2371);
    state_.frameCaption = app.str(2372);
    state_.infoText = app.str(3597);
    state_.instruction = app.str(3598);
    state_.minimum = withinWord(kLowest);
    state_.maximum = withinWord(kHighest);
    if (parameter* p = drive_.read(kEncoderPosition)) {
        state_.positionText = shownValue(p);
        // Limits left open in the description lie beyond 32 bits.
        state_.minimum = withinWord(p->wertMin);
        state_.maximum = withinWord(p->wertMax);
        state_.name = p->ShortName;
        state_.unit = p->einheit;
    } else {
        state_.missingReason =
            QStringLiteral("The drive has no %1: its encoder position cannot be set here.").arg(kEncoderPosition);
    }
    changed();
}

void EncoderPositionLogic::cmdOk_Click()
{
    // The number the text begins with, rounded to a whole 32-bit number with
    // halves to the even neighbour, a text without one 0; refused and told
    // where that reading would send another number than the one typed, or
    // one the object's type cannot hold. The up-down range is no limit of the
    // typed value.
    const auto value = drive_.typedValue(kEncoderPosition, state_.positionText, [](TypedValueRule& rule) {
        rule.leadingNumber = true;
        rule.minimum = std::max(rule.minimum, kLowest);
        rule.maximum = std::min(rule.maximum, kHighest);
    });
    if (!value) return;
    // The drive answers for itself: a refusal is reported by the device link.
    drive_.write(kEncoderPosition, *value);
}

void EncoderPositionLogic::cmdButtonClose_Click()
{
    state_.visible = false;
    changed();
}

void EncoderPositionLogic::show()
{
    state_.visible = true;
    changed();
}

} // namespace qoma::gui
