// What is typed into the serial connection dialog's address and guard-time
// boxes, through its form and logic in the real program: each text is taken
// by its number, also beyond the range of its spin buttons; an address a
// byte cannot hold is refused with the typed-value check's message before
// anything is opened; a number too large for its integer ends the connect
// with the dialog's own error box.
#include "RtuLibraryDouble.h"
#include "SerialProgram.h"
#include "support/ModalWindowAnswer.h"

#include "fixtures/RowNames.h"

#include "core/StringIds.h"
#include "link/ConnectSteps.h"

#include <QPushButton>
#include <QSet>
#include <QTest>

#include <optional>
#include <utility>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr int kOutsideRange = 6711; // "%1 lies outside the range %2 to %3. ..."
const QString kConnectTrap = QStringLiteral("Error in frmVerbindSer ConnectRS485Button_Click ");

// Types the texts into the dialog's boxes as a user would and clicks
// Connect; Abort when the dialog is still open after that.
struct TypeAndConnect {
    TypeAndConnect(QString address, QString guard) : address(std::move(address)), guard(std::move(guard)) {}
    QString address;
    QString guard;
    bool clicked = false;
    ModalWindowAnswer answer{"frmVerbindSer", [this](QWidget& dialog) {
                                 if (clicked) {
                                     dialog.findChild<QPushButton*>(QStringLiteral("AbbruchButton"))->click();
                                     return;
                                 }
                                 clicked = true;
                                 for (const auto& [name, text] : {std::pair{"AdrTextbox", address},
                                                                  std::pair{"NodeGuardTimer", guard}}) {
                                     auto* box = dialog.findChild<QWidget*>(QLatin1String(name));
                                     ASSERT_NE(box, nullptr) << name;
                                     QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                                     QTest::keyClick(box, Qt::Key_Delete);
                                     QTest::keyClicks(box, text);
                                 }
                                 dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
                             }};
};

struct TypedRow {
    const char* name;
    const char* address;
    const char* guard;
    // The address every request went to; none: nothing was opened.
    std::optional<int> slave;
    // The guard start's interval; none: no guard was started.
    std::optional<quint32> guardMilliseconds;
    // The one box: the refusal of the address, the connect's error box, or none.
    enum class Box { None, Refusal, Trap } box;
    // The disconnect stops the library's guard (the guard time's number above 0).
    bool stopsGuard;
};

using qoma::test::PrintTo;

// The program with the library in the test's hands, reaching the simulated
// drive's objects.
class SerialDialogTypedTexts : public SerialDrive, public ::testing::TestWithParam<TypedRow> {
protected:
    SerialDialogTypedTexts() : program(optionsWith(test, library))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    static Program::Options optionsWith(TestState& test, RtuLibrary& library)
    {
        Program::Options options = serialProgramOptions(test);
        options.serialLibrary = &library;
        return options;
    }

    TestState test;
    RtuLibraryDouble library{&drive};
    Program program;
};

TEST_P(SerialDialogTypedTexts, TheTypedTextIsTakenByItsNumber)
{
    const TypedRow& row = GetParam();
    storeSerialSettings(QStringLiteral("COM3"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = program.loadMainWindow();
    {
        TypeAndConnect dialog(QLatin1String(row.address), QLatin1String(row.guard));
        main.mnuConnect_Click();
        ASSERT_TRUE(dialog.clicked);
    }
    // The texts are remembered as typed.
    const QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    EXPECT_EQ(settings.value(QStringLiteral("VerbSer/Obj4")).toString(), QLatin1String(row.address));
    EXPECT_EQ(settings.value(QStringLiteral("VerbSer/Obj5")).toString(), QLatin1String(row.guard));

    switch (row.box) {
        case TypedRow::Box::None:
            for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
            break;
        case TypedRow::Box::Refusal:
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text.toStdString(),
                      test.state.str(kOutsideRange)
                          .arg(QLatin1String(row.address), QStringLiteral("0"), QStringLiteral("255"))
                          .toStdString());
            break;
        case TypedRow::Box::Trap:
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text.toStdString(), kConnectTrap.toStdString());
            EXPECT_EQ(test.messages.shown[0].title, test.state.str(str::kError));
            EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::Critical);
            break;
    }

    if (!row.slave) {
        EXPECT_TRUE(library.callsOf(QStringLiteral("open")).isEmpty());
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        return;
    }
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    // Every request went to the row's address; the identification asks
    // with its two hexadecimal digits.
    int requests = 0;
    QSet<int> slaves;
    QSet<QString> identifiedAs;
    for (const auto& call : library.calls) {
        if (call.what == QStringLiteral("read") || call.what == QStringLiteral("write") ||
            call.what == QStringLiteral("guardStart")) {
            ++requests;
            slaves.insert(call.slave);
        }
        if (call.what.startsWith(QStringLiteral("direct:"))) identifiedAs.insert(call.what.mid(7, 2));
    }
    EXPECT_EQ(slaves, QSet<int>{*row.slave});
    EXPECT_EQ(identifiedAs, QSet<QString>{QString::asprintf("%02X", *row.slave)});
    EXPECT_GT(requests, 300);
    EXPECT_TRUE(main.statusPanelText().startsWith(QStringLiteral("Connected: COM3,#%1,").arg(*row.slave)))
        << main.statusPanelText().toStdString();

    const auto starts = library.callsOf(QStringLiteral("guardStart"));
    if (row.guardMilliseconds) {
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].firstRegister, 22 * 256 + 6 * 2);
        EXPECT_EQ(starts[0].value, *row.guardMilliseconds);
    } else {
        EXPECT_TRUE(starts.isEmpty());
    }
    // A connect ended by its error box leaves the link as it is, without the
    // connection test.
    EXPECT_EQ(main.TestConectTimer().isActive(), row.box == TypedRow::Box::None);
    main.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(library.callsOf(QStringLiteral("guardStop")).size(), row.stopsGuard ? 1 : 0);
}

using Box = TypedRow::Box;

INSTANTIATE_TEST_SUITE_P(
    Boxes, SerialDialogTypedTexts,
    ::testing::Values(
        TypedRow{"AddressInRange", "17", "2", 17, 2000, Box::None, true},
        TypedRow{"AddressBeyondTheSpinButtons", "250", "2", 250, 2000, Box::None, true},
        TypedRow{"AddressBeyondAByte", "300", "2", std::nullopt, std::nullopt, Box::Refusal, false},
        TypedRow{"AddressBelowZero", "-1", "2", std::nullopt, std::nullopt, Box::Refusal, false},
        TypedRow{"AddressNotANumber", "abc", "2", 0, 2000, Box::None, true},
        TypedRow{"AddressWithLettersAfterIt", "12abc", "2", 12, 2000, Box::None, true},
        TypedRow{"AddressEmpty", "", "2", 0, 2000, Box::None, true},
        TypedRow{"AddressTooLargeFor16Bits", "40000", "2", std::nullopt, std::nullopt, Box::Trap, false},
        TypedRow{"GuardInRange", "1", "3", 1, 3000, Box::None, true},
        TypedRow{"GuardBeyondTheSpinButtons", "1", "30", 1, 30000, Box::None, true},
        TypedRow{"GuardInTenths", "1", "2.5", 1, 2500, Box::None, true},
        TypedRow{"GuardNotANumber", "1", "abc", 1, std::nullopt, Box::None, false},
        TypedRow{"GuardEmpty", "1", "", 1, std::nullopt, Box::None, false},
        TypedRow{"GuardTooLargeFor16Bits", "1", "40000", 1, 40000000, Box::None, true},
        // Its milliseconds do not fit a 32-bit integer: the connect's error
        // box at the guard's start.
        TypedRow{"GuardBeyond32BitMilliseconds", "1", "3000000", 1, std::nullopt, Box::Trap, true}),
    qoma::test::RowName{});

// Over the line, to the simulated drive: a drive answering at address 44 is
// not reached by a typed 300 (whose low byte is 44), and a guard time beyond
// the spin buttons is the one the drive is guarded with.
class SerialDialogTypedTextsOnTheLine : public SerialProgramTest {
protected:
    static constexpr int kOtherDriveCom = 23;
    SerialDialogTypedTextsOnTheLine()
    {
        sim::RtuSettings settings;
        settings.address = 44;
        otherDrive = std::make_unique<sim::RtuFrontEnd>(drive, settings);
        ports.link(kOtherDriveCom, otherDrive->devicePath());
    }
    std::unique_ptr<sim::RtuFrontEnd> otherDrive;
};

TEST_F(SerialDialogTypedTextsOnTheLine, AnAddressBeyondAByteReachesNoDrive)
{
    storeSerialSettings(QStringLiteral("COM23"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    const std::size_t before = drive.accessLog().size();
    {
        TypeAndConnect dialog(QStringLiteral("300"), QStringLiteral("2"));
        main.mnuConnect_Click();
    }
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_EQ(drive.accessLog().size(), before);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text.toStdString(),
              test.state.str(kOutsideRange)
                  .arg(QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("255"))
                  .toStdString());
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

TEST_F(SerialDialogTypedTextsOnTheLine, AGuardTimeBeyondTheSpinButtonsGuardsTheDrive)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    {
        TypeAndConnect dialog(QStringLiteral("1"), QStringLiteral("30"));
        main.mnuConnect_Click();
    }
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(drive.value(22, 6), 30000u);
    EXPECT_TRUE(test.state.gNodeGuarding);
    main.VerbindungTrennen(false);
    EXPECT_EQ(drive.value(22, 6), 0u); // the library's guard stopped in order
}

} // namespace
} // namespace qoma::guitest
