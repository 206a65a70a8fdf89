// The parameter list and its groups: lookups, group sends and receives, and
// removing what the drive did not answer.
#include "GdbFixture.h"
#include "ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// Fixture whose list has loaded the small description and whose drive double holds a zero answer
// for each parameter in it. Reads therefore succeed from the start, and a test makes one object
// fail by erasing its address, since the double returns an empty string for an address it does not
// hold.
class ParaListeTest : public ::testing::Test {
protected:
    ParaListeTest() : list(ParameterContext{&test.state, &drive})
    {
        // A constructor cannot use the ASSERT macros, because they return from the function, so a
        // failed load is reported by EXPECT.
        EXPECT_TRUE(list.ladeGdbDatei(writeGdb(test.folder, "drive.gdb", gdbText(kSmallGdb))));
        // Every object of the file answers 0.
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe)
            drive.objects[{p->Index, p->subindex}] = QStringLiteral("00000000");
    }

    paraGruppe& group(const char* name)
    {
        paraGruppe* g = list.findParamGruppe(QString::fromLatin1(name), groupkind::kGroup);
        EXPECT_NE(g, nullptr) << name;
        return *g;
    }

    // Declaration order matters: the list is built with pointers to test.state and drive, so both
    // must exist before it and be destroyed after it.
    TestState test;
    ObjectAccessDouble drive;
    ParaListe list;
};

TEST_F(ParaListeTest, LookupsLeaveTheGroupsAlone)
{
    // The sizes are taken before the failing lookups, so a lookup that added a group on a miss
    // would show in the last two checks.
    const auto groups = list.paraGruppenListe.size();
    const auto subGroups = list.paraSubGrpListe.size();
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Nowhere"), groupkind::kGroup), nullptr);
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Nowhere Sub"), groupkind::kSubGroup), nullptr);
    // An empty name is not a miss: it finds the group called "unknown". With kAll the name plays
    // no part, and an unrecognised kind gives null even for "Status", which exists as a group.
    EXPECT_EQ(list.findParamGruppe(QString(), groupkind::kGroup)->name, QStringLiteral("unknown"));
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("any"), groupkind::kAll)->name, QStringLiteral("Alle Parameter"));
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Status"), u"OTHER"), nullptr);
    EXPECT_EQ(list.paraGruppenListe.size(), groups);
    EXPECT_EQ(list.paraSubGrpListe.size(), subGroups);
}

TEST_F(ParaListeTest, NameLookupsByCaseAndShortName)
{
    qint16 index = 0, sub = 0;
    // getIndexSubindex ignores case and resolves this to 29.3, while getParameterByName needs the
    // exact spelling.
    EXPECT_TRUE(list.getIndexSubindex(QStringLiteral("ctrl1_kpn"), index, sub));
    EXPECT_EQ(index, 29);
    EXPECT_EQ(sub, 3);
    EXPECT_EQ(list.getParameterByName(QStringLiteral("ctrl1_kpn")), nullptr);
    EXPECT_NE(list.getParameterByName(QStringLiteral("CTRL1_KPN")), nullptr);
    EXPECT_FALSE(list.getIndexSubindex(QStringLiteral("NOT_THERE"), index, sub));
    EXPECT_EQ(list.getParameterByParamName(QString()), nullptr);
    EXPECT_EQ(list.getParameterByParamName(QStringLiteral("Kp"))->Index, 29);
    ASSERT_TRUE(list.findByAddress(29, 3));
    EXPECT_EQ(list.findByAddress(29, 3)->shortName, QStringLiteral("Kp"));
    EXPECT_FALSE(list.findByAddress(2, 2));
}

// Only the first changed parameter of the group is looked at: its group or
// sub-group name decides, whatever the parameters after it hold.
TEST_F(ParaListeTest, TheFirstChangedParameterDecidesWhetherAGroupShowsChanged)
{
    paraGruppe& all = *list.paraAlleGrpListe[0];
    parameter* unnamed = list.getParameter(1, 1); // no group or sub-group name
    parameter* named = list.getParameter(30, 1);  // group "Control", after it
    ASSERT_TRUE(unnamed && named);
    ASSERT_TRUE(unnamed->grpname.isEmpty() && unnamed->subgrpname.isEmpty());
    // The outcome depends on list order, so the test first proves that 1.1 stands before 30.1.
    ASSERT_LT(all.ParaListe.indexOf(list.sharedParameter(1, 1)), all.ParaListe.indexOf(list.sharedParameter(30, 1)));
    EXPECT_FALSE(all.hasChangedParameters());
    named->wertUser = 5;
    EXPECT_TRUE(all.hasChangedParameters());
    // Now 1.1 is the first changed parameter and has no names, so the answer turns false although
    // 30.1 still differs from its device value.
    unnamed->wertUser = 5;
    EXPECT_FALSE(all.hasChangedParameters());
    named->wertUser = named->wertGeraet;
    EXPECT_FALSE(all.hasChangedParameters());
}

TEST_F(ParaListeTest, GroupSendSendsThePairInOrder)
{
    FakeShell window(test.state);
    // Only the denominator 38.4 changes, yet both halves must be written, with the numerator 38.3
    // first.
    parameter* denominator = list.getParameter(38, 4);
    denominator->wertUser = 3;
    paraGruppe& gear = group("Gear");
    ASSERT_TRUE(gear.sendToDeviceRemanent());
    ASSERT_EQ(drive.writes.size(), 2u);
    EXPECT_EQ(drive.writes[0].subindex, 3);
    EXPECT_EQ(drive.writes[1].subindex, 4);
    EXPECT_EQ(drive.writes[1].valueText, QStringLiteral("3"));
    EXPECT_TRUE(gear.sendToDeviceOccurred);

    // Clearing the log makes the second send count from zero. This time only the numerator
    // changes, and again both are written in the same order.
    drive.writes.clear();
    list.getParameter(38, 3)->wertUser = 2;
    ASSERT_TRUE(gear.sendToDeviceRemanent());
    ASSERT_EQ(drive.writes.size(), 2u);
    EXPECT_EQ(drive.writes[0].subindex, 3);
    EXPECT_EQ(drive.writes[1].subindex, 4);
}

TEST_F(ParaListeTest, GroupSendSkipsVolatileUnlessMarkedAndGoesOnAfterFailure)
{
    list.getParameter(41, 1)->wertUser = 1; // writable but not persistent
    paraGruppe& all = *list.paraAlleGrpListe[0];
    // A changed value that is not persistent is passed over without an error: the call returns
    // true, nothing is written and sendToDeviceOccurred stays false.
    ASSERT_TRUE(all.sendToDeviceRemanent());
    EXPECT_TRUE(drive.writes.empty());
    EXPECT_FALSE(all.sendToDeviceOccurred);

    // The mark lets the volatile 41.1 take part in the send, next to the change to 30.1.
    list.getParameter(41, 1)->isConfigBlue = true;
    list.getParameter(30, 1)->wertUser = 100;
    drive.answerWrites = false; // every send fails, the link stays
    EXPECT_TRUE(all.sendToDeviceRemanent());
    // The double logs a write before it decides whether to answer, so two entries prove that the
    // first failure did not end the loop.
    EXPECT_EQ(drive.writes.size(), 2u);
    // Tried counts, taken or not.
    EXPECT_TRUE(all.sendToDeviceOccurred);
}

TEST_F(ParaListeTest, ReceiveStopsWhenTheLinkGoesOrFails)
{
    paraGruppe& all = *list.paraAlleGrpListe[0];
    test.state.gConnectionKind = 4;
    EXPECT_TRUE(all.receiveFromDevice(true));
    // One read for each of the eight parameters in the description.
    EXPECT_EQ(drive.reads, 8);

    drive.reads = 0;
    drive.onRead = [this](qint16, qint16) {
        // The double raises its counter before it calls onRead, so the connection drops during the
        // second read and no third one may follow.
        if (drive.reads == 2) test.state.gConnectionKind = 0;
    };
    EXPECT_FALSE(all.receiveFromDevice(true));
    EXPECT_EQ(drive.reads, 2);

    test.state.gConnectionKind = 4;
    drive.reads = 0;
    // The flag is assigned on each read: false for the first two, true on the third, where the
    // receive has to stop.
    drive.onRead = [this](qint16, qint16) { test.state.gCommError = drive.reads == 3; };
    EXPECT_FALSE(all.receiveFromDevice(false));
    EXPECT_EQ(drive.reads, 3);
    // The early exit must leave message suppression switched off as well.
    EXPECT_FALSE(test.state.gMessagesSuppressed);
}

TEST_F(ParaListeTest, UnansweredParametersLeaveGroupsButKeepTheirNames)
{
    drive.objects.erase({30, 1});
    drive.objects.erase({28, 2});
    // The receive comes first because the removal goes by what it found. The removal then runs on
    // all three lists, since each group keeps its own list of parameters.
    for (const auto& g : list.paraAlleGrpListe) g->receiveFromDevice(true);
    for (GroupList* groups : {&list.paraAlleGrpListe, &list.paraGruppenListe, &list.paraSubGrpListe})
        for (const auto& g : *groups) g->entferneNichtUnterstuetzteParameter();
    list.entferneLeereGruppen();

    // A removed parameter is gone for lookups by address, while a lookup by name still yields its
    // index and subindex.
    EXPECT_EQ(list.getParameter(30, 1), nullptr);
    EXPECT_EQ(list.countAll(), 6);
    qint16 index = 0, sub = 0;
    EXPECT_TRUE(list.getIndexSubindex(QStringLiteral("CTRL1_NMAX"), index, sub));
    // "Status" lost its only parameter; its empty sub-group stays.
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Status"), groupkind::kGroup), nullptr);
    ASSERT_NE(list.findParamGruppe(QStringLiteral("Status Words"), groupkind::kSubGroup), nullptr);
    EXPECT_TRUE(list.findParamGruppe(QStringLiteral("Status Words"), groupkind::kSubGroup)->ParaListe.isEmpty());
}

TEST_F(ParaListeTest, ServicesReceiveANamedValue)
{
    // All sixteen low bits are set, so an unsigned reading gives 65535 where a signed one would
    // give -1.
    drive.objects[{29, 3}] = QStringLiteral("0000FFFF");
    const auto value = list.receiveDeviceValue(QStringLiteral("ctrl1_kpn"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 65535);
    EXPECT_FALSE(list.receiveDeviceValue(QStringLiteral("NOT_THERE")));
}

TEST_F(ParaListeTest, AddressLookupsFollowTheListThroughReplacementAndRemoval)
{
    parameter* kp = list.getParameter(29, 3);
    ASSERT_NE(kp, nullptr);
    EXPECT_EQ(kp->ShortName, QStringLiteral("Kp"));
    EXPECT_EQ(list.getParameter(29, 4), nullptr);
    // Subindex and index are told apart: 29.3 is not 3.29.
    EXPECT_EQ(list.getParameter(3, 29), nullptr);

    // Unanswered parameters leave; a lookup must not hand out the removed one.
    drive.objects.erase({29, 3});
    for (const auto& g : list.paraAlleGrpListe) g->receiveFromDevice(true);
    // Purging the groups in paraAlleGrpListe is enough for the address lookup to stop finding
    // 29.3.
    for (const auto& g : list.paraAlleGrpListe) g->entferneNichtUnterstuetzteParameter();
    EXPECT_EQ(list.getParameter(29, 3), nullptr);
    EXPECT_NE(list.getParameter(30, 1), nullptr);

    // A new description file: lookups find its parameters, not the old ones.
    ASSERT_TRUE(list.ladeGdbDatei(
        writeGdb(test.folder, "other.gdb",
                 gdbText({"#QOMA#", "[ParameterData]", "29,3,OTHER_KP,Gain,0,UINT16,1,1,0,,,0,0,0x2029,3,0"}))));
    // 29.3 had been removed, so finding it again shows that the lookup was rebuilt from the new
    // file. 30.1 survived the removal but is not in that file, so it must now be missing.
    ASSERT_NE(list.getParameter(29, 3), nullptr);
    EXPECT_EQ(list.getParameter(29, 3)->ShortName, QStringLiteral("Gain"));
    EXPECT_EQ(list.getParameter(30, 1), nullptr);
}

TEST_F(ParaListeTest, HeldParametersOutliveTheirListWithTheirTexts)
{
    // What a window may still hold when a new description file replaces
    // the list, or when the list itself goes.
    const std::shared_ptr<parameter> kp = list.sharedParameter(29, 3);
    ASSERT_NE(kp, nullptr);
    const QString text = kp->bezeichnung;
    ASSERT_TRUE(list.ladeGdbDatei(writeGdb(test.folder, "again.gdb", gdbText(kSmallGdb))));
    // The held pointer keeps the old object's memory occupied, so a different address proves that
    // loading created a new parameter.
    EXPECT_NE(list.getParameter(29, 3), kp.get());
    EXPECT_EQ(kp->ObjID, QStringLiteral("CTRL1_KPN"));
    EXPECT_EQ(kp->ShortName, QStringLiteral("Kp"));
    EXPECT_EQ(text, QStringLiteral("Speed gain"));

    std::shared_ptr<parameter> numerator;
    {
        // The inner scope destroys this list before the checks, which then read texts that the
        // parameter must keep alive by itself.
        ParaListe own(ParameterContext{&test.state, &drive});
        ASSERT_TRUE(own.ladeGdbDatei(writeGdb(test.folder, "own.gdb", gdbText(kSmallGdb))));
        numerator = own.sharedParameter(38, 3);
    }
    ASSERT_NE(numerator, nullptr);
    EXPECT_EQ(numerator->darstCollDisplay, QStringList({"Aus", "Ein"}));
    EXPECT_EQ(numerator->bezeichnung, QStringLiteral("Numerator"));
}

TEST_F(ParaListeTest, WindowsHearOfValuesAndStructure)
{
    // Both spies are attached after the fixture has loaded its file, so that load is not counted.
    QSignalSpy values(&list.events(), &ParameterEvents::valueChanged);
    QSignalSpy structure(&list.events(), &ParameterEvents::structureChanged);
    parameter* kp = list.getParameter(29, 3);
    drive.objects[{29, 3}] = QStringLiteral("00000010");
    ASSERT_TRUE(kp->receiveFromDevice());
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0][0].value<const parameter*>(), kp);

    // "0,5" is rejected without a signal. "0.20" is accepted and stored as 20, which raises the
    // count from one to two, and the send makes it three.
    kp->setValueAsString(QStringLiteral("0,5")); // unchanged when it does not read
    kp->setValueAsString(QStringLiteral("0.20"));
    EXPECT_EQ(kp->wertUser, 20);
    EXPECT_EQ(values.size(), 2);
    ASSERT_TRUE(kp->sendToDevice());
    EXPECT_EQ(values.size(), 3);

    drive.objects.erase({29, 3});
    EXPECT_FALSE(kp->receiveFromDevice());
    EXPECT_EQ(values.size(), 3);

    EXPECT_EQ(structure.size(), 0);
    list.paraAlleGrpListe[0]->entferneNichtUnterstuetzteParameter();
    // One removal call sends one structure signal, and the reload below adds the second.
    EXPECT_EQ(structure.size(), 1);
    ASSERT_TRUE(list.ladeGdbDatei(writeGdb(test.folder, "again.gdb", gdbText(kSmallGdb))));
    EXPECT_EQ(structure.size(), 2);
    // A removal that finds every parameter answered changes nothing to tell.
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) p->wertGeraetValid = true;
    // The flags were set through the first list, and these groups see them because they hold the
    // same parameter objects.
    for (const auto& g : list.paraGruppenListe) g->entferneNichtUnterstuetzteParameter();
    EXPECT_EQ(structure.size(), 2);
}

TEST_F(ParaListeTest, AReceiveWhoseEventsChangeTheGroupStillTriesEachParameterOnce)
{
    paraGruppe& all = *list.paraAlleGrpListe[0];
    // A copy of the list, which keeps the original order and keeps the dropped parameter alive for
    // the comparison.
    const auto before = all.ParaListe;
    std::vector<std::pair<qint16, qint16>> tried;
    drive.onRead = [&](qint16 index, qint16 subindex) {
        tried.emplace_back(index, subindex);
        // What a window's event inside the pump may do: drop the first row.
        if (tried.size() == 1) all.ParaListe.removeFirst();
    };
    // After the first row is dropped, a loop by index over the live list would go on with the
    // third parameter and try seven of eight. The receive must go by the rows it started with.
    EXPECT_TRUE(all.receiveFromDevice(true));
    // The sizes must match before the loop indexes tried.
    ASSERT_EQ(tried.size(), static_cast<std::size_t>(before.size()));
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(tried[i], std::make_pair(before[i]->Index, before[i]->subindex)) << i;
}

TEST_F(ParaListeTest, TypedValuesKeepTheirDataType)
{
    struct Case {
        qint16 index, subindex;
        const char* answer;
        // A double holds each 32-bit integer exactly, signed or unsigned, so the values can be
        // compared without a tolerance.
        double value;
    };
    const Case cases[] = {
        {29, 3, "0000FFFF", 65535},       // UINT16
        {41, 1, "0000FFFF", -1},          // INT16
        {30, 1, "FFFFFFFE", -2},          // INT32
        {1, 1, "FFFFFFFE", 4294967294.0}, // UINT32
        {41, 1, "12348000", -32768},      // INT16 takes the low word
    };
    for (const Case& c : cases) {
        drive.objects[{c.index, c.subindex}] = QString::fromLatin1(c.answer);
        parameter* p = list.getParameter(c.index, c.subindex);
        ASSERT_TRUE(p->receiveFromDevice()) << c.answer;
        EXPECT_EQ(p->wertGeraet, c.value) << c.index << "." << c.subindex;
        // A receive also sets the user value, so the parameter no longer counts as changed.
        EXPECT_EQ(p->wertUser, c.value);
    }
}

} // namespace
} // namespace qoma::guitest
