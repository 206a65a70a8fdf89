// A client without any Qt application: no dialog is ever shown, nothing
// crashes, and what needs no window still works.
#include "model/dialogs/QtDialogFactory.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace Nexolink::dialogs {
namespace {

// Offers default data and counts what is written back; the count must stay 0, even for the call
// that answers kOk.
struct Target final : ConnectionDialogTarget {
    int applied = 0;
    ConnectionDialogData connectionDialogData() const override { return ConnectionDialogData(); }
    void applyConnectionDialogData(const ConnectionDialogData&) override { ++applied; }
};

// Accepts everything and drops its observers, so if the scan does not start, it is not because
// this target refused.
struct ScanTarget final : NetworkScanTarget {
    int starts = 0;
    corvane::WString scanProtocolName() const override { return corvane::WString("ModbusTCP"); }
    int32_t scanRangeSize() const override { return 1; }
    bool isValidScanRange(const corvane::WString&) const override { return true; }
    corvane::WString defaultScanRange() const override { return corvane::WString("1-247"); }
    // The comma operator counts the start and then returns 0, the value for success.
    int32_t startNetworkScan() override { return ++starts, 0; }
    void stopNetworkScan() override {}
    void addNetworkScanObserver(NetworkScanObserver*) override {}
    void removeNetworkScanObserver(NetworkScanObserver*) override {}
};

TEST(WithoutApplication, NoDialogIsShown)
{
    // The test means something only in a program without an application object, so it stops here
    // if one exists.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // Neither a dictionary nor a message sink is given; the calls below must cope without both.
    QtDialogFactory factory(nullptr, nullptr);
    Target target;
    auto dialog = factory.createConnectionDialog(target, corvane::WString("ModbusTCP"), false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->displayDialog(1, 5), ConnectionDialog::kNotShown);
    // With this set and a first argument of 0, the stored settings are accepted without a dialog,
    // so the missing application does not matter.
    dialog->setDontShowDialog(1);
    EXPECT_EQ(dialog->displayDialog(0, 5), ConnectionDialog::kOk); // needs no window
    EXPECT_EQ(target.applied, 0);

    corvane::WString selected;
    EXPECT_EQ(factory.showSelectProtocolDialog(corvane::WString(), {corvane::WString("ModbusTCP")}, selected),
              ConnectionDialog::kNotShown);
    ScanTarget scan;
    corvane::WString range("1-5");
    EXPECT_EQ(factory.showRangeDialog(scan, range), ConnectionDialog::kNotShown);
    // A dialog that was not shown leaves the caller's range as it was.
    EXPECT_EQ(range, corvane::WString("1-5"));
    // The scan has an error code of its own for this case, and is refused before the target is
    // started.
    EXPECT_EQ(factory.runScanWithProgressDialog(scan), static_cast<int32_t>(0x8004040D));
    EXPECT_EQ(scan.starts, 0);
}

} // namespace
} // namespace Nexolink::dialogs
