// The flexible IO window's logic against the simulated servo drive: the rows
// its load builds and where, the poll, forcing digital and analogue IO with
// the drive's force words as a table, the close question, and the faults it
// mends (rows of words the drive lacks, the last row's bottom kept from an
// earlier build, a poll nested in a poll, a force word a failed read left
// stale).
#include "io/IoDriveFixture.h"
#include "io/IoFlexLogic.h"
#include "support/ManualPollTimer.h"
#include "support/RecordingProgress.h"

#include "core/services/MessageService.h"

#include <optional>

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace std::chrono_literals;

class IoFlexTest : public ::testing::Test, public IoDriveFixture {
protected:
    IoFlexLogic& load()
    {
        window.activeFormName = [this] { return active; };
        window.Form_Load();
        timer.setInterval(300);
        timer.start();
        return window;
    }
    void poll() { window.TimerIOflex_Timer(); }
    // Another child window is active for one poll, then this one again: the
    // next poll re-reads the force state.
    void reactivate()
    {
        active = QStringLiteral("frmParameter");
        poll();
        active = QStringLiteral("frmIOflex");
        poll();
    }
    const DigRow& dig(int row) const { return window.state().digRows.at(static_cast<std::size_t>(row - 1)); }
    const AnaRow& ana(int row) const { return window.state().anaRows.at(static_cast<std::size_t>(row - 1)); }
    QString forcedCaption() const { return test.state.str(2127) + test.state.str(3593); }

    QString active = QStringLiteral("frmIOflex");
    ManualPollTimer timer;
    IoFlexLogic window{test.state, list, timer, forcing};
};

TEST_F(IoFlexTest, LoadBuildsOneRowPerReportedIoWithPinNamesAndForceOptions)
{
    load();
    const auto& rows = window.state().digRows;
    ASSERT_EQ(rows.size(), 7u); // inputs 0, 1, 2, 3, 9; outputs 0, 1
    QStringList names;
    for (const DigRow& r : rows) names << r.name;
    EXPECT_EQ(names, QStringList({"LIO1", "LIO2", "LI3", "LIO4", "XLI2", "LIO1", "LIO2"}));
    EXPECT_EQ(dig(1).top, 975);
    EXPECT_EQ(dig(5).top, 975 + 4 * 320);
    EXPECT_EQ(dig(6).top, 975 + 5 * 320 + 300); // the outputs 300 lower
    EXPECT_EQ(window.mlLastDigBottom(), dig(7).top + 320);
    // Input 9 and output 1 may not be forced.
    EXPECT_TRUE(dig(1).optionsVisible);
    EXPECT_FALSE(dig(5).optionsVisible);
    EXPECT_TRUE(dig(6).optionsVisible);
    EXPECT_FALSE(dig(7).optionsVisible);
    for (const DigRow& r : rows) EXPECT_EQ(r.option, DigForce::Off);
    // The function texts come from the function parameters.
    EXPECT_EQ(dig(3).function, QStringLiteral("Halt"));
    EXPECT_EQ(dig(4).function, QStringLiteral("---"));
    ASSERT_EQ(window.state().anaRows.size(), 2u);
    EXPECT_EQ(ana(1).name, QStringLiteral("ANA1"));
    EXPECT_EQ(ana(2).top, window.mlLastDigBottom() + 975 + 380);
    EXPECT_EQ(ana(1).actualUnit, QStringLiteral("mV"));
}

struct LayoutRow {
    const char* name;
    std::uint32_t inputs, outputs;
    std::vector<int> tops;
    int lastBottom;
};

class LayoutTest : public IoFlexTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(LayoutTest, RowsStandUnderTheHeaderAndOutputsFollowAGap)
{
    const LayoutRow& row = GetParam();
    hold("IO_DINAVAIL", row.inputs);
    hold("IO_DOUTAVAIL", row.outputs);
    load();
    std::vector<int> tops;
    for (const DigRow& r : window.state().digRows) tops.push_back(r.top);
    EXPECT_EQ(tops, row.tops);
    EXPECT_EQ(window.mlLastDigBottom(), row.lastBottom);
    EXPECT_EQ(window.state().anaHeaderTop, row.lastBottom);
}

INSTANTIATE_TEST_SUITE_P(
    Words, LayoutTest,
    ::testing::Values(LayoutRow{"TwoAndTwo", 0x0005, 0x0003, {975, 1295, 1915, 2235}, 2555},
                      LayoutRow{"OutputAlone", 0x0000, 0x0001, {975}, 1295},
                      LayoutRow{"TopBitOnly", 0x8000, 0x0000, {975}, 1295}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IoFlexTest, TheProgressWindowCountsEveryBitAndAnalogueAttempt)
{
    RecordingProgress progress;
    window.progressWindow = [&progress]() -> ProgressSink* { return &progress; };
    bool modeDuringBuild = false;
    access.onAccess = [&](qint16, qint16) { modeDuringBuild = modeDuringBuild || test.state.gIoProgressMode; };
    load();
    EXPECT_TRUE(modeDuringBuild);
    EXPECT_FALSE(test.state.gIoProgressMode);
    EXPECT_EQ(progress.calls.mid(0, 2), QStringList({"show", "resetBar"}));
    EXPECT_EQ(progress.productCode, test.state.str(3617));
    // The text names each row as it is built, emptied first.
    EXPECT_EQ(progress.callsOf(QStringLiteral("ProgressText")),
              QStringList({"ProgressText ", "ProgressText  Dig IO  LIO1  ", "ProgressText  Dig IO  LIO2  ",
                           "ProgressText  Dig IO  LI3  ", "ProgressText  Dig IO  LIO4  ",
                           "ProgressText  Dig IO  XLI2  ", "ProgressText  Dig IO  LIO1  ",
                           "ProgressText  Dig IO  LIO2  ", "ProgressText  ANA1 Valsc1    ",
                           "ProgressText  ANA2 Valsc2    "}));
    // 16 inputs of 10, 16 outputs of 1 + 6, two analogue channels of 1 + 6;
    // the third channel ends the search without a count.
    EXPECT_EQ(progress.sum, 16 * 10 + 16 * 7 + 2 * 7);
    EXPECT_EQ(progress.callsOf(QStringLiteral("Konst1")), QStringList({"Konst1 5", "Konst1 15", "Konst1 95"}));
    EXPECT_EQ(progress.callsOf(QStringLiteral("Base")), QStringList({"Base 35", "Base 1000"}));
}

TEST_F(IoFlexTest, InputChangesShowWithinTwoPolls)
{
    load();
    poll();
    EXPECT_EQ(dig(3).signal, QStringLiteral("0"));
    digital->setInputScript({{100ms, 0x0000}, {10000ms, 0x0004}});
    now += 150ms;
    poll();
    now += 300ms;
    poll();
    EXPECT_EQ(dig(3).signal, QStringLiteral("1"));
    EXPECT_EQ(dig(1).signal, QStringLiteral("0"));
    // Output 0 reports no fault.
    EXPECT_EQ(dig(6).signal, QStringLiteral("1"));
}

struct ForceStep {
    int row;
    DigForce option;
    const char* mask;
    const char* value;
    std::uint32_t maskBits, valueBits;
    const char* signalWord;
    std::uint32_t seen;
    bool forcing;
};

// A step prints as what it does, not as its bytes.
void PrintTo(const ForceStep& step, std::ostream* out)
{
    *out << "row " << step.row << " option " << static_cast<int>(step.option) << ": " << step.mask << "="
         << step.maskBits << " " << step.value << "=" << step.valueBits;
}

class ForceTable : public IoFlexTest, public ::testing::WithParamInterface<std::vector<ForceStep>> {};

TEST_P(ForceTable, EachChoiceWritesTheWordsTheDriveThenActsOn)
{
    load();
    poll();
    for (const ForceStep& step : GetParam()) {
        SCOPED_TRACE(step.row);
        window.clickDigForce(step.row, step.option);
        EXPECT_EQ(object(step.mask), step.maskBits);
        EXPECT_EQ(object(step.value), step.valueBits);
        EXPECT_EQ(object(step.signalWord), step.seen);
        EXPECT_EQ(test.state.gNoForcing, !step.forcing);
        EXPECT_EQ(window.state().caption, step.forcing ? forcedCaption() : test.state.str(2127));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ForceTable,
    ::testing::Values(
        // Input 2 forced to 1, then to 0 (the mask stays), then off.
        std::vector<ForceStep>{{3, DigForce::High, "IO_DINFORCEMSK", "IO_DINFORCEVAL", 4, 4, "IO_DINGET", 4, true},
                               {3, DigForce::Low, "IO_DINFORCEMSK", "IO_DINFORCEVAL", 4, 0, "IO_DINGET", 0, true},
                               {3, DigForce::Off, "IO_DINFORCEMSK", "IO_DINFORCEVAL", 0, 0, "IO_DINGET", 0, false}},
        // Output 0 forced to 0 and off again; edits of two rows add up.
        std::vector<ForceStep>{{6, DigForce::Low, "IO_DOUTFORCEMSK", "IO_DOUTFORCEVAL", 1, 0, "IO_DOUTGET", 0, true},
                               {1, DigForce::High, "IO_DINFORCEMSK", "IO_DINFORCEVAL", 1, 1, "IO_DINGET", 1, true},
                               {6, DigForce::Off, "IO_DOUTFORCEMSK", "IO_DOUTFORCEVAL", 0, 0, "IO_DOUTGET", 3, true},
                               {1, DigForce::Off, "IO_DINFORCEMSK", "IO_DINFORCEVAL", 0, 0, "IO_DINGET", 0, false}}),
    [](const auto& info) {
        return std::string(info.index == 0 ? "InputHighLowThenOff" : "OutputLowWithAnInputThenBothOff");
    });

TEST_F(IoFlexTest, TheValueWordGoesBeforeTheMaskWord)
{
    load();
    drive.clearAccessLog();
    window.clickDigForce(3, DigForce::High);
    const auto value = address("IO_DINFORCEVAL");
    const auto mask = address("IO_DINFORCEMSK");
    std::vector<std::pair<int, int>> order;
    for (const auto& r : drive.accessLog())
        if (r.kind == sim::AccessKind::Write) order.emplace_back(r.index, r.subindex);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], std::make_pair(int(value.index), int(value.subindex)));
    EXPECT_EQ(order[1], std::make_pair(int(mask.index), int(mask.subindex)));
}

TEST_F(IoFlexTest, AnUnforceableRowChangesNoWord)
{
    load();
    drive.clearAccessLog();
    window.clickDigForce(5, DigForce::High);
    EXPECT_EQ(object("IO_DINFORCEMSK"), 0u);
    EXPECT_EQ(dig(5).option, DigForce::Off);
}

TEST_F(IoFlexTest, AnalogueValuesShowAndForcingTakesTheSetValue)
{
    load();
    poll();
    EXPECT_EQ(ana(2).actual, QString::number(sim::AnalogueChannels::kSteadyLevel));
    window.enterSetValue(2, QStringLiteral("-1234"));
    EXPECT_EQ(static_cast<std::int32_t>(object("ANALOG_FORCEVAL2")), -1234);
    EXPECT_EQ(object("ANALOG_FORCEACT2"), 0u);
    window.clickAnaForce(2, AnaForce::On);
    EXPECT_EQ(object("ANALOG_FORCEACT2"), 1u);
    EXPECT_EQ(ana(2).actual, QStringLiteral("-1234"));
    EXPECT_FALSE(test.state.gNoForcing);
    // A text that is no whole number within the object's limits sends nothing
    // and says so.
    const auto before = writesTo("ANALOG_FORCEVAL2").size();
    for (const char* refused : {"abc", "1.5", "12abc", "99999"}) {
        test.messages.shown.clear();
        window.enterSetValue(2, QString::fromLatin1(refused));
        EXPECT_EQ(writesTo("ANALOG_FORCEVAL2").size(), before) << refused;
        EXPECT_EQ(test.messages.shown.size(), 1u) << refused;
    }
    EXPECT_EQ(static_cast<std::int32_t>(object("ANALOG_FORCEVAL2")), -1234);
    window.clickAnaForce(2, AnaForce::Off);
    EXPECT_EQ(object("ANALOG_FORCEACT2"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
}

TEST_F(IoFlexTest, ReactivatedWindowShowsForcingMadeElsewhere)
{
    load();
    poll();
    // Input 0 and input 3 forced meanwhile, from elsewhere.
    setObject("IO_DINFORCEVAL", 0x0001);
    setObject("IO_DINFORCEMSK", 0x0009);
    poll();
    EXPECT_EQ(dig(1).option, DigForce::Off);
    reactivate();
    // Both rows show it, also the one after the first that changed: one
    // poll at a time, the nested poll of the first row's event runs not.
    EXPECT_EQ(dig(1).option, DigForce::High);
    EXPECT_EQ(dig(4).option, DigForce::Low);
    EXPECT_EQ(object("IO_DINFORCEMSK"), 0x0009u);
    EXPECT_FALSE(test.state.gNoForcing);
}

TEST_F(IoFlexTest, CloseQuestionWithForcedSignals)
{
    load();
    poll();
    window.clickDigForce(3, DigForce::High);
    ASSERT_FALSE(test.state.gNoForcing);
    test.messages.answers = {answer::kCancel};
    EXPECT_TRUE(window.Form_QueryUnload(true));
    EXPECT_TRUE(window.state().visible);
    EXPECT_EQ(object("IO_DINFORCEMSK"), 4u);
    test.messages.answers = {answer::kOk};
    EXPECT_TRUE(window.Form_QueryUnload(false));
    EXPECT_FALSE(window.state().visible);
    EXPECT_EQ(object("IO_DINFORCEMSK"), 0u);
    EXPECT_EQ(object("IO_DINFORCEVAL"), 0u);
    ASSERT_EQ(test.messages.shown.size(), 2u);
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(3595));
    // Nothing forced: the user's close hides, the program's unloads.
    EXPECT_TRUE(window.Form_QueryUnload(true));
    EXPECT_FALSE(window.Form_QueryUnload(false));
}

TEST_F(IoFlexTest, ForcingResetClearsEveryForcedRowInTheDrive)
{
    load();
    poll();
    window.clickDigForce(1, DigForce::High);
    window.clickDigForce(6, DigForce::Low);
    window.clickAnaForce(1, AnaForce::On);
    window.forcenReset();
    window.updateForcingIO();
    EXPECT_EQ(object("IO_DINFORCEMSK"), 0u);
    EXPECT_EQ(object("IO_DOUTFORCEMSK"), 0u);
    EXPECT_EQ(object("ANALOG_FORCEACT1"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
}

TEST_F(IoFlexTest, TheForcingFlagFollowsTheRowsWhileNoChildWindowIsActive)
{
    load();
    poll();
    // A message box is the active window: the poll reads nothing, yet the
    // flag and the caption follow every choice and the reset.
    active.clear();
    window.clickDigForce(6, DigForce::High);
    EXPECT_EQ(object("IO_DOUTFORCEMSK"), 1u);
    EXPECT_FALSE(test.state.gNoForcing);
    EXPECT_EQ(window.state().caption, forcedCaption());
    window.forcenReset();
    window.updateForcingIO();
    EXPECT_EQ(object("IO_DOUTFORCEMSK"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
    EXPECT_EQ(window.state().caption, test.state.str(2127));
}

// Each new row's off option is chosen as it is loaded, and its off event
// takes the IO's forcing back in the drive: after the build every row shows
// off, and so does the drive for every IO that may be forced (a bit the
// drive does not let force stays as it stands). An analogue channel the
// drive holds switched on is switched off; one read as off is not written.
TEST_F(IoFlexTest, BuildingTakesBackTheForcingOfEveryForceableRow)
{
    // Rows: inputs 0, 1, 2, 3, 9 (1 to 5), outputs 0, 1 (6, 7); inputs 0 to 3
    // and output 0 may be forced.
    struct Row {
        const char* name;
        std::uint32_t inMask, inValue, outMask, outValue, forceOn1;
    };
    const Row rows[] = {
        {"nothing", 0, 0, 0, 0, 0},
        {"output 0 to 1", 0, 0, 1, 1, 0},
        {"input 1 to 1, input 3 to 0", 0x000A, 0x0002, 0, 0, 0},
        {"unforceable bits", 0x0200, 0x0201, 0x0002, 0x0002, 0},
        {"channel 1", 0, 0, 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setObject("IO_DINFORCEVAL", r.inValue);
        setObject("IO_DINFORCEMSK", r.inMask);
        setObject("IO_DOUTFORCEVAL", r.outValue);
        setObject("IO_DOUTFORCEMSK", r.outMask);
        setObject("ANALOG_FORCEACT1", r.forceOn1);
        // As the connect left the flag: forcing found in the drive.
        test.state.gNoForcing = false;
        timer.stop();
        drive.clearAccessLog();
        IoFlexLogic built(test.state, list, timer, forcing);
        built.activeFormName = [this] { return active; };
        built.Form_Load();
        ASSERT_EQ(built.state().digRows.size(), 7u);
        for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(built.state().digRows[k].option, DigForce::Off) << k + 1;
        ASSERT_EQ(built.state().anaRows.size(), 2u);
        for (const AnaRow& a : built.state().anaRows) EXPECT_EQ(a.option, AnaForce::Off) << a.name.toStdString();
        EXPECT_EQ(object("IO_DINFORCEMSK"), r.inMask & ~0x000Fu);
        EXPECT_EQ(object("IO_DINFORCEVAL"), r.inValue & ~0x000Fu);
        EXPECT_EQ(object("IO_DOUTFORCEMSK"), r.outMask & ~0x0001u);
        EXPECT_EQ(object("IO_DOUTFORCEVAL"), r.outValue & ~0x0001u);
        EXPECT_EQ(object("ANALOG_FORCEACT1"), 0u);
        EXPECT_EQ(writesTo("ANALOG_FORCEACT1"), r.forceOn1 ? std::vector<std::uint32_t>{0} : std::vector<std::uint32_t>{});
        EXPECT_TRUE(writesTo("ANALOG_FORCEACT2").empty());
        // The flag follows the rows; the design caption stays until the first poll.
        EXPECT_TRUE(test.state.gNoForcing);
        EXPECT_EQ(built.state().caption, QStringLiteral("flexible IO"));
        timer.setInterval(300);
        timer.start();
        built.TimerIOflex_Timer();
        EXPECT_TRUE(test.state.gNoForcing);
        EXPECT_EQ(built.state().caption, test.state.str(2127));
        built.Form_Unload();
    }
}

// The off events run as the rows are built, inputs then outputs: each row
// that may be forced sends the four force words (each direction's value
// word before its mask word) with its bits cleared in the words as the drive
// last answered them; a row that may not be forced sends nothing.
TEST_F(IoFlexTest, TheBuildsOffEventsSendTheForceWordsRowByRow)
{
    // Inputs 0 and 1 forced to 1 (bit 9 set but not forceable), output 0 to 0.
    setObject("IO_DINFORCEVAL", 0x0003);
    setObject("IO_DINFORCEMSK", 0x0203);
    setObject("IO_DOUTFORCEVAL", 0x0000);
    setObject("IO_DOUTFORCEMSK", 0x0001);
    drive.clearAccessLog();
    load();
    const char* const words[] = {"IO_DINFORCEVAL", "IO_DINFORCEMSK", "IO_DOUTFORCEVAL", "IO_DOUTFORCEMSK"};
    std::vector<std::pair<std::string, std::uint32_t>> sent;
    for (const auto& record : drive.accessLog()) {
        if (record.kind != sim::AccessKind::Write) continue;
        std::string name = std::to_string(record.index) + '.' + std::to_string(record.subindex);
        for (const char* word : words)
            if (address(word).index == record.index && address(word).subindex == record.subindex) name = word;
        sent.emplace_back(name, record.value);
    }
    const auto row = [](std::uint32_t inValue, std::uint32_t inMask, std::uint32_t outValue, std::uint32_t outMask) {
        return std::vector<std::pair<std::string, std::uint32_t>>{
            {"IO_DINFORCEVAL", inValue}, {"IO_DINFORCEMSK", inMask}, {"IO_DOUTFORCEVAL", outValue}, {"IO_DOUTFORCEMSK", outMask}};
    };
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    for (const auto& part : {row(0x0002, 0x0202, 0, 1),   // input 0
                             row(0x0000, 0x0200, 0, 1),   // input 1
                             row(0x0000, 0x0200, 0, 1),   // input 2
                             row(0x0000, 0x0200, 0, 1),   // input 3 (input 9 sends nothing)
                             row(0x0000, 0x0200, 0, 0)})  // output 0 (output 1 sends nothing)
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(sent, expected);
}

// A force word whose read failed at the build holds no value of this drive
// (here bits an earlier read left): a row's event reads it again before it
// changes it, and while it cannot be read its direction is not changed and
// the word not sent, so the stale bits never reach the drive. The other
// direction is taken back as ever.
TEST_F(IoFlexTest, AForceWordTheBuildCouldNotReadIsNeverSentStale)
{
    struct Row {
        const char* name;
        int unansweredReads;
        std::vector<std::uint32_t> maskWrites;
        std::uint32_t inputsForcedAfter;
    };
    const Row rows[] = {
        // Answered when read again for the first row: taken back as ever.
        {"answers the second read", 1, {0x0004, 0x0004, 0x0000, 0x0000, 0x0000}, 0x0000},
        // Never answered: the drive keeps its input forcing.
        {"never answers", 1000, {}, 0x0004},
    };
    const sim::op::Address mask = address("IO_DINFORCEMSK");
    parameter* maskWord = list.getParameterByName(QStringLiteral("IO_DINFORCEMSK"));
    ASSERT_NE(maskWord, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Input 2 and output 0 forced to 1.
        setObject("IO_DINFORCEVAL", 0x0004);
        setObject("IO_DINFORCEMSK", 0x0004);
        setObject("IO_DOUTFORCEVAL", 0x0001);
        setObject("IO_DOUTFORCEMSK", 0x0001);
        maskWord->wertGeraet = maskWord->wertUser = 0x0300;
        int unanswered = r.unansweredReads;
        access.unansweredRead = [&](qint16 index, qint16 subindex) {
            return index == mask.index && subindex == mask.subindex && unanswered-- > 0;
        };
        drive.clearAccessLog();
        IoFlexLogic built(test.state, list, timer, forcing);
        built.activeFormName = [this] { return active; };
        built.Form_Load();
        EXPECT_EQ(writesTo("IO_DINFORCEMSK"), r.maskWrites);
        EXPECT_EQ(object("IO_DINFORCEMSK"), r.inputsForcedAfter);
        EXPECT_EQ(object("IO_DINFORCEVAL"), r.inputsForcedAfter);
        EXPECT_EQ(object("IO_DOUTFORCEMSK"), 0u);
        EXPECT_EQ(object("IO_DOUTFORCEVAL"), 0u);
        for (const DigRow& row : built.state().digRows) EXPECT_EQ(row.option, DigForce::Off) << row.name.toStdString();
        access.unansweredRead = nullptr;
        built.Form_Unload();
    }
}

// A lost link (or a connect to another drive) unloads the window from
// inside one of its reads while a handler runs. From then on nothing is read
// or sent: not by a force event the handler still raises (here the poll's
// re-read, unloaded in the read of a force value word, and the reset,
// unloaded in the read of an analogue value), nor by the rows after it. The
// window's parts go once the handler has returned.
TEST_F(IoFlexTest, AForceEventAfterAnUnloadReadsAndSendsNothing)
{
    struct Row {
        const char* name;
        const char* trapped; // the read in which the window is unloaded
        int trappedRead;     // which read of it, from 1
        bool reset;          // the reset; else a poll that re-reads the forcing
    };
    const Row rows[] = {
        {"re-read poll", "IO_DINFORCEVAL", 2, false},
        {"reset", "ANALOG_VALSC1", 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        load();
        poll();
        window.clickDigForce(6, DigForce::Low);
        window.clickAnaForce(1, AnaForce::On);
        window.clickAnaForce(2, AnaForce::On);
        // Input 0 forced to 1 from elsewhere: the re-read selects its 1 option.
        setObject("IO_DINFORCEVAL", 0x0001);
        setObject("IO_DINFORCEMSK", 0x0001);
        const sim::op::Address trapped = address(r.trapped);
        int reads = 0;
        std::optional<std::size_t> logAtUnload;
        access.unansweredRead = [&](qint16 index, qint16 subindex) {
            if (logAtUnload || index != trapped.index || subindex != trapped.subindex || ++reads < r.trappedRead)
                return false;
            window.Form_Unload();
            logAtUnload = drive.accessLog().size();
            return true;
        };
        if (r.reset) {
            // Hidden (as at the program's end): its sends poll not.
            timer.stop();
            window.forcenReset();
        } else {
            active = QStringLiteral("frmParameter");
            poll();
            drive.clearAccessLog();
            active = QStringLiteral("frmIOflex");
            poll();
        }
        access.unansweredRead = nullptr;
        ASSERT_TRUE(logAtUnload);
        EXPECT_EQ(drive.accessLog().size(), *logAtUnload);
        for (std::size_t k = *logAtUnload; k < drive.accessLog().size(); ++k)
            ADD_FAILURE() << (drive.accessLog()[k].kind == sim::AccessKind::Write ? "write " : "read ")
                          << drive.accessLog()[k].index << '.' << drive.accessLog()[k].subindex;
        EXPECT_FALSE(window.running());
        EXPECT_TRUE(window.state().digRows.empty());
        EXPECT_FALSE(window.state().loaded);
    }
}

TEST_F(IoFlexTest, AReopenedWindowTakesBackTheForcingItsLastBuildLeft)
{
    load();
    poll();
    window.clickDigForce(6, DigForce::High);
    ASSERT_EQ(object("IO_DOUTFORCEMSK"), 1u);
    ASSERT_FALSE(test.state.gNoForcing);
    // Unloaded by the program with the forcing left in the drive, then
    // built again (its timer still running: no poll runs inside the build).
    window.Form_Unload();
    load();
    ASSERT_EQ(window.state().digRows.size(), 7u);
    EXPECT_EQ(dig(6).option, DigForce::Off);
    EXPECT_EQ(object("IO_DOUTFORCEMSK"), 0u);
    EXPECT_EQ(object("IO_DOUTFORCEVAL"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
    EXPECT_EQ(window.state().caption, QStringLiteral("flexible IO"));
}

TEST_F(IoFlexTest, RowsOfWordsTheDriveLacksAreLeftOut)
{
    forget("IO_DINGET");
    forget("IO_DOUTFORCECNF");
    load();
    poll();
    // No input row without the input signal word; outputs without their
    // force configuration word show no options.
    ASSERT_EQ(window.state().digRows.size(), 2u);
    EXPECT_FALSE(dig(1).optionsVisible);
    EXPECT_FALSE(dig(2).optionsVisible);
    window.clickDigForce(1, DigForce::High);
    EXPECT_EQ(object("IO_DOUTFORCEMSK"), 0u);
}

TEST_F(IoFlexTest, ABuildWithoutDigitalRowsStartsTheAnalogueBlockAtTheTop)
{
    load();
    ASSERT_GT(window.mlLastDigBottom(), 0);
    window.Form_Unload();
    hold("IO_DINAVAIL", 0);
    hold("IO_DOUTAVAIL", 0);
    load();
    EXPECT_TRUE(window.state().digRows.empty());
    EXPECT_EQ(window.state().anaHeaderTop, 0);
    EXPECT_EQ(ana(1).top, 975);
    // Two rows and one empty row below the header; the window's outer
    // height of at least the warning's bottom is its form's.
    EXPECT_EQ(window.state().innerHeight, 975 + 3 * 380);
}

TEST_F(IoFlexTest, AHiddenWindowSendsWithoutPolling)
{
    load();
    timer.stop();
    drive.clearAccessLog();
    window.clickDigForce(3, DigForce::High);
    for (const auto& r : drive.accessLog()) EXPECT_EQ(r.kind, sim::AccessKind::Write);
}

} // namespace
} // namespace qoma::guitest
