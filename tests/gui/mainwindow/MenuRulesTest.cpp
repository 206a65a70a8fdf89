// The menu refresh's rules as a table: program state in, the entries and
// toolbar buttons enabled out.
#include "mainwindow/MenuEntries.h"
#include "mainwindow/MenuRules.h"
#include "support/RowNames.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

// The tests call the refresh as a plain function, with inputs and the previous states going in and
// new states coming out, so no window, drive or settings are needed. One table compares the
// complete set of enabled names for each program state. A second covers the encoder entry, which
// depends on values read from the drive, and the single tests cover a running connect, missing
// commands and states carried over. The previous states matter because some entries keep them when
// the inputs do not decide.
struct StateRow {
    const char* name;
    bool connected;
    bool listValid;
    bool faultsFromFile;
    bool recordedData;
    bool enableActive;
    QStringList features; // parameter names the list knows
    QStringList entries;  // enabled
    QStringList buttons;  // enabled
};

// Enabled in every row of the table, online or offline. The groups below are added to this one
// according to the state.
const QStringList kAlways = {"mnuFileOpen", "mnuFileExport", "mnuFilePrint"};
// Present in the offline rows only, since a connection switches them off.
const QStringList kConnectEntries = {"mnuConnectRS485", "mnuConnectModbusTCP", "mnuConnectCAN",
                                     "mnuConnectionOptions"};
// These need either a valid parameter list or a connection. The last row of the table has the
// connection without the list and still enables them.
const QStringList kWindows = {"mnuParaFenster", "mnuFktDeviceInfo", "mnuHelpOnDevice", "mnuFileSaveAs"};
const QStringList kConnected = {"mnuDisconnect",     "mnuFktBetriebsarten",   "mnuIO",
                                "mnuFktObjAccess",   "mnuParaSendGruppe",     "mnuParaReceiveGruppe",
                                "mnuParaSendAll",    "mnuParaReceiveAll",     "mnuParaEeprom",
                                "mnuAufzeichnung",   "mnuFktFehlerspeicher",  "mnuFktFehlerspeicherLoeschen"};
// Connect and ConnectionOptions are missing here, while Load stays enabled in both situations.
const QStringList kConnectedButtons = {"Save",      "Disconnect", "Parameter", "Operation", "Scope", "IOsignals",
                                       "Devinfo",   "Errmem",     "Monitor",   "Dataset",   "Load"};

// Each row differs from a neighbour in as little as possible, so a failure points to one rule.
// With the power stage on, for instance, only mnuWerkseintellungen drops out, and the three known
// parameter names add exactly three entries.
const StateRow kStates[] = {
    {"OfflineNothingLoaded", false, false, false, false, false, {}, kAlways + kConnectEntries,
     {"Load", "Connect", "ConnectionOptions"}},
    {"OfflineWithParameterFile", false, true, false, false, false, {}, kAlways + kConnectEntries + kWindows,
     {"Load", "Save", "Connect", "ConnectionOptions", "Parameter", "Devinfo"}},
    {"OfflineFileWithErrorMemory", false, true, true, false, false, {},
     kAlways + kConnectEntries + kWindows + QStringList{"mnuFktFehlerspeicher"},
     {"Load", "Save", "Connect", "ConnectionOptions", "Parameter", "Devinfo", "Errmem"}},
    {"OfflineFileWithRecording", false, true, false, true, false, {},
     kAlways + kConnectEntries + kWindows + QStringList{"mnuAufzeichnung"},
     {"Load", "Save", "Connect", "ConnectionOptions", "Parameter", "Devinfo", "Scope"}},
    {"ConnectedNoFeatures", true, true, false, false, false, {},
     kAlways + kWindows + kConnected + QStringList{"mnuWerkseintellungen"}, kConnectedButtons},
    {"ConnectedPowerStageOn", true, true, false, false, true, {}, kAlways + kWindows + kConnected,
     kConnectedButtons},
    {"ConnectedEveryFeature", true, true, false, false, false,
     {"PARAM_PARUSERRESET", "PARAM_CTRLRES", "CAPT_CAPSTATUS"},
     kAlways + kWindows + kConnected +
         QStringList{"mnuWerkseintellungen", "mnuParaReset", "mnuCtrlParaReset", "mnuCapture"},
     kConnectedButtons},
    // Connected drops error-memory data from a file: the entry follows the link.
    {"ConnectedDropsFileFaults", true, false, true, false, false, {},
     kAlways + kWindows + kConnected + QStringList{"mnuWerkseintellungen"}, kConnectedButtons},
};

// Builds a set, so the order does not count. A name that is switched off and a name that is not in
// the map look the same here.
QSet<QString> enabledOf(const QHash<QString, bool>& states)
{
    QSet<QString> on;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.value()) on.insert(it.key());
    return on;
}

MenuInputs inputsOf(const StateRow& row)
{
    MenuInputs in;
    in.connected = row.connected;
    in.listValid = row.listValid;
    in.faultsFromFile = row.faultsFromFile;
    in.recordedData = row.recordedData;
    in.enableActive = row.enableActive;
    // Holds its own copy of the names, so the function stays valid independently of the row it was
    // made from.
    in.knows = [features = row.features](const QString& name) { return features.contains(name); };
    return in;
}

class MenuStatesTable : public ::testing::TestWithParam<StateRow> {};

TEST_P(MenuStatesTable, EnablesExactlyTheseEntriesAndButtons)
{
    const StateRow& row = GetParam();
    // Starts from empty previous states, so an entry that merely keeps its state stays off here.
    const MenuStates out = refreshMenuStates(inputsOf(row), {});
    EXPECT_EQ(enabledOf(out.entries), QSet<QString>(row.entries.begin(), row.entries.end()));
    EXPECT_EQ(enabledOf(out.buttons), QSet<QString>(row.buttons.begin(), row.buttons.end()));
    EXPECT_EQ(out.switchesEnabled, row.connected);
    // File faults are kept only offline and only if there are some. The offline row with error
    // memory gives false, while the connected one and the rows without file faults give true.
    EXPECT_EQ(out.dropFaultsFromFile, row.connected || !row.faultsFromFile);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuStatesTable, ::testing::ValuesIn(kStates), test::RowName());

TEST(MenuRules, EveryGovernedNameIsAnEntryOrAButton)
{
    // The refresh also lists the names it switches off, so default inputs are enough to walk
    // through all that it governs.
    const MenuStates out = refreshMenuStates(MenuInputs{}, {});
    // A text number of 0 means that the menu has no such entry, so this finds a misspelt name in
    // the rules.
    for (auto it = out.entries.cbegin(); it != out.entries.cend(); ++it)
        EXPECT_NE(menu::textOf(it.key()), 0) << it.key().toStdString();
    int keys = 0;
    for (const menu::Button& b : menu::toolbar())
        if (b.key) {
            ++keys;
            EXPECT_TRUE(out.buttons.contains(QLatin1String(b.key))) << b.key;
        }
    // Every toolbar key was found above. The equal count then excludes a governed button that the
    // toolbar lacks, provided that no key occurs twice.
    EXPECT_EQ(out.buttons.size(), keys);
}

TEST(MenuRules, ConnectionEntriesWhileConnectingOrWithoutCommands)
{
    MenuInputs in;
    // A running connect, before and after its first access made the link.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked yet");
        in.connecting = true;
        in.connected = linked;
        const MenuStates out = refreshMenuStates(in, {});
        EXPECT_FALSE(out.entries.value("mnuConnectRS485"));
        EXPECT_FALSE(out.buttons.value("Connect"));
        // Disconnect waits for the connect's end.
        EXPECT_FALSE(out.entries.value("mnuDisconnect"));
        EXPECT_FALSE(out.buttons.value("Disconnect"));
    }
    in.connecting = false;
    // The loop left the link set, so ending the connect is the only change, and it alone brings
    // the entry back.
    EXPECT_TRUE(refreshMenuStates(in, {}).entries.value("mnuDisconnect"));
    MenuStates out;
    in = {};
    // Offline and with no connect running, the missing commands are the only reason left for the
    // connect entry to be off.
    in.connectCommands = false;
    out = refreshMenuStates(in, {});
    EXPECT_FALSE(out.entries.value("mnuConnectRS485"));
    EXPECT_FALSE(out.entries.value("mnuDisconnect"));
}

struct EncoderRow {
    const char* name;
    // Written with eight digits, the third from the left decides.
    std::optional<quint32> motorType;  // nothing: the list does not know it
    std::optional<quint32> sensorType; // nothing: the list does not know it
    // The list knows the type, but reading it gives nothing. This turns the entry off, unlike an
    // unknown type, which keeps the earlier state.
    bool readFails;
    // Where only one of the types is known, this is the opposite of the expected result, so the
    // refresh must really have changed the entry.
    bool before; // the entry's state before the refresh
    bool enabled;
};

// 500000 is written 00500000, with 5 in third place, and 12800000 has an 8 there. The digits 3, 5
// and 8 enable the entry, 2 and 9 do not. A known sensor type has the last word: 9 turns off what
// motor digit 5 would enable, and 4 turns on what digit 9 would not.
const EncoderRow kEncoderRows[] = {
    {"MotorThirdDigit5", 500000, std::nullopt, false, false, true},
    {"MotorThirdDigit3", 300000, std::nullopt, false, false, true},
    {"MotorThirdDigit8", 12800000, std::nullopt, false, false, true},
    {"MotorThirdDigit9", 900000, std::nullopt, false, true, false},
    {"MotorThirdDigit2", 200000, std::nullopt, false, true, false},
    {"MotorReadFails", 500000, std::nullopt, true, true, false},
    {"SensorOverridesMotor9", 500000, 9, false, false, false},
    {"SensorOverridesMotor4", 900000, 4, false, false, true},
    {"Sensor11", std::nullopt, 11, false, false, true},
    {"Sensor12", std::nullopt, 12, false, false, true},
    {"Sensor10", std::nullopt, 10, false, true, false},
    {"Sensor2", std::nullopt, 2, false, true, false},
    {"NeitherKnownKeepsOn", std::nullopt, std::nullopt, false, true, true},
    {"NeitherKnownKeepsOff", std::nullopt, std::nullopt, false, false, false},
};

class EncoderEntry : public ::testing::TestWithParam<EncoderRow> {};

TEST_P(EncoderEntry, FollowsMotorAndSensorType)
{
    const EncoderRow& row = GetParam();
    MenuInputs in;
    in.connected = true;
    // Keeps two cases apart: a missing key is a parameter that the list does not know, and a key
    // with an empty value is one whose reading fails.
    std::map<QString, std::optional<quint32>> drive;
    if (row.motorType) drive[QStringLiteral("DEVICE_MOTTYPE")] = row.readFails ? std::nullopt : row.motorType;
    if (row.sensorType) drive[QStringLiteral("DEVCFG_SENSTYPE")] = row.readFails ? std::nullopt : row.sensorType;
    in.knows = [&drive](const QString& name) { return drive.count(name) > 0; };
    // Throws for a name that is not in the map, so the rules must ask whether a parameter is known
    // before they read it.
    in.readDriveValue = [&drive](const QString& name) { return drive.at(name); };
    MenuStates before;
    before.entries.insert(QStringLiteral("mnuEncoderPositionSet"), row.before);
    EXPECT_EQ(refreshMenuStates(in, before).entries.value("mnuEncoderPositionSet"), row.enabled);
    // Offline it is always off.
    in.connected = false;
    EXPECT_FALSE(refreshMenuStates(in, before).entries.value("mnuEncoderPositionSet"));
}

INSTANTIATE_TEST_SUITE_P(Table, EncoderEntry, ::testing::ValuesIn(kEncoderRows), test::RowName());

TEST(MenuRules, ErrorMemoryDeleteKeepsItsStateWhileFileFaultsAreShownOffline)
{
    MenuInputs in;
    in.faultsFromFile = true;
    MenuStates before;
    // Set to on beforehand, because from an empty state an entry that keeps its state could not be
    // told from one that is switched off.
    before.entries.insert(QStringLiteral("mnuFktFehlerspeicherLoeschen"), true);
    const MenuStates out = refreshMenuStates(in, before);
    EXPECT_TRUE(out.entries.value("mnuFktFehlerspeicher"));
    EXPECT_TRUE(out.entries.value("mnuFktFehlerspeicherLoeschen"));
    EXPECT_FALSE(out.dropFaultsFromFile);
}

} // namespace
} // namespace qoma::guitest
