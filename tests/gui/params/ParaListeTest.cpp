// The parameter list and its groups: lookups, group sends and receives, and
// removing what the drive did not answer.
#include "GdbFixture.h"
#include "ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "support/FakeMainWindow.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

class ParaListeTest : public ::testing::Test {
protected:
    ParaListeTest() : list(ParameterContext{&test.state, &drive})
    {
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

    TestState test;
    ObjectAccessDouble drive;
    ParaListe list;
};

TEST_F(ParaListeTest, LookupsLeaveTheGroupsAlone)
{
    const auto groups = list.paraGruppenListe.size();
    const auto subGroups = list.paraSubGrpListe.size();
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Nowhere"), groupkind::kGroup), nullptr);
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Nowhere Sub"), groupkind::kSubGroup), nullptr);
    EXPECT_EQ(list.findParamGruppe(QString(), groupkind::kGroup)->name, QStringLiteral("unknown"));
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("any"), groupkind::kAll)->name, QStringLiteral("Alle Parameter"));
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Status"), u"OTHER"), nullptr);
    EXPECT_EQ(list.paraGruppenListe.size(), groups);
    EXPECT_EQ(list.paraSubGrpListe.size(), subGroups);
}

TEST_F(ParaListeTest, NameLookupsByCaseAndShortName)
{
    qint16 index = 0, sub = 0;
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

TEST_F(ParaListeTest, ChangedParametersAreFoundBehindAnUnnamedOne)
{
    paraGruppe& all = *list.paraAlleGrpListe[0];
    EXPECT_FALSE(all.hasChangedParameters());
    list.getParameter(1, 1)->wertUser = 5; // no group or sub-group name
    EXPECT_FALSE(all.hasChangedParameters());
    list.getParameter(30, 1)->wertUser = 5; // group "Control"
    EXPECT_TRUE(all.hasChangedParameters());
}

TEST_F(ParaListeTest, GroupSendSendsThePairInOrder)
{
    FakeMainWindow window(test.state);
    parameter* denominator = list.getParameter(38, 4);
    denominator->wertUser = 3;
    paraGruppe& gear = group("Gear");
    ASSERT_TRUE(gear.sendToDeviceRemanent());
    ASSERT_EQ(drive.writes.size(), 2u);
    EXPECT_EQ(drive.writes[0].subindex, 3);
    EXPECT_EQ(drive.writes[1].subindex, 4);
    EXPECT_EQ(drive.writes[1].valueText, QStringLiteral("3"));
    EXPECT_TRUE(gear.sendToDeviceOccurred);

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
    ASSERT_TRUE(all.sendToDeviceRemanent());
    EXPECT_TRUE(drive.writes.empty());
    EXPECT_FALSE(all.sendToDeviceOccurred);

    list.getParameter(41, 1)->isConfigBlue = true;
    list.getParameter(30, 1)->wertUser = 100;
    drive.answerWrites = false; // every send fails, the link stays
    EXPECT_TRUE(all.sendToDeviceRemanent());
    EXPECT_EQ(drive.writes.size(), 2u);
}

TEST_F(ParaListeTest, ReceiveStopsWhenTheLinkGoesOrFails)
{
    paraGruppe& all = *list.paraAlleGrpListe[0];
    test.state.gConnectionKind = 4;
    EXPECT_TRUE(all.receiveFromDevice(true));
    EXPECT_EQ(drive.reads, 8);

    drive.reads = 0;
    drive.onRead = [this](qint16, qint16) {
        if (drive.reads == 2) test.state.gConnectionKind = 0;
    };
    EXPECT_FALSE(all.receiveFromDevice(true));
    EXPECT_EQ(drive.reads, 2);

    test.state.gConnectionKind = 4;
    drive.reads = 0;
    drive.onRead = [this](qint16, qint16) { test.state.gCommError = drive.reads == 3; };
    EXPECT_FALSE(all.receiveFromDevice(false));
    EXPECT_EQ(drive.reads, 3);
    EXPECT_FALSE(test.state.gMessagesSuppressed);
}

TEST_F(ParaListeTest, UnansweredParametersLeaveGroupsButKeepTheirNames)
{
    drive.objects.erase({30, 1});
    drive.objects.erase({28, 2});
    for (const auto& g : list.paraAlleGrpListe) g->receiveFromDevice(true);
    for (GroupList* groups : {&list.paraAlleGrpListe, &list.paraGruppenListe, &list.paraSubGrpListe})
        for (const auto& g : *groups) g->entferneNichtUnterstuetzteParameter();
    list.entferneLeereGruppen();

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
    drive.objects[{29, 3}] = QStringLiteral("0000FFFF");
    const auto value = list.receiveDeviceValue(QStringLiteral("ctrl1_kpn"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 65535);
    EXPECT_FALSE(list.receiveDeviceValue(QStringLiteral("NOT_THERE")));
}

} // namespace
} // namespace qoma::guitest
