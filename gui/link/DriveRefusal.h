#pragma once
// What a component access that gave no value means: the drive refused it
// (it answered that it has no such object, or does not take the value), or
// the link did not carry it. A refusal leaves the link up: the access is
// reported and empty, the parameter dropped, as a refusal is on every link.
// The protocols show a refusal differently, so the rule is told which one
// carries the connection:
// - Modbus: the call succeeds and leaves the drive's code (its diagnostic
//   register, or the exception code when that reads 0);
// - DeviceNet: the call fails and leaves a code of 0x1100 or more: one of
//   the general errors the drive answered, as the protocol's error code
//   (0x1101 "object does not exist"), or the drive's own error number of a
//   vendor-specific answer. Below that lie no answer (-1) and the DeviceNet
//   master library's own codes.
// Every other failed call is a failed access (the link did not carry it).

#include "com/HResult.h"
#include "com/WinTypes.h"

#include <QString>

namespace qoma::gui {

// The DeviceNet protocol's first error code that the drive answered.
inline constexpr LONG kFirstDeviceNetDriveCode = 0x1100;

// hr and code: the access's result and the device's last error code after it.
bool isDriveRefusal(const QString& protocolName, HRESULT hr, LONG code);

// True where the protocol gives a refusal as a failed call: its device must
// then be told to ignore errors, or the first refusal loses it for good.
// Elsewhere the device keeps failing at once after a lost link, as before.
bool refusalFailsTheCall(const QString& protocolName);

} // namespace qoma::gui
