#pragma once
// The communication component's protocol names, as the program stores, shows
// and hands them to the component.

namespace qoma::gui::protocol {

inline constexpr char16_t kModbusRs485[] = u"ModbusRS485";
inline constexpr char16_t kModbusTcp[] = u"ModbusTCP";
inline constexpr char16_t kDeviceNetCan[] = u"DeviceNetCan";
inline constexpr char16_t kTarvelinRs485[] = u"TarvelinRS485";
inline constexpr char16_t kCanOpen[] = u"CanOpen";
inline constexpr char16_t kCanOpenUvo[] = u"CanOpen_UVO";
inline constexpr char16_t kCanOpenPyr[] = u"CanOpen_PYR";

} // namespace qoma::gui::protocol
