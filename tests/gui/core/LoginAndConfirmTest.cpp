// The login window's logic (user or expert level, the code checked against
// its hash, the key filter) and the safety confirmation's (Alt+F confirms,
// the button and the close box refuse, each showing starts unconfirmed).
#include "core/ConfirmLogic.h"
#include "core/LoginLogic.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

// Plays the part of the login form: the logic is loaded and shown as the form would do it, and its
// beeps are counted instead of sounded.
class Login : public testing::Test {
protected:
    Login() : logic(test.state, *ExpertCode::fromHash(ExpertCode::hashOf(QStringLiteral("318205"), 10)))
    {
        logic.beep = [this] { ++beeps; };
        logic.load();
        logic.show();
    }
    // Imitates typing into the field. Each character first passes the key filter, and only those
    // let through join the text already there; the change is then reported once with the whole
    // text.
    void type(const char* code)
    {
        QString text = logic.state().code;
        for (const char* c = code; *c; ++c)
            if (logic.txtPwd_KeyPress(QChar::fromLatin1(*c)) == LoginLogic::KeyVerdict::Pass) text += QChar::fromLatin1(*c);
        logic.txtPwd_Change(text);
    }

    qoma::guitest::TestState test;
    LoginLogic logic;
    int beeps = 0;
};

TEST_F(Login, LoadsWithTheExpertLevelChosenAndItsControlsShown)
{
    EXPECT_EQ(logic.state().userEntry, LoginLogic::kExpertEntry);
    EXPECT_TRUE(logic.state().expertControlsShown);
    EXPECT_TRUE(logic.state().code.isEmpty());
    EXPECT_TRUE(logic.state().visible);
}

struct CodeRow {
    const char* name;
    const char* code;
    bool expert;
};

class LoginCodes : public Login, public testing::WithParamInterface<CodeRow> {};

TEST_P(LoginCodes, OnlyTheRightCodeLogsInAsExpert)
{
    type(GetParam().code);
    bool focused = false;
    // The hook is set after the typing, so the flag can only be raised by the login click that
    // follows.
    logic.focusCode = [&] { focused = true; };
    logic.okButton_Click();
    EXPECT_EQ(test.state.gExpertMode, GetParam().expert);
    // A wrong code keeps the window open, with the focus in the field and a beep.
    EXPECT_EQ(logic.state().visible, !GetParam().expert);
    EXPECT_EQ(focused, !GetParam().expert);
    EXPECT_EQ(beeps, GetParam().expert ? 0 : 1);
}

// The wrong code differs in its last digit only and the short one is the right code's beginning,
// so neither a partial nor a prefix match would pass.
const CodeRow kCodes[] = {
    {"Right", "318205", true},
    {"Wrong", "318206", false},
    {"Empty", "", false},
    {"Short", "31820", false},
};
INSTANTIATE_TEST_SUITE_P(Table, LoginCodes, testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Login, EnterActsAsTheLoginButton)
{
    type("318205");
    // The key press performs the login itself and reports Enter; no separate click on the button
    // is made here.
    EXPECT_EQ(logic.txtPwd_KeyPress(QChar(13)), LoginLogic::KeyVerdict::Enter);
    EXPECT_TRUE(test.state.gExpertMode);
    EXPECT_FALSE(logic.state().visible);
}

TEST_F(Login, KeyFilterPassesDigitsAndEditingKeysAndBeepsAtTheRest)
{
    // Besides the digits, the control codes 8 (backspace), 9 (tab) and 3 (Ctrl+C) have to pass, or
    // editing and copying in the field would stop working.
    for (char16_t c : {u'0', u'9', char16_t(8), char16_t(9), char16_t(3)})
        EXPECT_EQ(logic.txtPwd_KeyPress(QChar(c)), LoginLogic::KeyVerdict::Pass) << int(c);
    EXPECT_EQ(beeps, 0);
    for (char16_t c : {u'a', u'.', u'%', u' ', u'\u00e4'})
        EXPECT_EQ(logic.txtPwd_KeyPress(QChar(c)), LoginLogic::KeyVerdict::Drop) << int(c);
    EXPECT_EQ(beeps, 5);
}

TEST_F(Login, SeventhCharacterIsNotKept)
{
    // The text goes straight to the change handler, past the key filter, as pasted text would. The
    // limit is therefore kept in the handler, which cuts to the first six characters.
    logic.txtPwd_Change(QStringLiteral("3182057"));
    EXPECT_EQ(logic.state().code, "318205");
}

TEST_F(Login, UserLevelHidesTheCodeAndLeavesExpertMode)
{
    // Starting in expert mode makes the final false a real change, reached without any code being
    // entered.
    test.state.gExpertMode = true;
    logic.cbUser_Click(LoginLogic::kUserEntry);
    EXPECT_FALSE(logic.state().expertControlsShown);
    logic.okButton_Click();
    EXPECT_FALSE(test.state.gExpertMode);
    EXPECT_FALSE(logic.state().visible);
}

TEST_F(Login, LoginUserKeepsTheLevel)
{
    // Both levels are tried, since a cancel that always wrote one fixed level would pass for that
    // level alone. The window is shown again each time because cancelling hides it.
    for (bool level : {false, true}) {
        test.state.gExpertMode = level;
        logic.show();
        logic.cancelButton_Click();
        EXPECT_EQ(test.state.gExpertMode, level);
        EXPECT_FALSE(logic.state().visible);
    }
}

TEST_F(Login, NoEntrySelectedDoesNothing)
{
    // Loading has chosen the expert entry, so the selection must be taken away first. The login
    // click then neither changes the level nor closes the window.
    logic.cbUser_Click(-1);
    logic.okButton_Click();
    EXPECT_TRUE(logic.state().visible);
    EXPECT_FALSE(test.state.gExpertMode);
}

TEST(Confirm, AltFConfirmsAndOtherModifiersDoNot)
{
    struct Row {
        int key;
        bool alt, shift, ctrl, confirmed;
    };
    // Only F with Alt and no other modifier confirms; the rows add Shift, add Ctrl, leave out Alt,
    // and change the letter.
    const Row rows[] = {
        {ConfirmLogic::kKeyF, true, false, false, true},  {ConfirmLogic::kKeyF, true, true, false, false},
        {ConfirmLogic::kKeyF, true, false, true, false},  {ConfirmLogic::kKeyF, false, false, false, false},
        {'G', true, false, false, false},
    };
    for (const auto& row : rows) {
        // A new object for each row, because the flag survives from one showing to the next and
        // would carry a confirmation over.
        ConfirmLogic logic;
        logic.show();
        logic.closeButton_Key(row.key, row.alt, row.shift, row.ctrl);
        EXPECT_EQ(logic.state().bConfirm, row.confirmed) << row.key << row.alt << row.shift << row.ctrl;
        // A key that does not confirm is no refusal either: the window stays open and waits for an
        // answer.
        EXPECT_EQ(logic.state().visible, !row.confirmed);
    }
}

TEST(Confirm, ButtonAndCloseBoxRefuseAndTheFlagKeepsItsValueBetweenShowings)
{
    ConfirmLogic logic;
    EXPECT_FALSE(logic.state().bConfirm);
    logic.show();
    // Confirming first sets the flag, so that the later refusal has a true value to turn back to
    // false.
    logic.closeButton_Key(ConfirmLogic::kKeyF, true, false, false);
    ASSERT_TRUE(logic.state().bConfirm);
    // Shown again, the flag keeps the last answer until this showing's answer:
    // the close box refuses.
    logic.show();
    EXPECT_TRUE(logic.state().bConfirm);
    logic.Form_QueryUnload();
    EXPECT_FALSE(logic.state().bConfirm);
    EXPECT_FALSE(logic.state().visible);

    logic.show();
    logic.closeButton_Click();
    EXPECT_FALSE(logic.state().bConfirm);
    EXPECT_FALSE(logic.state().visible);
}

} // namespace
