// What the main window does with the recording window: the room it keeps for
// a maximised one at each resize, the hide at a disconnect, and the unload
// at the program's end after the device windows and before the others.
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/ProtocolChoice.h"

#include "support/RecordingChildDouble.h"
#include "support/RowNames.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

// With the double's sizes and 2000 twips of main-window bars.
constexpr double kBars = 2000;
constexpr double kMinWidth = 9000 + 2 * 100;
constexpr double kMinHeight = 2 * 400 + 500 + kBars + 2 * 300;

class MainWindowWithRecording : public ::testing::Test {
protected:
    MainWindowWithRecording()
    {
        TestSettings::clear();
        logic.setRecordingWindow(&scope);
        logic.form.resize = [this](double width, double height) { resized = {width, height}; };
    }

    TestState test;
    ProtocolChoice protocol;
    MainWindowLogic logic{test.state, protocol};
    RecordingChildDouble scope;
    std::optional<std::pair<double, double>> resized;
};

struct ResizeRow {
    const char* name;
    bool loaded;
    WindowShow main;
    bool scopeMaximised;
    double width;
    double height;
    // The size the main window is raised to; none: left alone.
    std::optional<std::pair<double, double>> raisedTo;
    int layouts;
};

const ResizeRow kResizeRows[] = {
    {"NotLoadedIsLeftAlone", false, WindowShow::Normal, true, 3000, 2000, std::nullopt, 0},
    {"MinimisedDoesNothing", true, WindowShow::Minimised, true, 3000, 2000, std::nullopt, 0},
    {"BothMaximisedLaysOut", true, WindowShow::Maximised, true, 3000, 2000, std::nullopt, 1},
    {"MaximisedWithNormalScopeDoesNothing", true, WindowShow::Maximised, false, 3000, 2000, std::nullopt, 0},
    {"NormalWithNormalScopeOnlyLaysOut", true, WindowShow::Normal, false, 3000, 2000, std::nullopt, 1},
    {"NarrowIsWidened", true, WindowShow::Normal, true, 9000, 5000, std::pair{kMinWidth, 5000.0}, 1},
    {"LowIsHeightened", true, WindowShow::Normal, true, 12000, 3800, std::pair{12000.0, kMinHeight}, 1},
    {"SmallGrowsBothWays", true, WindowShow::Normal, true, 3000, 2000, std::pair{kMinWidth, kMinHeight}, 1},
    {"ExactlyTheMinimumStays", true, WindowShow::Normal, true, kMinWidth, kMinHeight, std::nullopt, 1},
    {"LargeEnoughStays", true, WindowShow::Normal, true, 13000, 10000, std::nullopt, 1},
};

class MainWindowResizeTable : public MainWindowWithRecording, public ::testing::WithParamInterface<ResizeRow> {};

TEST_P(MainWindowResizeTable, KeepsRoomForAMaximisedRecordingWindow)
{
    const ResizeRow& row = GetParam();
    scope.loaded = row.loaded;
    scope.isMaximised = row.scopeMaximised;
    logic.MDIForm_Resize({row.main, row.width, row.height, kBars});
    EXPECT_EQ(resized, row.raisedTo);
    EXPECT_EQ(scope.layouts, row.layouts);
    // Computed at every resize while the window is loaded, whatever the state.
    EXPECT_EQ(scope.minWidth, row.loaded ? kMinWidth : 0);
    EXPECT_EQ(scope.minHeight, row.loaded ? kMinHeight : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowResizeTable, ::testing::ValuesIn(kResizeRows), test::RowName());

TEST_F(MainWindowWithRecording, MinimumSizeIsComputedOnlyWhileItIsZero)
{
    // The window's activation computed the width already.
    scope.minWidth = 8000;
    scope.isMaximised = true;
    logic.MDIForm_Resize({WindowShow::Normal, 7000, 2000, kBars});
    EXPECT_EQ(scope.minWidth, 8000);
    EXPECT_EQ(scope.minHeight, kMinHeight);
    EXPECT_EQ(resized, (std::pair{8000.0, kMinHeight}));
    // Later sizes and bars change nothing.
    scope.windowSizes.tabStripWidth = 20000;
    scope.windowSizes.tabStripHeight = 5000;
    logic.MDIForm_Resize({WindowShow::Normal, 13000, 10000, 0});
    EXPECT_EQ(scope.minWidth, 8000);
    EXPECT_EQ(scope.minHeight, kMinHeight);
}

TEST_F(MainWindowWithRecording, EveryDisconnectHidesTheRecordingWindow)
{
    scope.loaded = false;
    test.state.gConnectionKind = 4;
    logic.VerbindungTrennen(false);
    EXPECT_EQ(scope.hides, 1);
    // Offline as well.
    logic.mnuDisconnect_Click();
    EXPECT_EQ(scope.hides, 2);
    EXPECT_TRUE(scope.calls.filter(QStringLiteral("unload")).isEmpty());
}

TEST_F(MainWindowWithRecording, ProgramEndUnloadsItAfterTheDeviceWindowsAndBeforeTheKeptOnes)
{
    const QStringList children{"frmOperation", "frmAufzeichnung", "frmParameter", "frmVerbindSer", "frmIO"};
    logic.form.closeChildWindows = [&](const std::function<bool(const QString&)>& unloads) {
        for (const QString& name : children)
            if (unloads(name)) scope.calls << name;
    };
    logic.unloadAll(false);
    EXPECT_EQ(scope.calls, (QStringList{"frmIO", "frmOperation"}));
    EXPECT_TRUE(scope.loaded);
    scope.calls.clear();
    logic.unloadAll(true);
    EXPECT_EQ(scope.calls, (QStringList{"frmIO", "frmOperation", "unload", "frmParameter", "frmVerbindSer"}));
    EXPECT_FALSE(scope.loaded);
}

} // namespace
} // namespace qoma::guitest
