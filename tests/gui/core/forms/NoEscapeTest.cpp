// Escape is no way out of the core's dialogs: none of them has a cancel
// button for the key, so each stays open and unchanged until one of its own
// buttons or its close box ends it.
#include "core/GdbActualLogic.h"
#include "core/forms/frmConfirm.h"
#include "core/forms/frmGdbActual.h"
#include "core/forms/frmLogin.h"
#include "core/forms/frmStartUpMsg.h"
#include "support/TestState.h"

#include "fixtures/RowNames.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qoma::gui;
using qoma::guitest::TestState;
using qoma::test::PrintTo;

// Presses Escape on the window (and on the child that takes keys first),
// then expects it still open.
void pressEscape(QDialog& dialog, QWidget* child)
{
    ASSERT_TRUE(dialog.isVisible());
    if (child) QTest::keyClick(child, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
}

// Runs the step once the modal window waits.
void whenShown(QDialog& dialog, std::function<void()> step)
{
    QTimer::singleShot(0, &dialog, std::move(step));
}

struct Window {
    const char* name;
    std::function<void(TestState&)> escapeThenEnd;
};

const Window kWindows[] = {
    {"frmLogin",
     [](TestState& t) {
         LoginLogic logic(t.state, *ExpertCode::fromHash(ExpertCode::hashOf(QStringLiteral("318205"), 10)));
         frmLogin form(t.state, logic);
         whenShown(form, [&] {
             pressEscape(form, form.cbUser);
             QTest::mouseClick(form.cancelButton, Qt::LeftButton);
         });
         form.runModal();
         EXPECT_FALSE(t.state.gExpertMode);
     }},
    {"frmConfirm",
     [](TestState& t) {
         ConfirmLogic logic;
         frmConfirm form(t.state, logic);
         whenShown(form, [&] {
             pressEscape(form, form.closeButton);
             QTest::keyClick(form.closeButton, Qt::Key_F, Qt::AltModifier);
         });
         // Only the key combination ended it: confirmed.
         EXPECT_TRUE(form.runModal());
     }},
    {"frmStartUpMsg",
     [](TestState& t) {
         StartUpMsgLogic logic(t.state, nullptr);
         frmStartUpMsg form(t.state, logic);
         whenShown(form, [&] {
             pressEscape(form, form.buttonCancel);
             QTest::mouseClick(form.buttonCancel, Qt::LeftButton);
         });
         EXPECT_FALSE(form.runModal(5));
     }},
    {"frmGdbActual",
     [](TestState& t) {
         GdbActualLogic logic(t.state, [](const QByteArray&) { return true; }, 400);
         frmGdbActual form(t.state, logic);
         logic.show();
         pressEscape(form, form.cmdButton);
         // Not taken as the close box's first request either.
         EXPECT_FALSE(logic.state().cancel);
         QTest::mouseClick(form.cmdButton, Qt::LeftButton);
         QTest::mouseClick(form.cmdButton, Qt::LeftButton);
         EXPECT_FALSE(form.isVisible());
     }},
};

class NoEscape : public testing::TestWithParam<Window> {};

TEST_P(NoEscape, EscapeLeavesTheWindowOpenUntilItsOwnRoadEndsIt)
{
    TestState t;
    GetParam().escapeThenEnd(t);
}

INSTANTIATE_TEST_SUITE_P(Table, NoEscape, testing::ValuesIn(kWindows), qoma::test::RowName());

} // namespace
