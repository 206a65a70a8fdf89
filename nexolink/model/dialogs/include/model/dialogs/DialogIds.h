#pragma once
// Control ids and label keys of the component's dialogs, named once. A
// control carries its id as its object name (and the property "controlId"),
// so code and tests find it by id; label keys are looked up in the
// translation dictionary (Nexo_Trans.xml).

#include <cstdint>

namespace Nexolink::dialogs {

namespace ctl {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
// Connection dialogs
inline constexpr int kBaudrate = 207;
inline constexpr int kComPortLabel = 208;
inline constexpr int kBaudrateLabel = 209;
inline constexpr int kModbusAddressLabel = 229;
inline constexpr int kDontShow = 230;
inline constexpr int kDongleLabel = 232;
inline constexpr int kHardwareInterface = 233;
inline constexpr int kSecondsLabel = 235;
inline constexpr int kNodeGuardInterval = 236;
inline constexpr int kNodeGuardOff = 238;
inline constexpr int kSerialPortGroup = 239;
inline constexpr int kNodeGuardGroup = 241;
inline constexpr int kLineFormatLabel = 242;
inline constexpr int kLineFormat = 243;
inline constexpr int kModbusModeLabel = 247;
inline constexpr int kModbusMode = 248;
inline constexpr int kNodeGuardSpin = 249;
inline constexpr int kEthernetPortSpin = 250;
inline constexpr int kClientMacIdLabel = 251;
inline constexpr int kClientMacId = 252;
inline constexpr int kClientMacIdSpin = 253;
inline constexpr int kDestinationMacIdLabel = 254;
inline constexpr int kDeviceAddress = 255;
inline constexpr int kDeviceAddressSpin = 256;
inline constexpr int kCanDongleGroup = 257;
inline constexpr int kDncStartTimeoutLabel = 258;
inline constexpr int kDncStartTimeout = 259;
inline constexpr int kDncStartTimeoutSpin = 260;
inline constexpr int kDeviceAddressLabel = 260; // the maker RS485 dialog has no DNC controls
inline constexpr int kAutobaudRetryLabel = 261;
inline constexpr int kAutobaudRetry = 262;
inline constexpr int kAutobaudRetrySpin = 263;
inline constexpr int kConnectionDataGroup = 282;
inline constexpr int kEthernetPort = 283;
inline constexpr int kIpAddressLabel = 285;
inline constexpr int kEthernetPortLabel = 286;
inline constexpr int kIpAddress = 288;
// Ours: the note that the stored hardware interface is not present now.
inline constexpr int kStoredInterfaceNote = 291;
// Protocol selection
inline constexpr int kProtocolList = 280;
// Scan range
inline constexpr int kRangeEdit = 261;
inline constexpr int kRangeError = 262;
// Scan progress
inline constexpr int kScanProgressBar = 263;
inline constexpr int kScanStepText = 264;
} // namespace ctl

namespace label {
inline constexpr const char* kConnection = "LABEL_CONNECTION";
inline constexpr const char* kNetworkScan = "LABEL_NETWORKSCAN";
inline constexpr const char* kConnectionData = "LABEL_CONNECTION_DATA";
inline constexpr const char* kSerialPort = "LABEL_SERIAL_PORT";
inline constexpr const char* kComPort = "LABEL_COM_PORT";
inline constexpr const char* kBaudrate = "LABEL_BAUDRATE";
inline constexpr const char* kBaudrateCan = "LABEL_BAUDRATE_CAN";
inline constexpr const char* kParameter = "LABEL_PARAMETER";
inline constexpr const char* kProtocol = "LABEL_PROTOCOL";
inline constexpr const char* kDeviceAddress = "LABEL_DEVICE_ADDRESS";
inline constexpr const char* kModbusAddress = "LABEL_MODBUS_ADDRESS";
inline constexpr const char* kModbusPointToPoint = "LABEL_MODBUS_POINT_TO_POINT";
inline constexpr const char* kModbusMultidrop = "LABEL_MODBUS_MULTIDROP";
inline constexpr const char* kIpAddress = "LABEL_IP_ADDRESS";
inline constexpr const char* kEthernetPort = "LABEL_ETHERNET_PORT";
inline constexpr const char* kStoredInterfaceMissing = "LABEL_STORED_INTERFACE_MISSING";
inline constexpr const char* kCanDongle = "LABEL_CAN_DONGLE";
inline constexpr const char* kDongleId = "LABEL_DONGLE_ID";
inline constexpr const char* kDestinationMacId = "LABEL_DESTINATION_MAC_ID";
inline constexpr const char* kClientMacId = "LABEL_CLIENT_MAC_ID";
inline constexpr const char* kDncStartTimeout = "LABEL_DNC_START_TIMEOUT";
inline constexpr const char* kAutobaudRetry = "LABEL_AUTOBAUD_RETRY";
inline constexpr const char* kNodeGuard = "LABEL_NODEGUARD";
inline constexpr const char* kDeactivate = "LABEL_DEACTIVATE";
inline constexpr const char* kValueSeconds = "LABEL_VALUE_SECONDS";
inline constexpr const char* kDontShow = "LABEL_DONT_SHOW";
inline constexpr const char* kSelectProtocol = "LABEL_SELECT_PROTOCOL";
inline constexpr const char* kRange = "LABEL_RANGE";
inline constexpr const char* kRangeError = "LABEL_RANGEERROR";
inline constexpr const char* kScanProgress = "LABEL_SCAN_PROGRESS";
inline constexpr const char* kInitialize = "LABEL_INITIALIZE";
inline constexpr const char* kId = "LABEL_ID";
inline constexpr const char* kFound = "LABEL_FOUND";
inline constexpr const char* kNotFound = "LABEL_NOT_FOUND";
// Protocol names become keys as this prefix and the name in upper case.
inline constexpr const char* kPrefix = "LABEL_";
} // namespace label

// Button texts of the dialog templates, which no dictionary translates: they
// read the same in every language. The Modbus TCP template's Cancel is
// written in English, every other template's in German.
inline constexpr const char* kOkText = "OK";
inline constexpr const char* kCancelText = "Abbrechen";
inline constexpr const char* kModbusTcpCancelText = "Cancel";

// The Modbus TCP dialog's trace scopes name their class ("ParameterDialogModbusTcp::OnOK").
inline constexpr const char* kModbusTcpScopePrefix = "ParameterDialogModbusTcp::";

// Results the scan dialogs hand back through the seam.
inline constexpr int32_t kScanCancelled = static_cast<int32_t>(0x80040403);
inline constexpr int32_t kScanDialogUnavailable = static_cast<int32_t>(0x8004040D);

} // namespace Nexolink::dialogs
