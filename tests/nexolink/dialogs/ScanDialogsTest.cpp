// The scan range dialog and the scan progress dialog, the latter following a
// scan that runs on a thread of its own.
#include "DialogsTestSupport.h"
#include "ScanTargetDouble.h"

#include "model/dialogs/RangeDialog.h"
#include "model/dialogs/ScanProgressDialog.h"

#include <QLineEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace Nexolink::dialogs::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 10000; // bound of every wait for the scan thread's steps

// Five IDs make each step worth 20 percent of the bar. ID 2 is the one that answers; the last ID
// does not, so the text left standing after the run is a "not found" text.
std::vector<std::pair<int32_t, bool>> fiveIdsSecondAnswers()
{
    return {{1, false}, {2, true}, {3, false}, {4, false}, {5, false}};
}

TEST(ScanProgress, FollowsEachStepAndClosesAfterTheFinish)
{
    FakeScanTarget target(fiveIdsSecondAnswers());
    ScanProgressDialog dialog(Translator(shippedDictionary()), target);
    // Shortens the pause between the finish and the closing, which the test would otherwise have
    // to wait out.
    dialog.setFinishedDelay(10ms);
    auto* bar = controlOf<QProgressBar>(dialog, ctl::kScanProgressBar);
    QList<int> shown;
    // Connected before show(), because showing the dialog starts the scan and a later connection
    // could miss the first steps.
    QObject::connect(bar, &QProgressBar::valueChanged, [&shown](int value) { shown << value; });

    dialog.show();
    EXPECT_EQ(target.starts, 1);
    EXPECT_EQ(dialog.windowTitle(), "Scanning the network");
    // qWaitFor keeps this thread's event loop turning, which the closing timer needs in order to
    // fire. A plain sleep here would leave the dialog open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Step n of 5 shows n * 100 / 5, so ID 1 gives 20 and ID 5 gives 100. The list also proves the
    // order and that no step was skipped or merged.
    EXPECT_EQ(shown, QList<int>({20, 40, 60, 80, 100}));
    EXPECT_EQ(controlOf<QLabel>(dialog, ctl::kScanStepText)->text(), "ModbusRS485 ID 5 not found");
}

TEST(ScanProgress, WithoutADictionaryTheStepTextShowsTheKeys)
{
    // Held open, so the finish cannot close the dialog while its texts are being checked.
    FakeScanTarget target({{5, true}}, true);
    ScanProgressDialog dialog{Translator(), target};
    dialog.show();
    auto* text = controlOf<QLabel>(dialog, ctl::kScanStepText);
    // The text starts as the initialize key; a change means that the first step has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->text() != "LABEL_INITIALIZE"; }, kWaitMs));
    // The protocol name and the ID come from the target and stay as they are; the words around
    // them fall back to their keys.
    EXPECT_EQ(text->text(), "ModbusRS485 LABEL_ID 5 LABEL_FOUND");
    EXPECT_EQ(dialog.windowTitle(), "LABEL_SCAN_PROGRESS");
    // Ends the held run and joins its thread while the dialog still exists, so the finish reaches
    // a living observer.
    target.stopNetworkScan();
}

TEST(ScanProgress, TheDialogLeavesTheObserversWhenItGoes)
{
    FakeScanTarget target({{1, true}});
    {
        // The inner block destroys the dialog before the target, so that the target can still be
        // asked for its observers. The dialog registers in its constructor, without being shown.
        ScanProgressDialog dialog(Translator(), target);
        EXPECT_EQ(target.observerCount(), 1u);
    }
    EXPECT_EQ(target.observerCount(), 0u);
}

TEST(ScanWithDialog, AFinishedScanGivesSuccess)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    FakeScanTarget target(fiveIdsSecondAnswers());
    // The real delay: the dialog closes by its timer, not by the test.
    EXPECT_EQ(factory.runScanWithProgressDialog(target), 0);
    // A thread stays joinable after its function has returned, so even a late stop would be
    // counted. Zero therefore means that no stop was called at all.
    EXPECT_EQ(target.stops, 0);
    EXPECT_EQ(target.observerCount(), 0u);
}

TEST(ScanWithDialog, CancelStopsTheScanAndReportsIt)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    // Without the hold the scan could finish and close the dialog before Cancel is clicked.
    FakeScanTarget target(fiveIdsSecondAnswers(), true);
    // Arranged beforehand, since the factory call below returns only after the dialog has been
    // closed.
    whenModal([](QWidget& modal) {
        auto* bar = controlOf<QProgressBar>(modal, ctl::kScanProgressBar);
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() == 100; }, kWaitMs));
        click(modal, ctl::kCancel);
    });
    EXPECT_EQ(factory.runScanWithProgressDialog(target), kScanCancelled);
    // Checked before the target goes: its destructor stops again, but then finds no thread left to
    // join.
    EXPECT_EQ(target.stops, 1);
}

TEST(ScanWithDialog, ARefusedStartShowsNoProgressAndCancelStillStops)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    FakeScanTarget target(fiveIdsSecondAnswers());
    // The target counts the start but creates no thread, so neither a step nor a finish can
    // arrive. The bar stays at 0 and the dialog waits for Cancel.
    target.refuseStart = true;
    whenModal([](QWidget& modal) {
        EXPECT_EQ(controlOf<QProgressBar>(modal, ctl::kScanProgressBar)->value(), 0);
        click(modal, ctl::kCancel);
    });
    EXPECT_EQ(factory.runScanWithProgressDialog(target), kScanCancelled);
    EXPECT_EQ(target.starts, 1);
}

TEST(RangeDialog, RefusesARangeTheProtocolRejectsAndNamesTheDefault)
{
    // No scan runs here; the target only judges the typed range and supplies its default one.
    FakeScanTarget target({});
    RangeDialog dialog(Translator(shippedDictionary()), target, corvane::WString("1-10"));
    dialog.show();
    auto* edit = controlOf<QLineEdit>(dialog, ctl::kRangeEdit);
    EXPECT_EQ(edit->text(), "1-10");
    EXPECT_TRUE(controlOf<QLabel>(dialog, ctl::kRangeError)->text().isEmpty());

    for (const char* bad : {"", "1-x"}) {
        typeOver(edit, QString::fromUtf8(bad));
        // The empty case has no characters to type, so the Backspace is what clears the field.
        if (!*bad) QTest::keyClick(edit, Qt::Key_Backspace);
        click(dialog, ctl::kOk);
        EXPECT_TRUE(dialog.isVisible()) << bad;
        // The range in the message is the target's default, not the dialog's initial "1-10".
        EXPECT_EQ(controlOf<QLabel>(dialog, ctl::kRangeError)->text(), "Invalid scan range (1-247)") << bad;
    }
    EXPECT_FALSE(saveArtefact(dialog, QStringLiteral("scan_range")).isEmpty());
    // Refused entries do not reach the result, which is still the initial range.
    EXPECT_EQ(dialog.range(), corvane::WString("1-10"));

    typeOver(edit, QStringLiteral("3,5-7"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.range(), corvane::WString("3,5-7"));
}

TEST(RangeDialog, TheFactoryHandsBackTheRangeOnOkOnly)
{
    QtDialogFactory factory(shippedDictionary, std::make_shared<RecordingMessages>());
    FakeScanTarget target({});
    // Passed by reference, and overwritten only when OK closes the dialog: "2-4" is typed both
    // times, but the first time Cancel drops it.
    corvane::WString range("1-10");
    whenModal([](QWidget& modal) {
        typeOver(controlOf(modal, ctl::kRangeEdit), QStringLiteral("2-4"));
        click(modal, ctl::kCancel);
    });
    EXPECT_EQ(factory.showRangeDialog(target, range), ConnectionDialog::kCancel);
    EXPECT_EQ(range, corvane::WString("1-10"));

    whenModal([](QWidget& modal) {
        typeOver(controlOf(modal, ctl::kRangeEdit), QStringLiteral("2-4"));
        click(modal, ctl::kOk);
    });
    EXPECT_EQ(factory.showRangeDialog(target, range), ConnectionDialog::kOk);
    EXPECT_EQ(range, corvane::WString("2-4"));
}

TEST(ScanProgress, IsRenderedForAReviewer)
{
    // Held open so that the picture shows a full bar and the last step's text before the dialog
    // can close.
    FakeScanTarget target(fiveIdsSecondAnswers(), true);
    ScanProgressDialog dialog(Translator(shippedDictionary()), target);
    dialog.show();
    auto* bar = controlOf<QProgressBar>(dialog, ctl::kScanProgressBar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 100; }, kWaitMs));
    EXPECT_FALSE(saveArtefact(dialog, QStringLiteral("scan_progress")).isEmpty());
    target.stopNetworkScan();
}

} // namespace
} // namespace Nexolink::dialogs::test
