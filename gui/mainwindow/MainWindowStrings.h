#pragma once
// Numbers of the string-table texts of the main window's connection commands.

#include "core/StringIds.h"

namespace qoma::gui::str {

inline constexpr int kConnectionMenu = 2001;          // "Connection"
inline constexpr int kConnectModbusSerial = 2002;     // "ModbusSerialLine connection..."
inline constexpr int kDisconnect = 2013;              // "Disconnect"
inline constexpr int kConnectModbusTcp = 4001;        // "ModbusTCP connection..."
inline constexpr int kNoConnectionTimeout = 3163;     // "TIMEOUT" and what to check
inline constexpr int kInterfaceNotInitialised = 3164; // "Fieldbus interface cannot be initialized."
inline constexpr int kOwnLinksNotAvailable = 3710;
inline constexpr int kDescriptionFileMissing = 3711; // followed by the expected path
inline constexpr int kForceActive = 3595;            // "Attention: FORCE is active." and the question
inline constexpr int kConnectToolTipRs485 = 3655;    // "ModbusRS485-Connection..."
inline constexpr int kConnectToolTipDeviceNet = 3656;
inline constexpr int kConnectToolTipCanPyr = 3657;
inline constexpr int kConnectToolTipCanUvo = 3658;
inline constexpr int kConnectToolTipTarvelin = 3659;
inline constexpr int kNodeGuardWarning = 3158; // its lines cut at "|"
inline constexpr int kPressToClearList = 2378; // "Press to clear list."
inline constexpr int kPowerDisabled = 3386;    // "POWER DISABLED"
inline constexpr int kAboutCaption = 1065;     // "TARVELIN"
inline constexpr int kAboutTitle = 1070;       // "TARVELIN Commissioning Tool"
inline constexpr int kAboutDescription = 1071;
inline constexpr int kNotAvailableYet = 3740;  // followed by the command's text

} // namespace qoma::gui::str

namespace qoma::gui {

// Texts the main window shows as they stand, not from the string table: the
// first status panel's design text (also what a disconnect writes there),
// the second panel's design text and tool tip, and the Connect button's tool
// tip for Modbus TCP.
inline constexpr char16_t kNotConnected[] = u"Not connected";
inline constexpr char16_t kErrorPanelDesign[] = u"Doppelklick loescht das Feld";
inline constexpr char16_t kConnectToolTipModbusTcp[] = u"ModbusTCP-Verbindung...";

} // namespace qoma::gui
