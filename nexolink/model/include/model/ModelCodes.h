#pragma once
// Error numbers and window messages of the object model. A number n reaches
// a COM client as the HRESULT 0x80040000 + n (typelib/ComponentErrors.h);
// the texts stand in the error dictionary under the same numbers.

#include "com/Apartment.h"

#include <cstdint>

namespace Nexolink::ModelError {

// Communication manager.
inline constexpr uint16_t kNoProtocol = 0x0701;      // an interface was asked for before a protocol name
inline constexpr uint16_t kUnknownProtocol = 0x0702; // no such protocol name, or no interface class for it

// Fieldbus interface.
inline constexpr uint16_t kInterfaceError = 0x0401;
inline constexpr uint16_t kNoIdentification = 0x0402; // the new device did not identify itself
inline constexpr uint16_t kDialogCancelled = 0x0403;
inline constexpr uint16_t kOpenFailed = 0x0404; // the hardware interface could not be opened
inline constexpr uint16_t kNoHardwareSelected = 0x0405;
inline constexpr uint16_t kAlreadyGuarded = 0x0406;
inline constexpr uint16_t kNotOnThisInterface = 0x0407;
inline constexpr uint16_t kAddressInUse = 0x0408;
inline constexpr uint16_t kNodeGuardDisabled = 0x0409;
inline constexpr uint16_t kDialogNotShown = 0x040A;
inline constexpr uint16_t kScanRunning = 0x040B;
inline constexpr uint16_t kNoScan = 0x040C;
inline constexpr uint16_t kNoProgressDialog = 0x040D; // the scan's progress dialog cannot be shown
// The settings file could not be written: left as error info by a call that
// itself succeeds (a connect stands without its settings saved).
inline constexpr uint16_t kSettingsNotSaved = 0x040E;

// Fieldbus device.
inline constexpr uint16_t kUploadStopped = 0x0A01;
inline constexpr uint16_t kUploadInitFailed = 0x0A02;
// A device whose interface (and with it its protocol) is gone. Not a
// dictionary number: the device sets its own text.
inline constexpr int32_t kProtocolGone = 0x0A10;

} // namespace Nexolink::ModelError

namespace Nexolink::ModelMessage {

// To the interface's COM window.
inline constexpr UINT kNodeGuardTimeout = qoma::com::WM_USER + 101; // wParam: the device's unique id
inline constexpr UINT kScanStepped = qoma::com::WM_USER + 102;      // wParam: id, lParam: found (1/0)
inline constexpr UINT kScanFinished = qoma::com::WM_USER + 103;
// To the device's COM window.
inline constexpr UINT kUploadFinished = qoma::com::WM_USER + 101; // wParam: session, lParam: upload result
inline constexpr UINT kNextPacket = qoma::com::WM_USER + 102;     // wParam: session, lParam: packet

} // namespace Nexolink::ModelMessage
