// The parameter window's group tree: built from the largest sample while
// connected, a node per group with parameters to show and its sub-groups,
// unique even where one group's name begins another's; the selection kept
// across rebuilds; clicks and the changed pictures.
#include "ParamWindowFixture.h"
#include "fixtures/TempFolder.h"

#include <QFile>
#include <QSet>

namespace qoma::guitest {
namespace {

using namespace gui;

class ParameterTree_ : public ParamWindowFixture {
protected:
    // The tree of a description with the given content, each node after
    // "All parameter" as "parent > node"; empty when the file does not load.
    QStringList treeOf(const char* description)
    {
        const QString path = test.state.programFolder + QStringLiteral("/tree.gdb");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(description);
        file.close();
        if (!list.ladeGdbDatei(path)) return {};
        logic.aktualisiereAlles();
        const ParameterTree& tree = logic.tree();
        QStringList shape;
        for (int i = 3; i <= tree.count(); ++i)
            shape << tree.node(tree.node(i).parent).key + QStringLiteral(" > ") + tree.node(i).key;
        return shape;
    }
};

TEST_F(ParameterTree_, ConnectedTreeHoldsEveryGroupWithParametersToShow)
{
    connectDrive();
    logic.aktualisiereAlles();
    const ParameterTree& tree = logic.tree();
    ASSERT_GE(tree.count(), 3);
    EXPECT_EQ(tree.node(1).text, QStringLiteral("SD2"));
    EXPECT_EQ(tree.node(1).picture, picture::kDevice);
    EXPECT_EQ(test.state.gDeviceDisplayName, QStringLiteral("SD2"));
    EXPECT_EQ(tree.node(2).text, QStringLiteral("All parameter"));
    EXPECT_EQ(tree.node(2).picture, picture::kOpen);
    EXPECT_EQ(logic.iSelectedNode, 2);
    EXPECT_TRUE(logic.state().buttonsEnabled);

    QSet<QString> keys;
    int groups = 0;
    for (int i = 3; i <= tree.count(); ++i) {
        const TreeNode& node = tree.node(i);
        EXPECT_FALSE(keys.contains(node.tag + u'/' + node.key)) << node.key.toStdString();
        keys.insert(node.tag + u'/' + node.key);
        const auto group = tree.groupOf(i);
        ASSERT_TRUE(group) << node.key.toStdString();
        EXPECT_TRUE(group->hasParametersForView()) << node.key.toStdString();
        if (node.tag == QStringLiteral("GRUPPE")) ++groups;
    }
    int expected = 0;
    for (const auto& group : list.paraGruppenListe) expected += group->hasParametersForView() ? 1 : 0;
    EXPECT_EQ(groups, expected);
    // A sub-group shows its own name under its group.
    const int sub = nodeOf(QStringLiteral("Device Identity"), u"SUBGRP");
    ASSERT_GT(sub, 0);
    EXPECT_EQ(tree.node(sub).text, QStringLiteral("Identity"));
    EXPECT_EQ(tree.node(tree.node(sub).parent).key, QStringLiteral("Device"));
}

TEST_F(ParameterTree_, GroupWhoseNameBeginsAnothersKeepsItsOwnSubGroups)
{
    // "Motor" heads "Motor control": each sub-group once, under its own group,
    // also one whose own name holds a blank.
    const QStringList shape = treeOf(
        "[ParameterData]\n"
        "5,1,MOTOR_A,A,0,INT32,1,1,0,,,0,0,0x2005,1,0\n"
        "5,2,MOTOR_B,B,0,INT32,1,1,0,,,0,0,0x2005,2,0\n"
        "5,3,MOTOR_C,C,0,INT32,1,1,0,,,0,0,0x2005,3,0\n"
        "5,4,MOTOR_D,D,0,INT32,1,1,0,,,0,0,0x2005,4,0\n"
        "\n[ParameterText]\n"
        "5,1,a,,0\n5,2,b,,0\n5,3,c,,0\n5,4,d,,0\n"
        "\n[Groups]\n"
        "5,1,Motor,Data\n"
        "5,2,Motor control,Loop\n"
        "5,3,Motor control,Data\n"
        "5,4,Motor,Data extra\n\n");
    EXPECT_EQ(shape, (QStringList{"All parameter > Motor", "Motor > Motor Data", "Motor > Motor Data extra",
                                  "All parameter > Motor control", "Motor control > Motor control Loop",
                                  "Motor control > Motor control Data"}));
}

TEST_F(ParameterTree_, SubGroupsWithNothingToShowLeaveEvenSideBySide)
{
    // Expert parameters are not shown outside expert mode: "Motor X" and
    // "Motor Y" follow each other empty, as do "Motor control Loop" and the
    // last node, "Motor control Trim".
    const QStringList shape = treeOf(
        "[ParameterData]\n"
        "5,1,MOTOR_A,A,0,INT32,1,1,0,,,0,0,0x2005,1,0\n"
        "5,2,MOTOR_B,B,0,INT32,1,1,0,,,1,0,0x2005,2,0\n"
        "5,3,MOTOR_C,C,0,INT32,1,1,0,,,1,0,0x2005,3,0\n"
        "5,4,MOTOR_D,D,0,INT32,1,1,0,,,0,0,0x2005,4,0\n"
        "5,5,MOTOR_E,E,0,INT32,1,1,0,,,1,0,0x2005,5,0\n"
        "5,6,MOTOR_F,F,0,INT32,1,1,0,,,1,0,0x2005,6,0\n"
        "\n[ParameterText]\n"
        "5,1,a,,0\n5,2,b,,0\n5,3,c,,0\n5,4,d,,0\n5,5,e,,0\n5,6,f,,0\n"
        "\n[Groups]\n"
        "5,1,Motor,Data\n"
        "5,2,Motor,X\n"
        "5,3,Motor,Y\n"
        "5,4,Motor control,Data\n"
        "5,5,Motor control,Loop\n"
        "5,6,Motor control,Trim\n\n");
    EXPECT_EQ(shape, (QStringList{"All parameter > Motor", "Motor > Motor Data", "All parameter > Motor control",
                                  "Motor control > Motor control Data"}));
}

TEST_F(ParameterTree_, SelectionSurvivesRebuildsWithinTheTreeElseAllParameter)
{
    connectDrive();
    logic.aktualisiereAlles();
    const int io = nodeOf(QStringLiteral("IO"));
    ASSERT_GT(io, 2);
    logic.tvwGruppen_NodeClick(io);
    logic.aktualisiereAlles();
    EXPECT_EQ(logic.iSelectedNode, io);
    EXPECT_EQ(logic.aktuelleGruppe->name, QStringLiteral("IO"));

    logic.iSelectedNode = logic.tree().count() + 5;
    logic.aktualisiereAlles();
    EXPECT_EQ(logic.iSelectedNode, 2);
}

TEST_F(ParameterTree_, DeviceClickSelectsAllParameterAndPicturesFollowChanges)
{
    connectDrive();
    logic.aktualisiereAlles();
    const int motion = nodeOf(QStringLiteral("Motion"));
    ASSERT_GT(motion, 2);
    logic.tvwGruppen_NodeClick(motion);
    EXPECT_EQ(logic.tree().node(motion).picture, picture::kOpen);
    EXPECT_EQ(logic.tree().node(2).picture, picture::kClosed);

    // An edit marks the group and "All parameter" as changed.
    parameter* edited = nullptr;
    for (int row = 0; row < logic.model().rowCount() && !edited; ++row)
        if (logic.model().isEditable(*logic.model().parameterAt(row))) edited = logic.model().parameterAt(row);
    ASSERT_NE(edited, nullptr);
    const int row = logic.model().rowOf(edited);
    ASSERT_TRUE(logic.model().setData(logic.model().index(row, ParameterTableModel::kValue),
                                      QString::number(edited->wertGeraet + 1)));
    logic.valueCommitted(row);
    EXPECT_EQ(logic.tree().node(motion).picture, picture::kOpenChanged);
    EXPECT_EQ(logic.tree().node(2).picture, picture::kClosedChanged);

    logic.tvwGruppen_NodeClick(1);
    EXPECT_EQ(logic.iSelectedNode, 2);
    EXPECT_EQ(logic.tree().node(2).picture, picture::kOpenChanged);
    EXPECT_EQ(logic.tree().node(motion).picture, picture::kClosedChanged);
    EXPECT_EQ(logic.model().rowCount(), [this] {
        int shown = 0;
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) shown += p->isParameterForView() ? 1 : 0;
        return shown;
    }());
}

TEST_F(ParameterTree_, OfflineTreeNamesTheFilesDeviceAndDisablesTheButtons)
{
    installSample(kServoSample);
    ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoSample)));
    test.state.gDeviceDisplayName = QStringLiteral("QSD from file");
    logic.aktualisiereAlles();
    EXPECT_EQ(logic.tree().node(1).text, QStringLiteral("QSD from file"));
    EXPECT_FALSE(logic.state().buttonsEnabled);
    EXPECT_TRUE(logic.bFirstConnect);
}

} // namespace
} // namespace qoma::guitest
