// The parameter grid's content without widgets: the rows of the group shown,
// the address column's head by protocol, the cell colours, the editor each
// display mode gets, and bit lists 32 bits wide.
#include "ParamWindowFixture.h"
#include "paramwindow/GridColours.h"
#include "paramwindow/ValueEditors.h"
#include "core/services/CommunicationManagerServices.h"
#include "core/GuiError.h"

#include <algorithm>

namespace qoma::guitest {
namespace {

using namespace gui;

// Checks ParameterWindowLogic through its tree, table model and window state, so no grid widget is
// needed. The fixture supplies the state, parameter list and link that the logic works on. A grid
// test usually connects the drive, rebuilds with aktualisiereAlles, picks a node with
// tvwGruppen_NodeClick and then reads model() or state(); the rebuild has to come first, since
// node numbers and groups are taken from the tree it makes. The colour and editor tests at the end
// need none of that: they set up a bare parameter and pass it to free functions.
class ParameterGrid : public ParamWindowFixture {};

TEST_F(ParameterGrid, EachGroupFillsTheGridWithItsParametersToShowAndNothingElse)
{
    connectDrive();
    logic.aktualisiereAlles();
    int walked = 0;
    // Nodes count from 1. Node 1 is the device itself, so the walk starts at node 2, "All
    // parameter", and a tree of 20 nodes gives 19 visits.
    for (int i = 2; i <= logic.tree().count(); ++i) {
        logic.tvwGruppen_NodeClick(i);
        const auto group = logic.tree().groupOf(i);
        ASSERT_TRUE(group);
        QStringList expected;
        for (const auto& p : group->ParaListe)
            if (p->isParameterForView()) expected << p->ShortName;
        QStringList shown;
        for (int row = 0; row < logic.model().rowCount(); ++row)
            shown << logic.model().data(logic.model().index(row, ParameterTableModel::kName)).toString();
        // Comparing whole lists pins the order as well: a row missing, added or swapped fails
        // here.
        EXPECT_EQ(shown, expected) << logic.tree().node(i).key.toStdString();
        ++walked;
    }
    EXPECT_EQ(walked, logic.tree().count() - 1);

    // A list emptied (another drive's file failed to load): no row stays.
    list.replaceWith(std::move(*list.makeEmptySibling()));
    logic.aktualisiereAlles();
    EXPECT_EQ(logic.model().rowCount(), 0);
    // The device and "All parameter" stay even when there is no group to show.
    EXPECT_EQ(logic.tree().count(), 2);
}

// A value whose display text cannot be formed ends the refill at its row:
// the rows before it stay, and the error box names the refill.
TEST_F(ParameterGrid, AValueThatCannotBeShownEndsTheRefillAtItsRow)
{
    connectDrive();
    logic.aktualisiereAlles();
    logic.tvwGruppen_NodeClick(ParameterTree::kAllNode);
    const auto group = logic.tree().groupOf(ParameterTree::kAllNode);
    ASSERT_TRUE(group);
    // These pointers are borrowed from the group, so the list must not be reloaded while they are
    // in use.
    QList<parameter*> shown;
    for (const auto& p : group->ParaListe)
        if (p->isParameterForView()) shown << p.get();
    // The first row past the fifth whose mode cannot show a value of 40 bits.
    int row = 5;
    for (; row < shown.size(); ++row) {
        const double before = shown[row]->wertUser;
        // 1e12 lies between 2^39 and 2^40, far beyond 32 bits. A mode that can still show it gets
        // its old value back below, so no trial value is left in an earlier row.
        shown[row]->wertUser = 1e12;
        bool throws = false;
        try {
            shown[row]->getValueAsString();
        } catch (const GuiError&) {
            throws = true;
        }
        // Leaving before the restore is intended: this parameter keeps 1e12 and is the one that
        // stops the refill further down.
        if (throws) break;
        shown[row]->wertUser = before;
    }
    // Also stops the test when five rows or fewer are shown, as the search then never runs.
    ASSERT_LT(row, shown.size());
    // Drops messages from the connect and the first fills, so the single one expected below
    // belongs to the refill.
    test.messages.shown.clear();
    logic.aktualisiereAktuelleGruppe();
    // The index of the failing row equals the number of rows before it: if row 7 fails, rows 0 to
    // 6 make 7.
    EXPECT_EQ(logic.model().rowCount(), row);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(
        QStringLiteral("Error in frmParameter aktualisiereAktuelleGruppe\n")))
        << test.messages.shown[0].text.toStdString();
}

// The window's load shows its first group sorted by name, once; every later
// fill keeps the group's own order.
TEST_F(ParameterGrid, TheFillAtTheLoadIsSortedByNameAndLaterFillsAreNot)
{
    connectDrive();
    logic.Form_Load();
    // Reads the model anew at each call, so one helper serves the sorted fill and both later ones.
    const auto shown = [this] {
        QStringList names;
        for (int row = 0; row < logic.model().rowCount(); ++row)
            names << logic.model().data(logic.model().index(row, ParameterTableModel::kName)).toString();
        return names;
    };
    const auto group = logic.tree().groupOf(logic.iSelectedNode);
    ASSERT_TRUE(group);
    QStringList inGroupOrder;
    for (const auto& p : group->ParaListe)
        if (p->isParameterForView()) inGroupOrder << p->ShortName;
    QStringList byName = inGroupOrder;
    // Case is ignored, and the stable sort leaves names that differ only in case in group order,
    // so the expected list has just one form.
    std::stable_sort(byName.begin(), byName.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ASSERT_NE(byName, inGroupOrder); // the sample lists its parameters in another order
    EXPECT_EQ(shown(), byName);
    // The rows keep their parameters: each row's value is its own.
    const parameter* first = logic.model().parameterAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ShortName, byName.first());
    EXPECT_EQ(logic.model().rowOf(first), 0);

    logic.aktualisiereAktuelleGruppe();
    EXPECT_EQ(shown(), inGroupOrder);
    logic.aktualisiereAlles();
    EXPECT_EQ(shown(), inGroupOrder);
}

TEST_F(ParameterGrid, AddressHeadFollowsTheProtocolOncePerConnection)
{
    struct Row {
        const char* protocol;
        const char* head;
    };
    // Each row starts from "DeviceNet"; the adapter protocols keep it. A
    // shorter label keeps the width of the head it replaced in blanks.
    const Row rows[] = {{"ModbusRS485", "Modbus   "}, {"ModbusTCP", "Modbus   "},     {"DeviceNetCan", "DeviceNet"},
                        {"CanOpen", "CanOpen  "},     {"CanOpen_UVO", "DeviceNet"},   {"TarvelinRS485", "DeviceNet"}};
    connectDrive();
    struct Manager : CommunicationManagerServices {
        QString name;
        QString protocolName() override { return name; }
    } manager;
    test.state.gCommunicationManager = &manager;
    for (const Row& row : rows) {
        // Connection kind 0 followed by a rebuild ends the previous connection. The head is chosen
        // once per connection, so without this step the next protocol would be passed over.
        test.state.gConnectionKind = 0;
        logic.aktualisiereAlles();
        manager.name = QStringLiteral("DeviceNetCan");
        test.state.gConnectionKind = connectionkind::kModbus;
        logic.aktualisiereAlles();
        ASSERT_EQ(logic.state().addressHeader, QStringLiteral("DeviceNet"));
        test.state.gConnectionKind = 0;
        logic.aktualisiereAlles();
        manager.name = QString::fromLatin1(row.protocol);
        test.state.gConnectionKind = connectionkind::kModbus;
        logic.aktualisiereAlles();
        // "DeviceNet" is nine characters wide, so "Modbus" gets three blanks and "CanOpen" two.
        EXPECT_EQ(logic.state().addressHeader, QString::fromLatin1(row.head)) << row.protocol;
        // A second rebuild on the same connection relabels nothing.
        manager.name = QStringLiteral("ModbusTCP");
        // The kind has not gone back to 0 in between, so a "CanOpen  " head must stay although the
        // manager now reports ModbusTCP.
        logic.aktualisiereAlles();
        EXPECT_EQ(logic.state().addressHeader, QString::fromLatin1(row.head)) << row.protocol;
    }
    // The state outlives the local manager, so its pointer is cleared before manager goes out of
    // scope.
    test.state.gCommunicationManager = nullptr;
}

TEST_F(ParameterGrid, FirstAddressHeadKeepsTheBlanksOfTheGridHead)
{
    struct Row {
        const char* protocol;
        const char* head;
    };
    // The grid's head ends "<Modbus  ": the first label takes its place.
    const Row rows[] = {{"ModbusRS485", "Modbus  "},    {"CanOpen", "CanOpen "}, {"DeviceNetCan", "DeviceNet"},
                        {"TarvelinRS485", "Modbus  "}};
    connectDrive();
    struct Manager : CommunicationManagerServices {
        QString name;
        QString protocolName() override { return name; }
    } manager;
    test.state.gCommunicationManager = &manager;
    for (const Row& row : rows) {
        // A new logic for each row has no earlier label. Its head is eight characters wide, not
        // nine as in the test above: "CanOpen" gets one blank, and the longer "DeviceNet" is not
        // cut.
        ParameterWindowLogic fresh(test.state, list, link);
        EXPECT_EQ(fresh.state().addressHeader, QStringLiteral("Modbus  "));
        test.state.gConnectionKind = 0;
        fresh.aktualisiereAlles();
        manager.name = QString::fromLatin1(row.protocol);
        test.state.gConnectionKind = connectionkind::kModbus;
        fresh.aktualisiereAlles();
        EXPECT_EQ(fresh.state().addressHeader, QString::fromLatin1(row.head)) << row.protocol;
    }
    test.state.gCommunicationManager = nullptr;
}

TEST(GridColours, ByValueStateAccessAndPowerStage)
{
    struct Row {
        const char* name;
        bool edited, writable, configuration, blue, enableActive;
        int column;
        CellColours expected;
    };
    // In column 1 an edit gives yellow whatever the access. An active enable matters to
    // configuration parameters: unchanged ones turn from white to locked grey. Column 0 takes no
    // colour even when edited; nullopt stands for a colour left unset.
    const Row rows[] = {
        {"UnchangedWritable", false, true, false, false, false, 1, {colour::kWhite, std::nullopt}},
        {"UnchangedReadOnly", false, false, false, false, false, 1, {std::nullopt, colour::kDimGrey}},
        {"UnchangedConfigurationLocked", false, true, true, false, true, 1, {colour::kLockedGrey, colour::kWhite}},
        {"UnchangedConfigurationFree", false, true, true, false, false, 1, {colour::kWhite, std::nullopt}},
        {"Changed", true, true, false, false, false, 1, {colour::kYellow, std::nullopt}},
        {"ChangedConfigurationLocked", true, true, true, false, true, 1, {colour::kYellow, colour::kDimGrey}},
        {"ChangedMotorTypeFromFile", true, false, true, true, true, 1, {colour::kYellow, colour::kBlue}},
        {"NameColumn", true, true, false, false, false, 0, {std::nullopt, std::nullopt}},
    };
    for (const Row& row : rows) {
        parameter p;
        p.wertGeraet = 10;
        // Edited means that the user's value differs from the device's, here 11 against 10; there
        // is no separate flag to set.
        p.wertUser = row.edited ? 11 : 10;
        p.isWritable = row.writable;
        p.isConfiguration = row.configuration;
        p.isConfigBlue = row.blue;
        EXPECT_EQ(cellColours(p, row.column, row.enableActive), row.expected) << row.name;
    }
    parameter expert;
    expert.isExpert = true;
    // The expert grey depends on the column: column 3 takes it, column 1 of the same parameter
    // must not.
    EXPECT_EQ(cellColours(expert, 3, false).background, colour::kExpertGrey);
    EXPECT_NE(cellColours(expert, 1, false).background, colour::kExpertGrey);
}

TEST(ValueEditors, DisplayModeChoosesTheEditor)
{
    struct Row {
        const char* displayText;
        EditorKind kind;
    };
    // The number before the first comma is the display mode, and the entries after it are the
    // names to choose from. An empty text gets the plain text editor too.
    const Row rows[] = {
        {"", EditorKind::Text},          {"0", EditorKind::Text},
        {"1", EditorKind::Text},         {"2", EditorKind::Text},
        {"3,Off,On", EditorKind::ValueList}, {"4,LIMP=1,LIMN=2", EditorKind::BitList},
        {"4,A=1,B=2", EditorKind::Text}, // a bit list without LIMP is a number
        {"5", EditorKind::Text},
    };
    for (const Row& row : rows) {
        parameter p;
        p.setDarstModus(QString::fromLatin1(row.displayText));
        EXPECT_EQ(editorKindFor(p), row.kind) << row.displayText;
    }
}

TEST(ValueEditors, BitListsReachAll32Bits)
{
    parameter p;
    p.datentyp = QStringLiteral("UINT32");
    p.setDarstModus(QStringLiteral("4,None=0,LIMP=1,WIDE=0x10000,TOP=0x40000000"));
    // 0x40000000 + 0x10000 sets bits 30 and 16 and leaves bit 0 clear, so WIDE and TOP are ticked
    // and LIMP is not. A double holds every 32-bit whole number exactly.
    p.wertUser = static_cast<double>(0x40010000u);
    const QList<BitListItem> items = bitListItems(p);
    // Four names give three items: "None=0" has no bit to tick and serves as the text for nothing
    // ticked.
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[0].ticked);
    EXPECT_TRUE(items[1].ticked);
    EXPECT_TRUE(items[2].ticked);
    EXPECT_EQ(bitListText(p, items), QStringLiteral("WIDE,TOP"));
    EXPECT_EQ(bitListText(p, {{"LIMP", false}}), QStringLiteral("None"));
    // The joined text reads back into the same value.
    p.wertMin = kNoMinimum;
    p.wertMax = kNoMaximum;
    // Zeroed first, so the value checked at the end can only come from reading the text back.
    p.wertUser = 0;
    p.setValueAsString(bitListText(p, items));
    EXPECT_EQ(static_cast<quint32>(p.wertUser), 0x40010000u);
}

} // namespace
} // namespace qoma::guitest
