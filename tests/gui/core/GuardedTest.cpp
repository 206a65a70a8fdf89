// The boundary helper: a failure inside a window's event becomes the standard
// "Error in <form> <procedure>" box and never leaves the event.
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace qoma::gui;

// A true result means the body ran to its end; the counter shows it was called exactly once and
// not repeated.
TEST(Guarded, RunsThroughQuietly)
{
    qoma::guitest::TestState t;
    int runs = 0;
    EXPECT_TRUE(guarded(t.state, QStringLiteral("frmMain"), QStringLiteral("aktualisiereMenu"), [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST(Guarded, FailuresShowTheStandardBoxAndEndTheProcedure)
{
    struct Case {
        std::function<void()> fail;
        const char* text;
    };
    // The box text has three lines: the form and procedure, the error number, the description. A
    // GuiError brings its own number, while std::out_of_range is reported as 51 with its what()
    // text.
    const Case cases[] = {
        {[] { throw GuiError::overflow(); }, "Error in frmMain aktualisiereMenu\n6\nOverflow"},
        {[] { throw GuiError::divisionByZero(); }, "Error in frmMain aktualisiereMenu\n11\nDivision by zero"},
        {[] { throw std::out_of_range("index 7 of 3"); }, "Error in frmMain aktualisiereMenu\n51\nindex 7 of 3"},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps the count of one box from including the boxes of
        // earlier cases.
        qoma::guitest::TestState t;
        bool after = false;
        // The flag stays false because the throw leaves the lambda before the assignment; guarded
        // then returns false and does not resume the body.
        EXPECT_FALSE(guarded(t.state, QStringLiteral("frmMain"), QStringLiteral("aktualisiereMenu"), [&] {
            c.fail();
            after = true;
        }));
        EXPECT_FALSE(after);
        ASSERT_EQ(t.messages.shown.size(), 1u) << c.text;
        EXPECT_EQ(t.messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_EQ(t.messages.shown[0].title, "ERROR");
        EXPECT_EQ(t.messages.shown[0].text, c.text);
    }
}

} // namespace
