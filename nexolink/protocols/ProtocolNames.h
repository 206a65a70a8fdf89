#pragma once
// Names every protocol shares: the protocol names, the automatic baud rate
// entry and the error-text file.

namespace Nexolink {

inline constexpr const char* PROTOCOL_MODBUS_RS485 = "ModbusRS485";
inline constexpr const char* PROTOCOL_DEVICENET_CAN = "DeviceNetCan";
inline constexpr const char* PROTOCOL_TARVELIN_RS485 = "TarvelinRS485";
inline constexpr const char* PROTOCOL_CANOPEN_UVO = "CanOpen_UVO";
inline constexpr const char* PROTOCOL_CANOPEN_PYR = "CanOpen_PYR";
inline constexpr const char* PROTOCOL_MODBUS_TCP = "ModbusTCP";

inline constexpr const char* BAUDRATE_AUTO = "AUTO";
inline constexpr const char* ERRCODES_FILE = "errcodes.ini";

}  // namespace Nexolink
