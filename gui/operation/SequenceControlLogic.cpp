#include "operation/SequenceControlLogic.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/services/MessageService.h"
#include "core/services/MotionSequenceControl.h"
#include "operation/PanelDrive.h"
#include "params/parameter.h"

#include <algorithm>
#include <cmath>

namespace qoma::gui {
namespace {

const QString kStart = QStringLiteral("DATSET_START");
const QString kStartRequest = QStringLiteral("DATSET_STARTREQUEST");
const QString kSetNumber = QStringLiteral("DATSET_SETNUM");
const QString kActiveRecord = QStringLiteral("DATSET_ACTNUM");
const QString kNextRecord = QStringLiteral("DATSET_NEXTNUM");

// A decimal number with a blank before it when it is not negative.
QString signedNumber(double value)
{
    const QString digits = commandNumberText(value);
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

} // namespace

bool SequenceControlLogic::connected() const
{
    return drive_.app().gConnectionKind != 0;
}

void SequenceControlLogic::cmdStartSetData_Click()
{
    if (!editor_.recordEditsChecked()) {
        if (editor_.isAnyFieldYellow()) {
            AppState& app = drive_.app();
            if (app.messages) app.messages->show(MessageIcon::None, app.gAppName, app.str(3641), MessageButtons::Ok);
            return;
        }
        editor_.setRecordEditsChecked(true);
    }
    drive_.write(kStart, 1);
}

void SequenceControlLogic::cmdStopSetData_Click()
{
    drive_.write(kStart, 0);
}

void SequenceControlLogic::optStartRequest_Click(int level)
{
    state_.startRequestLevel = level;
    drive_.write(kStartRequest, level);
}

void SequenceControlLogic::resetRecordBox()
{
    suppressSetNumWrite_ = true;
    txtPosition_Change(QStringLiteral("0"));
    suppressSetNumWrite_ = false;
}

void SequenceControlLogic::UpDownPos_Step(int steps)
{
    const int value = std::clamp(state_.recordStepperValue + steps, 0, state_.recordStepperMaximum);
    if (value != state_.recordStepperValue) UpDownPos_Change(value);
}

void SequenceControlLogic::UpDownPos_Change(int value)
{
    state_.recordStepperValue = value;
    txtPosition_Change(QString::number(value));
}

void SequenceControlLogic::txtPosition_Change(const QString& text)
{
    state_.recordText = text;
    // A record that exists, by the check of typed values; anything else
    // takes the stepper's value.
    const std::optional<double> number = drive_.checkedValue(kSetNumber, text, [this](TypedValueRule& rule) {
        rule.decimals = 0;
        rule.form = TypedForm::Number;
        rule.minimum = std::max(rule.minimum, 0.0);
        rule.maximum = std::min<double>(rule.maximum, editor_.recordCount() - 1);
    });
    if (!number) {
        // The replacement changes the box again; that change is handled once,
        // and a replacement the box refuses as well ends there.
        if (replacing_) return;
        replacing_ = true;
        txtPosition_Change(QString::number(state_.recordStepperValue));
        replacing_ = false;
        return;
    }
    // The up-down, whose buddy the box is, takes a record number within its
    // range as its value: its arrows step on from the number the box shows.
    if (*number <= state_.recordStepperMaximum) state_.recordStepperValue = static_cast<int>(*number);
    if (connected() && !state_.xendText.isEmpty() && !suppressSetNumWrite_) drive_.write(kSetNumber, *number);
}

void SequenceControlLogic::checkStep_StateChanged(bool checked)
{
    state_.stepChecked = checked;
    if (stepMouseDown_) editor_.sendSingleStep(checked);
    stepMouseDown_ = false;
}

void SequenceControlLogic::refreshAcknowledge()
{
    // Unbound: nothing known, nothing shown.
    const auto ack = editor_.acknowledge();
    const AppState& app = drive_.app();
    state_.xendText = ack && ((*ack >> kEndBit) & 1u) ? app.str(3645) : QString();
    state_.xerrText = ack && ((*ack >> kErrorBit) & 1u) ? app.str(3646) : QString();
}

void SequenceControlLogic::refreshFrame()
{
    const parameter* active = drive_.read(kActiveRecord);
    const parameter* next = drive_.read(kNextRecord);
    if (const auto record = editor_.readActiveRecord()) editor_.markActiveRecord(static_cast<int>(*record));
    if (editor_.directRecordSelection()) {
        state_.nextConditionShown = false;
    } else {
        const QString arrow = drive_.app().str(3644);
        state_.nextConditionText = (active ? signedNumber(active->wertGeraet) : QString()) + arrow +
                                   editor_.nextConditionText() + arrow +
                                   (next ? signedNumber(next->wertGeraet) : QString());
        state_.nextConditionShown = true;
    }
    if (const auto step = editor_.readSingleStep()) {
        const bool ticked = *step != 0;
        // The drive's state, not a click: nothing is written.
        if (ticked != state_.stepChecked) {
            stepMouseDown_ = false;
            state_.stepChecked = ticked;
        }
    }
}

} // namespace qoma::gui
