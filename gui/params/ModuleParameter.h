#pragma once
// Helpers of the parameter window's module that other subsystems call.

namespace qoma::gui {

class parameter;

namespace ModuleParameter {

inline constexpr char16_t kMotorTypeName[] = u"DEVICE_MOTTYPE";

// Only while a drive is connected: takes value as the
// motor type's user value, marked to be sent, when p is the motor type
// parameter, the drive reported 0 and value differs. True when taken.
bool uebernehmeMotorTyp(bool connected, parameter& p, double value);

} // namespace ModuleParameter
} // namespace qoma::gui
