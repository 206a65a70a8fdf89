/*
 * Fills the status box's name tables once, in the order of the values the drive reports, since the
 * value itself is the index.
 */
#include "mainwindow/DriveStatusTexts.h"

#include "core/AppState.h"
#include "mainwindow/StatusBoxStrings.h"

namespace qoma::gui {
namespace {

constexpr int kDriveStates = 10;
constexpr int kNamedChannels = 8;   // 0 to 7 from the string table
constexpr int kChannelWithoutText = 8;
constexpr int kModbusTcpChannels = 15; // 10 to 24
constexpr int kNamedInterfaces = 5; // 0 to 4 from the string table

} // namespace

DriveStatusTexts::DriveStatusTexts(const AppState& state)
{
    for (int i = 0; i < kDriveStates; ++i) driveStates_ << state.str(str::kDriveStateFirst + i);
    for (int i = 0; i < kNamedChannels; ++i) accessTexts_ << state.str(str::kAccessChannelFirst + i);
    // An empty entry holds place 8, so that channel 9 and the channels after it land on their own
    // index.
    accessTexts_ << QString(); // channel kChannelWithoutText
    static_assert(kChannelWithoutText == kNamedChannels);
    accessTexts_ << QStringLiteral("9: Ethernet PLC");
    // Number and colon take exactly three characters, which accessChannel cuts off: i = 0 gives
    // "10:ModbusTCP Ch.00", shown as "ModbusTCP Ch.00".
    for (int i = 0; i < kModbusTcpChannels; ++i)
        accessTexts_ << QStringLiteral("%1:ModbusTCP Ch.%2").arg(10 + i).arg(i, 2, 10, QLatin1Char('0'));
    accessTexts_ << QStringLiteral("25:Webserver");
    for (int i = 0; i < kNamedInterfaces; ++i) devIfTexts_ << state.str(str::kDeviceInterfaceFirst + i);
    devIfTexts_ << QStringLiteral("DEVcmdinterf=DeviceNet") << QStringLiteral("DEVcmdinterf=Ethernet");
    haltTexts_ << state.str(str::kHaltInactive) << state.str(str::kHaltActive);
}

} // namespace qoma::gui
