// The parameter error list window offscreen: entries shown newest last, the
// Clear button empties the list and the main window's panel, the user's
// close hides it.
#include "paramwindow/frmAbortErrors.h"
#include "support/Artefacts.h"
#include "support/TestState.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// Runs the real window on an AbortErrorsLogic, which takes the entries and which the window
// follows. Errors go in through the logic and are read back from the list widget; a click on Clear
// goes the other way, emptying the list and calling the hook for the main window's panel. Closing
// the form must also reset the logic's visible flag.
TEST(frmAbortErrorsForm, ShowsTheEntriesAndClearsThem)
{
    TestState test;
    AbortErrorsLogic logic;
    int panelClears = 0;
    // Stands in for the main window's panel and counts the calls, so one click can be held to
    // exactly one clear.
    logic.clearAbortErrorDisplay = [&panelClears] { ++panelClears; };
    frmAbortErrors form(test.state, logic);
    logic.visible = true;
    logic.AddError(QStringLiteral("Parameter (38:3)  E1021: object refused"));
    logic.AddError(QStringLiteral("Parameter (60:1)  E1023: no answer"));
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parameter error"));
    auto* list = form.findChild<QListWidget*>(QStringLiteral("ErrorList1"));
    auto* clear = form.findChild<QPushButton*>(QStringLiteral("ClearButton1"));
    ASSERT_TRUE(list && clear);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Parameter (60:1)  E1023: no answer"));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(clear->text(), QStringLiteral("Clear"));
    saveArtefact(form, QStringLiteral("paramwindow-abort-errors"));

    // mouseClick delivers its events before it returns, so the results can be checked at once.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(panelClears, 1);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(logic.visible);
}

} // namespace
} // namespace qoma::guitest
