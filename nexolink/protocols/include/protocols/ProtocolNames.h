#pragma once
// Names every protocol shares: the protocol names and the automatic baud
// rate entry.

namespace Nexolink {

inline constexpr const char* PROTOCOL_MODBUS_RS485 = "ModbusRS485";
inline constexpr const char* PROTOCOL_DEVICENET_CAN = "DeviceNetCan";
inline constexpr const char* PROTOCOL_TARVELIN_RS485 = "TarvelinRS485";
inline constexpr const char* PROTOCOL_CANOPEN_UVO = "CanOpen_UVO";
inline constexpr const char* PROTOCOL_CANOPEN_PYR = "CanOpen_PYR";
inline constexpr const char* PROTOCOL_MODBUS_TCP = "ModbusTCP";

inline constexpr const char* BAUDRATE_AUTO = "AUTO";

} // namespace Nexolink
