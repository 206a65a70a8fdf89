// The fixed IO window's logic against the simulated drive of fixed IO (the
// stepper sample): signals and functions shown, the force words as a table,
// analogue forcing and set values, the forcing found at load, the close
// question, and the mended faults (objects the list does not name are
// neither read nor written; set values beyond 32 bits are refused).
#include "io/IoDriveFixture.h"
#include "io/IoWindowLogic.h"
#include "support/ManualPollTimer.h"

#include "core/services/MessageService.h"

#include <QSettings>

#include <algorithm>

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace std::chrono_literals;

class IoWindowTest : public ::testing::Test, public IoDriveFixture {
protected:
    IoWindowTest() : IoDriveFixture(kFixedIoSample, false) {}
    IoWindowLogic& load()
    {
        window.show();
        window.refreshIO();
        return window;
    }
    const IoWindowLogic::DigitalRow& row(int bit) const
    {
        for (const auto& r : window.state().rows)
            if (r.bit == bit) return r;
        throw std::out_of_range("no row");
    }
    QString forcedCaption() const { return test.state.str(2127) + test.state.str(3593); }

    ManualPollTimer timer{1000};
    IoWindowLogic window{test.state, list, access, timer, forcing};
};

TEST_F(IoWindowTest, SignalsShowFromTheSignalWord)
{
    digital->setInputScript({{1000ms, 0x0005}});
    load();
    EXPECT_EQ(object("IO_IOACT"), 0x0305u);
    QStringList shown;
    for (const auto& r : window.state().rows) shown << r.signal;
    EXPECT_EQ(shown, QStringList({"1", "0", "1", "0", "0", "0", "1", "1"}));
    EXPECT_TRUE(row(0).high);
    EXPECT_FALSE(row(1).high);
    EXPECT_EQ(row(0).pin, QStringLiteral("33"));
    EXPECT_EQ(row(9).pin, QStringLiteral("32"));
    EXPECT_EQ(row(8).function, QStringLiteral("NO_FAULT"));
    EXPECT_TRUE(row(3).forceable);
    EXPECT_FALSE(row(4).forceable);
    EXPECT_TRUE(window.state().channels[1].visible);
    EXPECT_EQ(window.state().channels[0].unit, QStringLiteral("mV"));
}

struct FunctionRow {
    std::uint32_t control;
    const char* row0;
    const char* row2;
};

void PrintTo(const FunctionRow& row, std::ostream* out)
{
    *out << "active control " << row.control;
}

class FixedFunctionTest : public IoWindowTest, public ::testing::WithParamInterface<FunctionRow> {};

TEST_P(FixedFunctionTest, InputFunctionsFollowTheActiveControl)
{
    hold("DEVICE_ACTIVEDEVCTRL", GetParam().control);
    load();
    EXPECT_EQ(row(0).function, QString::fromLatin1(GetParam().row0));
    EXPECT_EQ(row(2).function, QString::fromLatin1(GetParam().row2));
}

INSTANTIATE_TEST_SUITE_P(Controls, FixedFunctionTest,
                         ::testing::Values(FunctionRow{0, "", ""}, FunctionRow{1, "---", "ENABLE"},
                                           FunctionRow{5, "REF", "LIMP,CAP1"}),
                         [](const auto& info) { return "ActiveControl" + std::to_string(info.param.control); });

struct FixedForceStep {
    int bit;
    DigForce option;
    std::uint32_t value, mask;
    std::uint32_t signalBit; // as the drive then reports it
    bool forcing;
};

void PrintTo(const FixedForceStep& step, std::ostream* out)
{
    *out << "bit " << step.bit << " option " << static_cast<int>(step.option);
}

class FixedForceTable : public IoWindowTest, public ::testing::WithParamInterface<std::vector<FixedForceStep>> {};

TEST_P(FixedForceTable, ClicksWriteBothWordsAndTheDriveFollows)
{
    load();
    for (const FixedForceStep& step : GetParam()) {
        SCOPED_TRACE(step.bit);
        window.clickForce(step.bit, step.option);
        EXPECT_EQ(object("IO_IOFORCEVAL"), step.value);
        EXPECT_EQ(object("IO_IOFORCEMASK"), step.mask);
        EXPECT_EQ((object("IO_IOACT") >> step.bit) & 1U, step.signalBit);
        EXPECT_EQ(row(step.bit).signal, step.signalBit ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(test.state.gNoForcing, !step.forcing);
        EXPECT_EQ(window.state().caption, step.forcing ? forcedCaption() : test.state.str(2127));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FixedForceTable,
    ::testing::Values(
        // Force 1 on row 2, then off: the value bit stays.
        std::vector<FixedForceStep>{{2, DigForce::High, 4, 4, 1, true}, {2, DigForce::Off, 4, 0, 0, false}},
        // Force 0 on output row 8 (it reports no fault: 1 unforced).
        std::vector<FixedForceStep>{{8, DigForce::Low, 0, 256, 0, true}, {8, DigForce::Off, 0, 0, 1, false}}),
    [](const auto& info) { return std::string(info.index == 0 ? "Row2HighThenOff" : "OutputRow8LowThenOff"); });

TEST_F(IoWindowTest, AnUnforceableRowWritesNothing)
{
    load();
    drive.clearAccessLog();
    window.clickForce(4, DigForce::High);
    EXPECT_TRUE(writesTo("IO_IOFORCEMASK").empty());
}

struct SetValueRow {
    const char* text;
    bool written;
    std::int32_t value;
};

void PrintTo(const SetValueRow& row, std::ostream* out)
{
    *out << '"' << row.text << '"';
}

class FixedSetValueTest : public IoWindowTest, public ::testing::WithParamInterface<SetValueRow> {};

// A typed set value passes the check of typed values: the number the text
// begins with, rounded to a whole one (none is 0), is written when the
// object's 16 bits hold it, also beyond the limits of its description
// (-10000..10000: the drive answers for those); any other value is refused
// with a message naming it, and nothing is written.
TEST_P(FixedSetValueTest, EnterWritesTheLeadingNumberItsTypeHoldsOrRefusesIt)
{
    load();
    test.messages.shown.clear();
    window.editSetValue(0, QString::fromLatin1(GetParam().text));
    window.enterSetValue(0);
    const auto written = writesTo("ANALOG_FORCEVAL1");
    if (!GetParam().written) {
        EXPECT_TRUE(written.empty());
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("Nothing was sent")))
            << test.messages.shown[0].text.toStdString();
        return;
    }
    EXPECT_TRUE(test.messages.shown.empty());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(written[0]), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, FixedSetValueTest,
                         ::testing::Values(SetValueRow{"-250", true, -250}, SetValueRow{"10000", true, 10000},
                                           SetValueRow{"12.5", true, 12}, SetValueRow{"7mV", true, 7},
                                           SetValueRow{"", true, 0}, SetValueRow{"10001", true, 10001},
                                           SetValueRow{"5e9", false, 0}, SetValueRow{"32768", false, 0}),
                         // In parentheses: the commas of its table would split the macro's arguments.
                         ([](const auto& info) {
                             static const char* const names[] = {"Negative",       "AtTheLimit",   "HalfToEven",
                                                                 "UnitAfterTheNumber", "Empty", "BeyondTheLimit",
                                                                 "Exponent", "BeyondSixteenBits"};
                             return std::string(names[info.index]);
                         }));

TEST_F(IoWindowTest, SwitchingAChannelOnSendsItsSetValueAndTheDriveReportsIt)
{
    load();
    window.editSetValue(1, QStringLiteral("-750"));
    window.clickAnalogueForce(1, AnaForce::On);
    EXPECT_EQ(object("ANALOG_FORCEACT2"), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(object("ANALOG_FORCEVAL2")), -750);
    window.refreshIO();
    EXPECT_EQ(window.state().channels[1].actual, QStringLiteral("-750"));
    EXPECT_FALSE(test.state.gNoForcing);
}

// The forcing found at load is shown, and each option it selects writes its
// words back as a click does: the same words once per forced row, the
// channel switched on with its set value. A force word or set value the load
// could not read is not written back (it counts as 0 and would turn a signal
// forced to 1 into one forced to 0): the options then only show.
TEST_F(IoWindowTest, ForcingFoundAtLoadIsShownAndWrittenBackUnlessAReadFailed)
{
    using Writes = std::vector<std::uint32_t>;
    struct Row {
        const char* name;
        const char* unanswered; // the one read the drive leaves unanswered
        Writes value, mask, switch2, setValue2;
        DigForce row1;
        std::uint32_t valueAfter;
        std::uint32_t setValueAfter;
    };
    const Row rows[] = {
        {"all read", nullptr, {2}, {2}, {1}, {300}, DigForce::High, 2, 300},
        {"value word unanswered", "IO_IOFORCEVAL", {}, {}, {1}, {300}, DigForce::Low, 2, 300},
        {"set value unanswered", "ANALOG_FORCEVAL2", {2}, {2}, {}, {}, DigForce::High, 2, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setObject("IO_IOFORCEVAL", 2);
        setObject("IO_IOFORCEMASK", 2);
        setObject("ANALOG_FORCEVAL2", 300);
        setObject("ANALOG_FORCEACT2", 1);
        access.unansweredRead = [&](qint16 index, qint16 subindex) {
            if (!r.unanswered) return false;
            const auto a = address(r.unanswered);
            return index == a.index && subindex == a.subindex;
        };
        drive.clearAccessLog();
        test.messages.shown.clear();
        IoWindowLogic loaded(test.state, list, access, timer, forcing);
        loaded.Form_Load();
        access.unansweredRead = nullptr;
        EXPECT_TRUE(test.messages.shown.empty());
        const auto& row1 = *std::find_if(loaded.state().rows.begin(), loaded.state().rows.end(),
                                         [](const auto& row) { return row.bit == 1; });
        EXPECT_EQ(row1.option, r.row1);
        EXPECT_EQ(loaded.state().channels[1].option, AnaForce::On);
        EXPECT_EQ(writesTo("IO_IOFORCEVAL"), r.value);
        EXPECT_EQ(writesTo("IO_IOFORCEMASK"), r.mask);
        EXPECT_EQ(writesTo("ANALOG_FORCEACT2"), r.switch2);
        EXPECT_EQ(writesTo("ANALOG_FORCEVAL2"), r.setValue2);
        EXPECT_EQ(object("IO_IOFORCEVAL"), r.valueAfter);
        EXPECT_EQ(object("ANALOG_FORCEVAL2"), r.setValueAfter);
        EXPECT_TRUE(writesTo("ANALOG_FORCEACT1").empty());
        EXPECT_EQ(loaded.state().caption, forcedCaption());
        EXPECT_FALSE(test.state.gNoForcing);
    }
}

TEST_F(IoWindowTest, CloseQuestionWithForcingActive)
{
    load();
    EXPECT_FALSE(window.Form_QueryUnload());
    window.clickForce(3, DigForce::Low);
    test.messages.answers = {answer::kCancel};
    EXPECT_TRUE(window.Form_QueryUnload());
    EXPECT_EQ(object("IO_IOFORCEMASK"), 8u);
    test.messages.answers = {answer::kOk};
    EXPECT_FALSE(window.Form_QueryUnload());
    EXPECT_EQ(object("IO_IOFORCEMASK"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
}

TEST_F(IoWindowTest, ObjectsTheListDoesNotNameAreNeitherReadNorWritten)
{
    forget("IO_IOFORCEMASK");
    forget("ANALOG_VALSC2");
    load();
    EXPECT_FALSE(window.state().channels[1].visible);
    EXPECT_TRUE(window.state().channels[0].visible);
    drive.clearAccessLog();
    window.clickForce(2, DigForce::High);
    window.clickAnalogueForce(1, AnaForce::On);
    for (const auto& r : drive.accessLog()) {
        if (r.kind == sim::AccessKind::Write) {
            EXPECT_EQ(r.index * 256 + r.subindex, 42 * 256 + 8) << r.subindex;
        }
    }
    forget("ANALOG_VALSC1");
    window.Form_Load();
    EXPECT_FALSE(window.state().analogueFrameVisible);
}

TEST_F(IoWindowTest, PositionIsKeptUnlessMinimised)
{
    load();
    window.Form_Unload(false, 120, 340);
    window.Form_Load();
    EXPECT_EQ(window.state().left, 120);
    EXPECT_EQ(window.state().top, 340);
    window.Form_Unload(true, 5, 6);
    window.Form_Load();
    EXPECT_EQ(window.state().left, 120);
}

} // namespace
} // namespace qoma::guitest
