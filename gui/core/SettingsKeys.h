#pragma once
// The per-user settings of the program: QSettings(kOrganisation, gAppName),
// with these groups and keys. The developer and help values stand for the
// registry values of the same names; the program only reads them.

#include <QtGlobal>

namespace qoma::gui::settings {

inline constexpr char kOrganisation[] = "TARVELIN";
inline constexpr char kApplication[] = "QOMA";

inline constexpr char kDeveloperDate[] = "Developer/Date";
inline constexpr char kDeveloperFlags[] = "Developer/Flags";
inline constexpr char kHelpOnSoftware[] = "Help/HelpOnSoftware";
inline constexpr char kProtocolName[] = "CommunicationManager/ProtocolName";
// The hash of the expert code (ExpertCode.h); its default is built in.
inline constexpr char kExpertCodeHash[] = "Login/ExpertCodeHash";
// The 32-bit code that raises the drive's access level (MAND_ACCESSLEVEL),
// wherever the program raises it; its default is kDefaultAccessLevelCode.
inline constexpr char kAccessLevelCode[] = "Device/AccessLevelCode";
// The folder of the last file chosen in a file dialog, where the next one starts.
inline constexpr char kLastFileFolder[] = "FileDialog/LastFolder";
inline constexpr quint32 kDefaultAccessLevelCode = 0x00005A3C;

} // namespace qoma::gui::settings
