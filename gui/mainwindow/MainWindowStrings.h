#pragma once
// Numbers of the string-table texts of the main window's connection commands.

namespace qoma::gui::str {

inline constexpr int kConnectionMenu = 2001;          // "Connection"
inline constexpr int kConnectModbusSerial = 2002;     // "ModbusSerialLine connection..."
inline constexpr int kDisconnect = 2013;              // "Disconnect"
inline constexpr int kConnectModbusTcp = 4001;        // "ModbusTCP connection..."
inline constexpr int kNoConnectionTimeout = 3163;     // "TIMEOUT" and what to check
inline constexpr int kInterfaceNotInitialised = 3164; // "Fieldbus interface cannot be initialized."
inline constexpr int kOwnLinksNotAvailable = 3710;
inline constexpr int kDescriptionFileMissing = 3711; // followed by the expected path
inline constexpr int kParametersNotRead = 3712;      // followed by the failed read

} // namespace qoma::gui::str
