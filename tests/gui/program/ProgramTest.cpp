// The program's object graph: every seam wired, the hooks still waiting for
// their windows named, and a start that ends in the shown main window.
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/PlainMainWindow.h"
#include "params/ParaListe.h"
#include "program/Program.h"
#include "support/ModalWindowAnswer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

Program::Options testOptions(TestState& test)
{
    Program::Options options;
    options.state = &test.state;
    options.messages = &test.messages;
    options.showSplash = false;
    // No component: the program must come up without one.
    options.managerFactory = [] { return qoma::com::ComPtr<Nexolink::ICommunicationManager>(); };
    return options;
}

TEST(Program, LeavesNoHookUnsetButThoseWaitingForTheirWindows)
{
    TestState test;
    Program program(testOptions(test));
    // Each entry leaves this list when its window lands and the program wires it.
    const QStringList waitingForTheirWindows = {
        QStringLiteral("loadParameterFile"),  // the parameter file reader
        QStringLiteral("parameterWindow"),    // the parameter window
    };
    EXPECT_EQ(program.unsetHooks(), waitingForTheirWindows);
    EXPECT_EQ(test.state.gParaListe, &program.parameters());
    EXPECT_EQ(program.parameters().context().access, &program.link());
}

TEST(Program, StartsIntoTheShownMainWindow)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    ASSERT_EQ(program.start(QString()), 0);
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_EQ(test.state.gMainForm, program.mainWindow());
    EXPECT_TRUE(program.mainForm()->isVisible());
    EXPECT_TRUE(program.mainWindow()->state().shown);
    EXPECT_EQ(program.mainWindow()->statusPanelText(), "Offline   ");
    // Loading again hands out the same window.
    EXPECT_EQ(&program.loadMainWindow(), program.mainWindow());
}

TEST(Program, ExpertOptionReachesTheLoginWindow)
{
    struct Row {
        const char* commandLine;
        const char* typed;
        bool expert;
        int windows;
    };
    const Row rows[] = {
        {"/EXPERT", "318205", true, 1},
        {"/EXPERT", "318206", false, 1},
        {"/EXPERT=111111", "318205", true, 1},
        {"/EXPERT=318205", "", true, 0},
    };
    for (const auto& row : rows) {
        TestSettings::clear();
        TestState test;
        Program program(testOptions(test));
        // Types the code and logs in; a wrong code keeps the window, so "Login USER" ends it.
        ModalWindowAnswer login("frmLogin", [&row](QWidget& window) {
            auto* code = window.findChild<QLineEdit*>(QStringLiteral("txtPwd"));
            auto* ok = window.findChild<QPushButton*>(QStringLiteral("okButton"));
            auto* user = window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
            ASSERT_TRUE(code && ok && user);
            code->setText(QString::fromLatin1(row.typed));
            ok->click();
            if (window.isVisible()) user->click();
        });
        ASSERT_EQ(program.start(QString::fromLatin1(row.commandLine)), 0) << row.commandLine;
        EXPECT_EQ(test.state.gExpertMode, row.expert) << row.commandLine;
        EXPECT_EQ(login.answered, row.windows) << row.commandLine;
    }
}

TEST(Program, OwnMessageServiceWhenNoneIsGiven)
{
    TestState test;
    Program::Options options = testOptions(test);
    options.messages = nullptr;
    test.state.messages = nullptr;
    {
        Program program(std::move(options));
        EXPECT_NE(test.state.messages, nullptr);
        EXPECT_FALSE(program.unsetHooks().contains(QStringLiteral("messages")));
    }
    // The program's own service goes with it.
    EXPECT_EQ(test.state.messages, nullptr);
}

} // namespace
} // namespace qoma::guitest
