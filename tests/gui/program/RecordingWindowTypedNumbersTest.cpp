// The recording window's typed numbers as the program builds the window,
// connected to the simulated drive over its own serial Modbus link, typed as
// keys into the shown window's fields and taken by Enter, by Start or by the
// tune tab's start button; the drive read back. A field reads the number its
// text begins with (none is 0), a bit pattern also "0x" and its digits, the
// range as its object's decimals say, a typed address rounded halves to even.
// A text whose reading would take another number than the one it writes
// ("1,5", "0x10", "0X10"), and a value the object cannot hold, are named and
// nothing is written.
#include "connection/SerialProgram.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "program/RecordingWiring.h"
#include "qoma/sim/DriveBehaviours.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/TriggerTabRules.h"
#include "recordwindow/frmAufzeichnung.h"
#include "support/ModalWindowAnswer.h"
#include "support/UserInput.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;

constexpr std::uint16_t kRecorder = 50;
constexpr std::uint16_t kGenerator = 46;
constexpr int kRecordingTab = 0;
constexpr int kTriggerTab = 1;
constexpr int kTuneTab = 2;

class RecordingWindowTypedNumbers : public SerialProgramTest {
protected:
    RecordingWindowTypedNumbers()
    {
        sim::addDriveBehaviours(drive);
        drive.setRecorderBlockBytes(40); // what a serial answer carries, as qoma-drivesim serves it
        // A short recording: each Start records and uploads it.
        drive.define(kRecorder, 7, {64, 2, sim::Access::ReadOnly});
    }

    // Connected through the serial dialog, the recording window opened from
    // the menu and shown.
    frmAufzeichnung* open()
    {
        storeSerialSettings(QStringLiteral("COM%1").arg(kRtuCom), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = load();
        program.mainForm()->show();
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        if (test.state.gConnectionKind != connectionkind::kModbus) return nullptr;
        main.menuCommand(QString::fromLatin1(menu::kAufzeichnung));
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        test.messages.shown.clear();
        return program.recordingWiring().window().form();
    }

    void showTab(frmAufzeichnung& form, int tab)
    {
        QTest::mouseClick(form.tabStrip, Qt::LeftButton, {}, form.tabStrip->tabRect(tab).center());
    }
    // The field clicked into, its text selected by keys and typed over.
    void typeInto(QLineEdit& field, const QString& text)
    {
        activate(*field.window());
        QTest::mouseClick(&field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), &field) << field.objectName().toStdString();
        press(Qt::Key_End);
        press(Qt::Key_Home, Qt::ShiftModifier);
        if (text.isEmpty())
            press(Qt::Key_Delete);
        else
            type(text);
    }
    void typeAndEnter(QComboBox& box, const QString& text)
    {
        clickInto(box);
        type(text);
        press(Qt::Key_Return);
    }
    // A drop-down list's entry chosen by keys, as after a tab into the list.
    void choose(QComboBox& box, int entry)
    {
        activate(*box.window());
        box.setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &box);
        press(Qt::Key_Home);
        for (int i = 0; i < entry; ++i) press(Qt::Key_Down);
        ASSERT_EQ(box.currentIndex(), entry);
    }
    void clickStart(frmAufzeichnung& form)
    {
        QWidget* start = form.Toolbar->widgetForAction(form.toolButton(button::kStart));
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start, Qt::LeftButton);
    }
    std::uint32_t value(std::uint16_t index, std::uint16_t subindex) const
    {
        return drive.value(index, subindex).value_or(0xDEADBEEFu);
    }
    // Nothing was written since the log was cleared, and one message came,
    // beginning with `begins`.
    ::testing::AssertionResult refusedWithOneMessage(const QString& begins)
    {
        for (const auto& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write)
                return ::testing::AssertionFailure() << "wrote " << r.index << "." << r.subindex;
        if (test.messages.shown.size() != 1u)
            return ::testing::AssertionFailure() << test.messages.shown.size() << " messages, not one";
        const QString& text = test.messages.shown[0].text;
        if (!text.startsWith(begins)) return ::testing::AssertionFailure() << "the message: " << text.toStdString();
        return ::testing::AssertionSuccess();
    }
    void noMessage()
    {
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        test.messages.shown.clear();
    }
};

TEST_F(RecordingWindowTypedNumbers, TriggerFieldsAndAddressesReachTheDriveAsRead)
{
    frmAufzeichnung* form = open();
    ASSERT_NE(form, nullptr);
    // 250 µs; a signal typed as its address, the subindex 1.5 rounded to 2.
    showTab(*form, kRecordingTab);
    choose(*form->cbTimebase, 0);
    typeAndEnter(*form->cbSignale, QStringLiteral("S32:41.1.5"));
    // A trigger typed as its address, the subindex 2.5 rounded to 2; no
    // trigger type, so the recording starts at once.
    showTab(*form, kTriggerTab);
    typeAndEnter(*form->cbTrigger, QStringLiteral("41.2.5"));
    choose(*form->cbSlope, 0);
    typeInto(*form->txtVal1, QStringLiteral("12abc"));
    typeInto(*form->txtDelay, QStringLiteral("abc"));
    clickStart(*form);
    noMessage();
    EXPECT_EQ(value(kRecorder, 15), 0x00020029u);
    EXPECT_EQ(value(kRecorder, 19), 0x00020029u);
    EXPECT_EQ(value(kRecorder, 13), 12u);
    EXPECT_EQ(value(kRecorder, 10), 0u);
    EXPECT_EQ(form->txtDelay->text(), QStringLiteral("0")) << "the delay read is shown back";

    // No trigger signal from here on: every type's recording starts at once.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_EQ(form->cbTrigger->currentIndex(), 0);
    struct Row {
        const char* what;
        int slope;
        const char* val1;
        const char* val2;
        const char* delay;
        // In the drive afterwards: levels 1 and 2, masks 1 and 2, the delay in ticks.
        std::uint32_t level1, level2, mask1, mask2;
        std::int16_t ticks;
        const char* delayShown;
    };
    const Row rows[] = {
        {"an empty level is 0, a negative one its 32 bits", 6, "", "-100", "1.1", 0, 0xFFFFFF9Cu, 0, 0, 5, "1.1"},
        {"a mask in hexadecimal, a delay beyond its limit", kBinaryOr, "0xFFFF", "12", "9000", 0, 12, 0, 0xFFFFu, 5,
         "1.1"},
        {"a negative bit pattern", kBinaryAnd, "0x00F0", "-16", "-1.1ms", 0xFFFFFFF0u, 0, 0xF0u, 0, -5, "-1.1"},
        {"a decimal comma in the delay", 1, "-100", "", "2,5", 0xFFFFFF9Cu, 0, 0, 0, -5, "-1.1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        choose(*form->cbSlope, row.slope);
        typeInto(*form->txtVal1, QString::fromLatin1(row.val1));
        if (form->txtVal2->isVisible()) typeInto(*form->txtVal2, QString::fromLatin1(row.val2));
        typeInto(*form->txtDelay, QString::fromLatin1(row.delay));
        clickStart(*form);
        noMessage();
        EXPECT_EQ(value(kRecorder, 8), std::uint32_t(kSlopeCodes[std::size_t(row.slope)]));
        EXPECT_EQ(value(kRecorder, 13), row.level1);
        EXPECT_EQ(value(kRecorder, 14), row.level2);
        EXPECT_EQ(value(kRecorder, 11), row.mask1);
        EXPECT_EQ(value(kRecorder, 12), row.mask2);
        EXPECT_EQ(std::int16_t(value(kRecorder, 10)), row.ticks);
        EXPECT_EQ(form->txtDelay->text(), QString::fromLatin1(row.delayShown));
    }

    struct Refused {
        int slope;
        const char* val1;
        const char* val2;
        const char* message; // how it begins
    };
    const Refused refusals[] = {
        {1, "1,5", "", "1,5 is not a whole number. Nothing was sent"},
        {1, "0x10", "", "0x10 is not a whole number. Nothing was sent"},
        {kBinaryOr, "0X10", "12", "0X10 is neither a whole number nor 0x"},
        {kBinaryAnd, "0xF0", "0x100000000", "0x100000000 lies outside the range -2147483648 to 4294967295."},
        {6, "0", "4294967296", "4294967296 lies outside the range -2147483648 to 4294967295."},
    };
    for (const Refused& row : refusals) {
        SCOPED_TRACE(std::string(row.val1) + " / " + row.val2);
        choose(*form->cbSlope, row.slope);
        typeInto(*form->txtVal1, QString::fromLatin1(row.val1));
        if (form->txtVal2->isVisible()) typeInto(*form->txtVal2, QString::fromLatin1(row.val2));
        test.messages.shown.clear();
        drive.clearAccessLog();
        clickStart(*form);
        EXPECT_TRUE(refusedWithOneMessage(QString::fromLatin1(row.message)));
        EXPECT_EQ(value(kRecorder, 13), 0xFFFFFF9Cu) << "the level armed before stays";
    }
}

TEST_F(RecordingWindowTypedNumbers, TuneFieldsReachTheGeneratorAsRead)
{
    frmAufzeichnung* form = open();
    ASSERT_NE(form, nullptr);
    showTab(*form, kTuneTab);
    struct Row {
        const char* amplitude;
        const char* offset;
        const char* period;
        const char* count;
        const char* range; // no decimals: the number up to its first point
        // In the generator afterwards.
        std::int16_t ampl, offs;
        std::uint32_t per, cnt, rng;
        const char* rangeShown;
    };
    const Row rows[] = {
        {"12abc", "", "100.5", "abc", "12.7", 12, 0, 100, 0, 12, "12"},
        {"-7", "-1.5", "3e2", "2", "abc", -7, -2, 300, 2, 0, "0"},
        {"500", "-20", "100", "3", "25", 500, -20, 100, 3, 25, "25"},
        {"500", "-20", "100", "3", "1,5", 500, -20, 100, 3, 25, "25"}, // the range read before stays
        {"500", "-20", "100", "3", "0x10", 500, -20, 100, 3, 25, "25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.amplitude) + " / " + row.offset + " / " + row.period + " / " + row.count +
                     " / " + row.range);
        typeInto(*form->txtAmp, QString::fromLatin1(row.amplitude));
        typeInto(*form->txtOffset, QString::fromLatin1(row.offset));
        typeInto(*form->txtPeriod, QString::fromLatin1(row.period));
        typeInto(*form->txtCount, QString::fromLatin1(row.count));
        typeInto(*form->txtRange, QString::fromLatin1(row.range));
        QTest::mouseClick(form->buttonStart, Qt::LeftButton);
        noMessage();
        EXPECT_EQ(std::int16_t(value(kGenerator, 7)), row.ampl);
        EXPECT_EQ(std::int16_t(value(kGenerator, 8)), row.offs);
        EXPECT_EQ(value(kGenerator, 6), row.per);
        EXPECT_EQ(value(kGenerator, 1), row.cnt);
        EXPECT_EQ(value(kGenerator, 3), row.rng);
        EXPECT_EQ(form->txtRange->text(), QString::fromLatin1(row.rangeShown));
    }

    struct Refused {
        const char* amplitude;
        const char* offset;
        const char* count;
        const char* message; // how it begins
    };
    const Refused refusals[] = {
        {"1,5", "0", "3", "1,5 is not a whole number. Nothing was sent"},
        {"500", "0x10", "3", "0x10 is not a whole number. Nothing was sent"},
        {"40000", "0", "3", "40000 lies outside the range -32768 to 32767"},
        {"500", "0", "70000", "70000 lies outside the range 0 to 65535"},
    };
    for (const Refused& row : refusals) {
        SCOPED_TRACE(std::string(row.amplitude) + " / " + row.offset + " / " + row.count);
        typeInto(*form->txtAmp, QString::fromLatin1(row.amplitude));
        typeInto(*form->txtOffset, QString::fromLatin1(row.offset));
        typeInto(*form->txtCount, QString::fromLatin1(row.count));
        test.messages.shown.clear();
        drive.clearAccessLog();
        QTest::mouseClick(form->buttonStart, Qt::LeftButton);
        EXPECT_TRUE(refusedWithOneMessage(QString::fromLatin1(row.message)));
        EXPECT_EQ(std::int16_t(value(kGenerator, 7)), 500) << "the amplitude sent before stays";
    }
}

} // namespace
} // namespace qoma::guitest
