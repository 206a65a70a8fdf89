/*
 * Turns button, mouse and key events of the operation panel into writes of named drive objects
 * through PanelDrive. Typed texts come from the shared panel state; a command that uses them puts
 * them through boxValue first and returns without writing when one is refused. Manual movement is
 * a write of a start code and later of code 0, with two flags and the focus array deciding which
 * events send them.
 */
#include "operation/MotionCommands.h"

#include "core/NumberReading.h"
#include "operation/PanelDrive.h"

namespace qoma::gui {
namespace {

const QString kControlWord = QStringLiteral("STD_CTRLWORD");
const QString kTravelSpeed = QStringLiteral("POSPRF_SPDTARGETUSR");
const QString kStartRelative = QStringLiteral("POSPRF_STARTRELPREF");
const QString kStartAbsolute = QStringLiteral("POSPRF_STARTABSPOS");
const QString kHomingStart = QStringLiteral("HOME_START");
const QString kSetPosition = QStringLiteral("HOME_STARTSETPOS");
const QString kGearDenominator = QStringLiteral("GEAR_DENOMINATOR");
const QString kGearNumerator = QStringLiteral("GEAR_NUMERATOR");
const QString kGearStart = QStringLiteral("GEAR_START");
const QString kJogStart = QStringLiteral("MANPOS_START");
// The object read before a gear start (its answer is not used).
constexpr qint16 kGearProbeIndex = 38;
constexpr qint16 kGearProbeSubindex = 1;

// Guards the index casts below: -1 and 4 are turned away, 0 to 3 fit both kJogCodes and
// buttonHasFocus_.
bool validButton(int i)
{
    return i >= 0 && i < static_cast<int>(MotionCommands::kJogCodes.size());
}

} // namespace

void MotionCommands::HaltSetButton_Click()
{
    drive_.writeText(kControlWord, QStringLiteral("32"));
}

void MotionCommands::HaltClearButton_Click()
{
    drive_.writeText(kControlWord, QStringLiteral("64"));
}

void MotionCommands::continueButton_Click()
{
    // The word that clears the halt goes out first, then 128 as a second write of its own.
    drive_.writeText(kControlWord, QStringLiteral("64"));
    drive_.writeText(kControlWord, QStringLiteral("128"));
}

void MotionCommands::startMove(const QString& start, const QString& target)
{
    // Both values checked before either is sent: a refused one moves nothing.
    const auto speed = drive_.boxValue(kTravelSpeed, state_.speedText);
    if (!speed) return;
    // The target is checked under the name of the start object, which is also the object it is
    // written to.
    const auto position = drive_.boxValue(start, target);
    if (!position) return;
    // The start is written whether or not the drive took the speed.
    drive_.write(kTravelSpeed, *speed);
    drive_.write(start, *position);
}

void MotionCommands::RelMoveButton_Click()
{
    startMove(kStartRelative, state_.relMoveText);
}

void MotionCommands::AbsMoveButton_Click()
{
    startMove(kStartAbsolute, state_.absMoveText);
}

void MotionCommands::SpeedOkButton_Click()
{
    if (const auto speed = drive_.boxValue(kTravelSpeed, state_.speedText)) drive_.write(kTravelSpeed, *speed);
}

void MotionCommands::ReferenzfahrtButton_Click()
{
    // With an empty list or no entry chosen (index -1) nothing is written.
    if (state_.homingIndex < 0 || state_.homingIndex >= state_.homingMethods.size()) return;
    // Each entry begins with its method number and a colon.
    drive_.write(kHomingStart, Util::readNumber(state_.homingMethods[state_.homingIndex]));
}

void MotionCommands::MasssetzenButton_Click()
{
    if (const auto position = drive_.boxValue(kSetPosition, state_.setPositionText))
        drive_.write(kSetPosition, *position);
}

void MotionCommands::GearFaktorOkButton_Click()
{
    // No limit of the panel's own: the description's limits and the drive
    // answer for a denominator of 0, and the link reports a refused write.
    const auto denominator = drive_.boxValue(kGearDenominator, state_.denominatorText);
    if (!denominator) return;
    // Checked before the denominator is sent, so a refused numerator does not leave a new
    // denominator beside the old numerator.
    const auto numerator = drive_.boxValue(kGearNumerator, state_.numeratorText);
    if (!numerator) return;
    drive_.write(kGearDenominator, *denominator);
    drive_.write(kGearNumerator, *numerator);
}

void MotionCommands::StartGearButton_Click(int index)
{
    drive_.readObject(kGearProbeIndex, kGearProbeSubindex);
    drive_.write(kGearStart, index);
}

// Code 0 is what the handlers below send to stop; the other codes come from kJogCodes.
void MotionCommands::jog(int code)
{
    drive_.write(kJogStart, code);
}

void MotionCommands::ManuellMoveButton_MouseDown(int i)
{
    if (!validButton(i)) return;
    mouseMoveActive_ = true;
    // Button 0 sends 6, button 2 sends 1.
    jog(kJogCodes[static_cast<std::size_t>(i)]);
}

void MotionCommands::ManuellMoveButton_MouseUp(int)
{
    // Every release stops, whatever the flags say.
    mouseMoveActive_ = false;
    jog(0);
}

// On a button 40 wide, x from 1 to 39 counts as inside, while 0 and 40 already stop. The flag
// stays set until the release, so further moves outside send 0 again.
void MotionCommands::ManuellMoveButton_MouseMove(int, int x, int y, int width, int height)
{
    // Off the button the movement stops; coming back does not restart it.
    if (mouseMoveActive_ && (x <= 0 || x >= width || y <= 0 || y >= height)) jog(0);
}

void MotionCommands::ManuellMoveButton_GotFocus(int i)
{
    if (!validButton(i)) return;
    // Clearing the whole array first keeps at most one button marked, even if the old one has not
    // reported its loss of focus.
    buttonHasFocus_.fill(false);
    buttonHasFocus_[static_cast<std::size_t>(i)] = true;
    // A change of focus ends a space-bar movement. With the flag cleared, the key release that
    // follows sends no second stop.
    if (keyMoveActive_) {
        keyMoveActive_ = false;
        jog(0);
    }
}

void MotionCommands::ManuellMoveButton_LostFocus(int i)
{
    if (!validButton(i)) return;
    buttonHasFocus_[static_cast<std::size_t>(i)] = false;
    if (keyMoveActive_) {
        keyMoveActive_ = false;
        jog(0);
    }
}

void MotionCommands::ManuellMoveButton_KeyDown(int i, int key)
{
    if (!validButton(i) || key != kSpaceBar || !buttonHasFocus_[static_cast<std::size_t>(i)]) return;
    keyMoveActive_ = true;
    jog(kJogCodes[static_cast<std::size_t>(i)]);
}

// Repeats the code KeyDown sent, and only while that movement is still on: a key press alone
// starts nothing.
void MotionCommands::ManuellMoveButton_KeyPress(int i, int character)
{
    if (!validButton(i) || character != kSpaceBar) return;
    if (buttonHasFocus_[static_cast<std::size_t>(i)] && keyMoveActive_) jog(kJogCodes[static_cast<std::size_t>(i)]);
}

// The button number is ignored: the flag alone decides, so the stop goes out whichever button
// receives the release.
void MotionCommands::ManuellMoveButton_KeyUp(int, int key)
{
    if (key != kSpaceBar || !keyMoveActive_) return;
    keyMoveActive_ = false;
    jog(0);
}

} // namespace qoma::gui
