// A group as the windows' table: rows for what the parameter window shows,
// the six columns, edits through the value column only, and rows that follow
// the list's notifications. Checked with Qt's own model tester.
#include "GdbFixture.h"
#include "ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "params/ParameterTableModel.h"
#include "support/TestState.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// The model tester reports what it finds as warnings of its own category;
// each one fails the test.
QStringList& testerFindings()
{
    static QStringList findings;
    return findings;
}

void recordTesterFinding(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category).startsWith("qt.modeltest")) testerFindings() << text;
}

class TableModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        testerFindings().clear();
        previousHandler = qInstallMessageHandler(recordTesterFinding);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(testerFindings().isEmpty()) << testerFindings().join(u'\n').toStdString();
    }

    TableModel() : list(ParameterContext{&test.state, &drive})
    {
        EXPECT_TRUE(list.ladeGdbDatei(writeGdb(test.folder, "drive.gdb", gdbText(kSmallGdb))));
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
            drive.objects[{p->Index, p->subindex}] = QStringLiteral("00000000");
            p->showInParamWindow = true;
            p->isHidden = false;
        }
        model.setGroup(list.paraAlleGrpListe[0]);
    }
    int rowOf(const char* shortName) const
    {
        return model.rowOf(list.getParameterByParamName(QString::fromLatin1(shortName)));
    }
    QString text(int row, int column) const { return model.data(model.index(row, column)).toString(); }

    TestState test;
    ObjectAccessDouble drive;
    ParaListe list;
    ParameterTableModel model{test.state, list};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(TableModel, RowsAreTheShownParametersWithSixColumns)
{
    // Nmax is an expert parameter: absent without the expert login.
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(rowOf("Nmax"), -1);
    EXPECT_EQ(model.columnCount(), 6);
    const int kp = rowOf("Kp");
    ASSERT_GE(kp, 0);
    EXPECT_EQ(text(kp, ParameterTableModel::kName), "Kp");
    EXPECT_EQ(text(kp, ParameterTableModel::kValue), "0.00");
    EXPECT_EQ(text(kp, ParameterTableModel::kUnit), "1/s");
    EXPECT_EQ(text(kp, ParameterTableModel::kDescription), "Speed gain");
    EXPECT_EQ(text(kp, ParameterTableModel::kAddress), "29.3");
    EXPECT_EQ(model.headerData(ParameterTableModel::kValue, Qt::Horizontal).toString(), "Value");

    test.state.gExpertMode = true;
    model.setGroup(list.paraAlleGrpListe[0]);
    EXPECT_EQ(model.rowCount(), 8);
}

TEST_F(TableModel, OnlyWritableValueCellsEditAndAnEditChangesTheUserValue)
{
    const int kp = rowOf("Kp");
    const int status = rowOf("Status");
    EXPECT_TRUE(model.flags(model.index(kp, ParameterTableModel::kValue)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(kp, ParameterTableModel::kName)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(status, ParameterTableModel::kValue)) & Qt::ItemIsEditable);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(kp, ParameterTableModel::kValue), QStringLiteral("12.5")));
    EXPECT_EQ(list.getParameterByParamName(QStringLiteral("Kp"))->wertUser, 1250);
    EXPECT_EQ(text(kp, ParameterTableModel::kValue), "12.50");
    EXPECT_EQ(changed.size(), 1);
    // Beyond the limits: refused, the value stays.
    EXPECT_FALSE(model.setData(model.index(kp, ParameterTableModel::kValue), QStringLiteral("99")));
    EXPECT_FALSE(model.setData(model.index(status, ParameterTableModel::kValue), QStringLiteral("1")));
    EXPECT_EQ(list.getParameterByParamName(QStringLiteral("Kp"))->wertUser, 1250);
    // The value editor's checked value is taken as it is; one that is no
    // whole value within the limits is not.
    EXPECT_TRUE(model.setData(model.index(kp, ParameterTableModel::kValue), QVariant(1300.0)));
    EXPECT_EQ(list.getParameterByParamName(QStringLiteral("Kp"))->wertUser, 1300);
    EXPECT_FALSE(model.setData(model.index(kp, ParameterTableModel::kValue), QVariant(1300.5)));
    EXPECT_FALSE(model.setData(model.index(kp, ParameterTableModel::kValue), QVariant(9900.0)));
    EXPECT_EQ(list.getParameterByParamName(QStringLiteral("Kp"))->wertUser, 1300);
}

// A value list's entry chosen in the grid passes the parameter's limits as a
// typed value does: an entry beyond them is refused and the value stays.
TEST_F(TableModel, AListEntryBeyondTheLimitsIsRefused)
{
    parameter* numerator = list.getParameterByParamName(QStringLiteral("Num"));
    ASSERT_NE(numerator, nullptr);
    ASSERT_EQ(numerator->darstCollDisplay, QStringList({"Aus", "Ein"}));
    numerator->wertMin = 0;
    numerator->wertMax = 0; // "Ein" (1) lies beyond
    const QModelIndex value = model.index(rowOf("Num"), ParameterTableModel::kValue);
    EXPECT_FALSE(model.setData(value, QStringLiteral("Ein")));
    EXPECT_EQ(numerator->wertUser, 0);
    EXPECT_EQ(text(rowOf("Num"), ParameterTableModel::kValue), "Aus");
    numerator->wertMax = 1;
    EXPECT_TRUE(model.setData(value, QStringLiteral("Ein")));
    EXPECT_EQ(numerator->wertUser, 1);
}

TEST_F(TableModel, ConfigurationValuesLockWhileThePowerStageIsOn)
{
    bool powerOn = false;
    model.powerStageEnabled = [&] { return powerOn; };
    const QModelIndex kp = model.index(rowOf("Kp"), ParameterTableModel::kValue); // a configuration parameter
    const QModelIndex num = model.index(rowOf("Num"), ParameterTableModel::kValue);
    EXPECT_TRUE(model.flags(kp) & Qt::ItemIsEditable);
    powerOn = true;
    EXPECT_FALSE(model.flags(kp) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(num) & Qt::ItemIsEditable);
}

TEST_F(TableModel, RowsFollowReadsAndRemovals)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    drive.objects[{38, 4}] = QStringLiteral("00000007");
    ASSERT_TRUE(list.getParameter(38, 4)->receiveFromDevice());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), rowOf("Den"));
    EXPECT_EQ(text(rowOf("Den"), ParameterTableModel::kValue), "7");

    drive.objects.erase({38, 4});
    for (const auto& g : list.paraAlleGrpListe) g->receiveFromDevice(true);
    list.paraAlleGrpListe[0]->entferneNichtUnterstuetzteParameter();
    EXPECT_EQ(rowOf("Den"), -1);
    EXPECT_EQ(model.rowCount(), 6);
}

TEST_F(TableModel, AValueItsModeCannotShowIsAnEmptyCellNotAnException)
{
    parameter* ip = list.getParameter(40, 1); // shown as an IP address: 32 bits
    ip->wertUser = 1e12;
    EXPECT_EQ(text(model.rowOf(ip), ParameterTableModel::kValue), QString());
    EXPECT_EQ(text(model.rowOf(ip), ParameterTableModel::kName), "IP");
}

} // namespace
} // namespace qoma::guitest
