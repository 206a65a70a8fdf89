// The program connected over its own serial Modbus link, the EEPROM save
// from the Parameter menu while the drive is lost: in the save's poll (the
// link still counts as up) and while its question is open; and a save the
// drive never confirms, from the parameter window's button and from the menu,
// which ends at the poll's bound and says so. No ending but a confirmed save
// counts as saved, and nothing is written once offline. A send the drive
// refuses still warns that changes wait for the EEPROM.
#include "connection/SerialProgram.h"
#include "qoma/sim/ParameterMemory.h"
#include "qoma/sim/RefusedWrites.h"
#include "support/ModalWindowAnswer.h"

#include "core/StringIds.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "params/ParaListe.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/frmParameter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kLossLimitMilliseconds = 30000;
constexpr std::uint16_t kStoreIndex = 60;
constexpr std::uint16_t kStoreSub = 1;

class EepromSaveProgram : public SerialProgramTest {
protected:
    EepromSaveProgram()
    {
        // A save that never ends: only the link's loss or the poll's bound ends it.
        drive.addBehaviour(std::make_shared<sim::ParameterMemory>(std::nullopt));
    }

    MainWindowLogic& connect()
    {
        storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = load();
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        test.messages.shown.clear();
        return main;
    }
    void driveGoesSilent()
    {
        sim::FaultSwitches silent;
        silent.noAnswer = true;
        drive.setFaults(silent);
    }
    // The parameter window shows the group of p, chosen in its tree.
    void showGroupOf(const parameter& p)
    {
        ParameterWindowLogic& window = program.parameterWindow();
        const ParameterTree& tree = window.tree();
        for (int i = 1; i <= tree.count(); ++i)
            if (tree.node(i).key == p.gruppe->name && tree.node(i).tag == QStringView(u"GRUPPE"))
                window.tvwGruppen_NodeClick(i);
    }
    // An edit of a parameter of the group shown, sent from the parameter
    // window: the values the drive holds now are not in its EEPROM.
    void sendAnEdit(const char* name)
    {
        ParameterWindowLogic& window = program.parameterWindow();
        parameter* p = program.parameters().getParameterByName(QString::fromLatin1(name));
        ASSERT_TRUE(p && p->gruppe);
        showGroupOf(*p);
        const int row = window.model().rowOf(p);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(window.model().setData(window.model().index(row, ParameterTableModel::kValue),
                                           QString::number(p->wertGeraet + 1)));
        window.sendButton_Click();
        ASSERT_EQ(p->wertGeraet, p->wertUser);
    }
    bool storeWritten(std::size_t from) const
    {
        const auto log = drive.accessLog();
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].kind == sim::AccessKind::Write && log[i].index == kStoreIndex && log[i].subindex == kStoreSub)
                return true;
        return false;
    }
};

TEST_F(EepromSaveProgram, ADriveLostInTheSavesPollEndsItAsNotSaved)
{
    MainWindowLogic& main = connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    program.parameterWindow().commands().bNotAllParamInEprom = true;
    // The drive reads 1 for good, and stops answering a few accesses after
    // the question, while the save polls it.
    test.messages.answers = {answer::kYes};
    test.messages.whileShown = [&](const ShownMessage& box) {
        if (box.text != test.state.str(str::kSaveToEepromQuestion)) return;
        sim::FaultSwitches dies;
        dies.deadAfterAnswers = 4;
        drive.setFaults(dies);
    };
    main.menuCommand(QString::fromLatin1(menu::kParaEeprom));
    ASSERT_FALSE(test.messages.shown.empty());
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(str::kSaveToEepromQuestion));
    EXPECT_TRUE(storeWritten(0));
    EXPECT_TRUE(program.parameterWindow().commands().bNotAllParamInEprom);
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                                kLossLimitMilliseconds));
}

TEST_F(EepromSaveProgram, YesAfterTheLinkWasLostUnderTheQuestionWritesNothing)
{
    MainWindowLogic& main = connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    program.parameterWindow().commands().bNotAllParamInEprom = true;
    std::size_t before = 0;
    bool lost = false;
    test.messages.whileShown = [&](const ShownMessage& box) {
        if (box.text != test.state.str(str::kSaveToEepromQuestion)) return;
        driveGoesSilent();
        lost = QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; },
                               kLossLimitMilliseconds);
        before = drive.accessLog().size();
        test.messages.answers = {answer::kYes};
    };
    main.menuCommand(QString::fromLatin1(menu::kParaEeprom));
    ASSERT_TRUE(lost);
    EXPECT_FALSE(storeWritten(before));
    EXPECT_TRUE(program.parameterWindow().commands().bNotAllParamInEprom);
}

// A drive that reads 1 for good: the save ends at the poll's bound, whether
// the parameter window's button or the Parameter menu started it. That is no
// confirmation: the user is told in the error list, where a failed read of the
// poll is told, and the parameters still count as not saved, their warning
// line staying.
TEST_F(EepromSaveProgram, ASaveTheDriveNeverConfirmsIsToldAndLeavesTheParametersUnsaved)
{
    MainWindowLogic& main = connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    frmMain& form = *program.mainForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ParameterWindowLogic& window = program.parameterWindow();
    // The bound shortened, as the tests may: the poll then ends within a second.
    window.commands().eepromLimitMilliseconds = 1000;
    ASSERT_NE(program.parameterForm(), nullptr);
    auto* button = program.parameterForm()->findChild<QToolButton*>(QStringLiteral("eepromSaveButton"));
    auto* warning = program.parameterForm()->findChild<QLabel*>(QStringLiteral("lblNotAllParamInEprom"));
    ASSERT_TRUE(button && warning);
    QAction* menuEntry = form.entry(QString::fromLatin1(menu::kParaEeprom));
    ASSERT_NE(menuEntry, nullptr);
    struct Road {
        const char* name;
        std::function<void()> save;
    };
    const Road roads[] = {
        {"eepromSaveButton", [&] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"Parameter menu", [&] { menuEntry->trigger(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        sendAnEdit("CTRL1_FFACC");
        ASSERT_TRUE(window.state().eepromWarning);
        ASSERT_TRUE(warning->isVisible());
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        const qsizetype errorsBefore = main.state().errorEntries.size();
        const std::size_t accessesBefore = drive.accessLog().size();
        test.messages.shown.clear();
        test.messages.answers = {answer::kYes};
        road.save();
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, test.state.str(str::kSaveToEepromQuestion));
        EXPECT_TRUE(storeWritten(accessesBefore));
        ASSERT_EQ(main.state().errorEntries.size(), errorsBefore + 1);
        EXPECT_EQ(main.state().errorEntries.last(), main.state().errorPanelText);
        EXPECT_TRUE(main.state().errorEntries.last().endsWith(QStringLiteral(" (60:1)  Timeout after 1 seconds")))
            << main.state().errorEntries.last().toStdString();
        EXPECT_TRUE(window.commands().bNotAllParamInEprom);
        EXPECT_TRUE(window.state().eepromWarning);
        EXPECT_TRUE(warning->isVisible());
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    }
}

// The parameter window's send tried an edit the drive refused: the warning
// that changes are not saved to the EEPROM shows all the same.
TEST_F(EepromSaveProgram, ASendTheDriveRefusesStillWarnsOfTheEeprom)
{
    connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    // Should the refusal come as a relayed message, it is answered.
    ModalWindowAnswer relayed("frmError", "cmdOk");
    ParameterWindowLogic& window = program.parameterWindow();
    parameter* p = program.parameters().getParameterByName(QStringLiteral("CTRL1_FFACC"));
    ASSERT_TRUE(p && p->gruppe);
    showGroupOf(*p);
    const int row = window.model().rowOf(p);
    ASSERT_GE(row, 0);
    const auto object = std::pair<std::uint16_t, std::uint16_t>(p->Index, p->subindex);
    const auto before = drive.value(object.first, object.second);
    drive.addBehaviour(std::make_shared<sim::RefusedWrites>(std::set{object}));
    ASSERT_TRUE(window.model().setData(window.model().index(row, ParameterTableModel::kValue),
                                       QString::number(p->wertGeraet + 1)));
    ASSERT_NE(p->wertUser, p->wertGeraet);
    ASSERT_FALSE(window.state().eepromWarning);

    window.sendButton_Click();
    EXPECT_EQ(drive.value(object.first, object.second), before);
    EXPECT_NE(p->wertUser, p->wertGeraet);
    EXPECT_TRUE(window.commands().bNotAllParamInEprom);
    EXPECT_TRUE(window.state().eepromWarning);
}

} // namespace
} // namespace qoma::guitest
