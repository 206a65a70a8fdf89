// The drive's error memory read through its parameters, against the
// simulated drive: the history sorted by its position texts ("last fault"
// first, "last fault - 10" before "last fault - 2") for a memory of 0, 1, 3
// and the most entries, the current fault and warning words with their texts and
// colours, the running time read unsigned, the cheap poll while nothing
// changed, clearing, and one refresh at a time.
#include "DiagnosticsFixture.h"
#include "core/ErrorTexts.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <algorithm>

namespace qoma::guitest {
namespace {

using namespace gui;
using Logic = FehlerspeicherLogic;

QString hex(std::uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}

// The history rows the window shows for entries (oldest first): the entry k
// places before the most recent one is "last fault - k", and the rows stand
// in the order of the position texts' characters (written out, not sorted).
QList<Logic::HistoryRow> expectedRows(const AppState& state, const std::vector<sim::FaultEntry>& entries)
{
    const auto row = [&](std::size_t k) {
        const sim::FaultEntry& e = entries[entries.size() - 1 - k];
        const QString position = k == 0 ? QStringLiteral("last fault") : QStringLiteral("last fault - %1").arg(k);
        const QString status = Fehlerspeicher::SekundenInZeit(hex(e.time, 8)) + u'-' + hex(e.qualifier, 8) + u'-' +
                               QString::number(e.faultClass);
        return Logic::HistoryRow{position, Util::getErrorText(state, hex(e.number, 4)), status};
    };
    // Of twenty: 0, 1, 10 to 19, then 2 to 9.
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < entries.size() && k < 2; ++k) order.push_back(k);
    for (std::size_t k = 10; k < entries.size(); ++k) order.push_back(k);
    for (std::size_t k = 2; k < entries.size() && k < 10; ++k) order.push_back(k);
    QList<Logic::HistoryRow> rows;
    for (const std::size_t k : order) rows.append(row(k));
    if (rows.isEmpty()) rows.append(Logic::HistoryRow{});
    return rows;
}

class HistoryOfSize : public DiagnosticsFixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HistoryOfSize, IsShownInTheOrderOfItsPositionTextsWithTheRecordedValuesOfThePick)
{
    const auto history = sim::ErrorMemory::sampleHistory(GetParam());
    connectDrive(kServoDrive, history);
    window.mnuFktFehlerspeicher_Click();
    ASSERT_TRUE(window.state().visible);
    EXPECT_EQ(window.state().history, expectedRows(test.state, history));
    EXPECT_EQ(window.state().selectedRow, 1);
    EXPECT_FALSE(window.state().recordedVisible);
    ASSERT_NE(window.gShownErrList(), nullptr);
    EXPECT_EQ(window.gShownErrList()->FehlerListe.size(), qsizetype(history.size()));
    EXPECT_TRUE(test.messages.shown.empty());

    // The pick shows the values recorded with that fault, in the drive's units.
    const int row = history.size() >= 2 ? 2 : 1;
    window.flxHistory_Click(row);
    EXPECT_TRUE(window.state().recordedVisible);
    if (history.empty()) {
        EXPECT_EQ(window.state().recorded, QList<Logic::RecordedRow>{Logic::RecordedRow{}});
        return;
    }
    const sim::FaultEntry& picked = history[history.size() - static_cast<std::size_t>(row)];
    ASSERT_EQ(window.state().recorded.size(), 7);
    const parameter* voltage = list.getParameterByName(QStringLiteral("ERRMEM_ERRUZ"));
    ASSERT_NE(voltage, nullptr);
    const Logic::RecordedRow expectedVoltage{voltage->ShortName, QStringLiteral("DC bus voltage at the fault"),
                                             QString::number(picked.recorded[6] / 10.0, 'f', 1), QStringLiteral("V")};
    EXPECT_EQ(window.state().recorded[2], expectedVoltage);
    EXPECT_EQ(window.state().recorded[0].value, QString::number(picked.recorded[0]));
}

INSTANTIATE_TEST_SUITE_P(Entries, HistoryOfSize,
                         ::testing::Values(std::size_t(0), std::size_t(1), std::size_t(3), sim::ErrorMemory::kCapacity),
                         [](const auto& info) { return "Faults" + std::to_string(info.param); });

class ErrorMemoryTest : public DiagnosticsFixture {};

TEST_F(ErrorMemoryTest, RunningTimeTexts)
{
    struct Row {
        const char* value;
        const char* text;
    };
    const Row rows[] = {
        {"00000000", "       0:00:00"}, {"00000E8D", "       1:02:05"}, {"00057E40", "     100:00:00"},
        {"3B9AC9FF", "  277777:46:39"}, {"80000000", "  596523:14:08"}, {"FFFFFFFF", " 1193046:28:15"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Fehlerspeicher::SekundenInZeit(QString::fromLatin1(r.value)), QString::fromLatin1(r.text)) << r.value;
}

TEST_F(ErrorMemoryTest, CurrentFaultsShowEachSetBitWithItsTextAndColour)
{
    connectDrive();
    window.mnuFktFehlerspeicher_Click();
    struct Row {
        std::uint32_t faults;
        std::uint32_t warnings;
        QList<Logic::FaultRow> shown;
    };
    const quint32 red = Logic::kRed;
    const quint32 yellow = Logic::kYellow;
    const QList<Row> rows = {
        {0, 0, {Logic::FaultRow{}}},
        {0x80000001u, 0x0008, {{"0", "Overcurrent in the power stage", red}, {"31", "Watchdog", red},
                               {"3", "Current limitation active", yellow}}},
        {0x00000020u, 0x1000, {{"5", "Following error", red}, {"12", "Speed limitation active", yellow}}},
        {0, 0x8000, {{"15", "Maintenance interval reached", yellow}}},
        // A fault and a warning of the same number are two rows.
        {0x00000004u, 0x0004, {{"2", "DC bus undervoltage", red}, {"2", "DC bus voltage low", yellow}}},
    };
    for (const Row& r : rows) {
        setWords(r.faults, r.warnings);
        ASSERT_TRUE(timer.fire());
        EXPECT_EQ(window.state().currentFaults, r.shown) << std::hex << r.faults << ' ' << r.warnings;
    }
}

TEST_F(ErrorMemoryTest, WordsTimesAndNumbersWithTheTopBitSetAreReadUnsigned)
{
    sim::FaultEntry late;
    late.number = 0x7501;
    late.faultClass = 3;
    late.time = 0xFFFFFFFFu;
    late.qualifier = 0x8000001Au;
    connectDrive(kServoDrive, {late}, 0x80000000u, 0, 0x80000000u);
    window.mnuFktFehlerspeicher_Click();
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_EQ(window.state().runningTime, QStringLiteral("  596523:14:08"));
    ASSERT_EQ(window.state().currentFaults.size(), 1);
    EXPECT_EQ(window.state().currentFaults[0].number, QStringLiteral("31"));
    ASSERT_EQ(window.state().history.size(), 1);
    EXPECT_EQ(window.state().history[0].status, QStringLiteral(" 1193046:28:15-8000001A-3"));
    ASSERT_NE(window.gShownErrList(), nullptr);
    ASSERT_EQ(window.gShownErrList()->FehlerListe.size(), 1);
    EXPECT_EQ(window.gShownErrList()->FehlerListe[0].errTimeVal, 0xFFFFFFFFu);
}

TEST_F(ErrorMemoryTest, AnUnchangedMemoryCostsFourReadsAndANewFaultAFullRead)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(2));
    window.mnuFktFehlerspeicher_Click();
    ASSERT_EQ(window.state().history.size(), 2);

    drive.clearAccessLog();
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(drive.accessLog().size(), 4u);
    EXPECT_EQ(readsOf(49, 2), 1u);

    sim::FaultEntry fresh;
    fresh.number = 0x3210;
    fresh.faultClass = 2;
    fresh.time = 43425;
    fresh.qualifier = 0x1A;
    recordFault(fresh);
    drive.clearAccessLog();
    ASSERT_TRUE(timer.fire());
    ASSERT_EQ(window.state().history.size(), 3);
    EXPECT_EQ(window.state().history[0].text, QStringLiteral("E3210: DC bus overvoltage"));
    EXPECT_EQ(window.state().history[0].status, QStringLiteral("      12:03:45-0000001A-2"));
    // Three entries and the cycle that finds no further one.
    EXPECT_EQ(readsOf(51, 1), 4u);

    // Hidden, the poll reads nothing; a window loaded again reads all.
    window.hideWindow();
    drive.clearAccessLog();
    ASSERT_TRUE(timer.fire());
    EXPECT_TRUE(drive.accessLog().empty());
    window.Form_QueryUnload(Logic::kUnloadFromCode, 0, 0, true);
    drive.clearAccessLog();
    window.mnuFktFehlerspeicher_Click();
    EXPECT_EQ(readsOf(51, 1), 4u);
    EXPECT_EQ(window.state().history.size(), 3);
}

// The reading makes two cycles more than the entry count the drive reports,
// and stops at the first fault number 0; the count is a 16-bit number, and
// so is the count of cycles: beyond 32767 the reading ends with the error
// box, and the history stays as it was (the current faults are shown).
struct CountRow {
    std::uint32_t count;
    qsizetype entries; // -1: the overflow box
};

class DriveCount : public DiagnosticsFixture, public ::testing::WithParamInterface<CountRow> {};

TEST_P(DriveCount, GivesTwoCyclesMoreAndBeyondSixteenBitsOverflows)
{
    const CountRow& r = GetParam();
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(sim::ErrorMemory::kCapacity), 0x4, 0);
    drive.locked([&](sim::ObjectDictionary& objects) {
        objects.find(sim::ErrorMemory::kAdminIndex, sim::ErrorMemory::kCountSub)->value = r.count;
    });
    window.mnuFktFehlerspeicher_Click();
    ASSERT_EQ(window.state().currentFaults.size(), 1);
    EXPECT_EQ(window.state().currentFaults[0].number, QStringLiteral("2"));
    if (r.entries < 0) {
        // The load's reading and the menu's each end with the box.
        ASSERT_EQ(test.messages.shown.size(), 2u);
        for (const auto& shown : test.messages.shown) {
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error in Fehlerspeicher FehlerspeicherLesen")))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(QStringLiteral("Overflow"))) << shown.text.toStdString();
        }
        EXPECT_EQ(window.gShownErrList(), nullptr);
        EXPECT_EQ(window.state().history, QList<Logic::HistoryRow>{Logic::HistoryRow{}});
        return;
    }
    EXPECT_TRUE(test.messages.shown.empty());
    ASSERT_NE(window.gShownErrList(), nullptr);
    ASSERT_EQ(window.gShownErrList()->FehlerListe.size(), r.entries);
    EXPECT_EQ(window.gShownErrList()->FehlerListe.last().errNumberId, r.entries);
}

INSTANTIATE_TEST_SUITE_P(Counts, DriveCount,
                         ::testing::Values(CountRow{0, 2}, CountRow{3, 5}, CountRow{17, 19}, CountRow{32765, 20},
                                           CountRow{32766, -1}, CountRow{40000, -1}),
                         [](const auto& info) { return "Count" + std::to_string(info.param.count); });

TEST_F(ErrorMemoryTest, TheButtonClearsTheMemoryOnlyOnTheSerialAndModbusRoads)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(3));
    window.mnuFktFehlerspeicher_Click();
    for (const qint16 kind : {connectionkind::kCan, connectionkind::kProfibus}) {
        test.state.gConnectionKind = kind;
        window.ClearButton_Click();
        EXPECT_EQ(drive.value(49, 4), 3u) << kind;
    }
    test.state.gConnectionKind = connectionkind::kModbus;
    window.ClearButton_Click();
    EXPECT_EQ(drive.value(49, 4), 0u);
    EXPECT_TRUE(test.messages.shown.empty());
    // No question and no re-read: the next tick shows the empty memory.
    EXPECT_EQ(window.state().history.size(), 3);
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(window.state().history, QList<Logic::HistoryRow>{Logic::HistoryRow{}});
}

TEST_F(ErrorMemoryTest, TheMenuClearsWithoutTheParameterSaysSo)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(1));
    window.mnuFktFehlerspeicherLoeschen_Click();
    EXPECT_EQ(drive.value(49, 4), 0u);
    EXPECT_TRUE(test.messages.shown.empty());

    parameter* clear = list.getParameterByName(QStringLiteral("ERRADM_DELALL"));
    ASSERT_NE(clear, nullptr);
    clear->ObjID = QStringLiteral("ERRADM_GONE");
    window.mnuFktFehlerspeicherLoeschen_Click();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Fehlerspeicher löschen mit Fehler = "));
    EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::Critical);
}

TEST_F(ErrorMemoryTest, ARebuildKeepsTheSelectedRowNumberUpToNineAndTheValuesFollowIt)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(12));
    window.mnuFktFehlerspeicher_Click();
    struct Row {
        int picked;
        std::size_t entriesAfter;
        int selectedAfter;
    };
    const Row rows[] = {{4, 13, 4}, {9, 14, 9}, {10, 15, 1}, {5, 0, 1}};
    for (const Row& r : rows) {
        window.flxHistory_Click(r.picked);
        if (r.entriesAfter == 0)
            window.mnuFktFehlerspeicherLoeschen_Click();
        else
            recordFault(sim::ErrorMemory::sampleHistory(1)[0]);
        ASSERT_TRUE(timer.fire());
        EXPECT_EQ(window.state().selectedRow, r.selectedAfter) << r.picked;
        EXPECT_EQ(window.state().history.size(), qsizetype(std::max<std::size_t>(r.entriesAfter, 1))) << r.picked;
        // The recorded values follow the row now selected.
        const qsizetype expected = r.entriesAfter == 0 ? 1 : 7;
        EXPECT_EQ(window.state().recorded.size(), expected) << r.picked;
    }
}

TEST_F(ErrorMemoryTest, ADescriptionWithoutOneRecordedValueGivesEntriesWithSix)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(2));
    parameter* recorded = list.getParameterByName(QStringLiteral("ERRMEM_ERRTCPU"));
    ASSERT_NE(recorded, nullptr);
    recorded->ObjID = QStringLiteral("ERRMEM_GONE");
    window.mnuFktFehlerspeicher_Click();
    ASSERT_NE(window.gShownErrList(), nullptr);
    ASSERT_EQ(window.gShownErrList()->FehlerListe.size(), 2);
    for (const ErrParameter& e : window.gShownErrList()->FehlerListe) EXPECT_EQ(e.errParZusLst.size(), 6);

    // Without the qualifier no entry can be read: the list ends before the first.
    parameter* qualifier = list.getParameterByName(QStringLiteral("ERRMEM_ERRQUAL"));
    ASSERT_NE(qualifier, nullptr);
    qualifier->ObjID = QStringLiteral("ERRMEM_GONE2");
    window.Form_QueryUnload(Logic::kUnloadFromCode, 0, 0, true);
    window.mnuFktFehlerspeicher_Click();
    ASSERT_NE(window.gShownErrList(), nullptr);
    EXPECT_TRUE(window.gShownErrList()->FehlerListe.isEmpty());
    EXPECT_TRUE(test.messages.shown.empty());
}

// The close box hides the window and keeps it loaded, with what it shows
// and its poll: the next opening reads only what changed. Any other close
// unloads it: no poll, and the next opening loads it again and reads the
// whole memory. Either close keeps the place unless minimised.
TEST_F(ErrorMemoryTest, TheCloseBoxHidesTheWindowAndAnUnloadFromCodeUnloadsIt)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(2));
    window.mnuFktFehlerspeicher_Click();
    ASSERT_EQ(window.state().history.size(), 2);

    EXPECT_TRUE(window.Form_QueryUnload(Logic::kUserClose, 1500, 2400, false));
    EXPECT_FALSE(window.state().visible);
    EXPECT_TRUE(window.state().loaded);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(window.state().history.size(), 2);
    drive.clearAccessLog();
    window.mnuFktFehlerspeicher_Click();
    EXPECT_EQ(readsOf(51, 1), 0u) << "an unchanged memory is not read again";
    EXPECT_EQ(window.state().history.size(), 2);

    EXPECT_FALSE(window.Form_QueryUnload(Logic::kUnloadFromCode, 9000, 9000, true));
    EXPECT_FALSE(window.state().visible);
    EXPECT_FALSE(window.state().loaded);
    EXPECT_FALSE(timer.isActive());
    drive.clearAccessLog();
    window.mnuFktFehlerspeicher_Click();
    EXPECT_EQ(readsOf(51, 1), 3u) << "a window loaded again reads the whole memory";
    // The place of the close box's close; the minimised one stored none.
    EXPECT_EQ(window.state().left, 1500);
    EXPECT_EQ(window.state().top, 2400);
}

// The busy pointer shows while the window loads: on before its first read
// of the drive, off after its last.
TEST_F(ErrorMemoryTest, TheBusyPointerShowsWhileTheWindowLoads)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(1));
    QList<std::pair<bool, std::size_t>> pointer; // on or off, and the drive's accesses by then
    window.form.setBusy = [&](bool busy) { pointer.append({busy, drive.accessLog().size()}); };
    drive.clearAccessLog();
    window.Form_Load();
    ASSERT_EQ(pointer.size(), 2);
    EXPECT_EQ(pointer[0], std::pair(true, std::size_t(0)));
    EXPECT_FALSE(pointer[1].first);
    EXPECT_GT(pointer[1].second, 0u);
    EXPECT_EQ(pointer[1].second, drive.accessLog().size());
    window.form.setBusy = nullptr;
}

// The device link as a link that lets window events run while it waits:
// the error memory's timer comes due during the n-th read.
class TickDuringRead : public ObjectAccessServices {
public:
    TickDuringRead(ObjectAccessServices& link, std::function<void()> tick) : link_(link), tick_(std::move(tick)) {}
    QString readObject(qint16 index, qint16 subindex, const QString& request) override
    {
        if (++reads == tickAt) tick_();
        return link_.readObject(index, subindex, request);
    }
    QString writeObject(qint16 index, qint16 subindex, const QString& value) override
    {
        return link_.writeObject(index, subindex, value);
    }
    int reads = 0;
    int tickAt = 0;

private:
    ObjectAccessServices& link_;
    std::function<void()> tick_;
};

TEST_F(ErrorMemoryTest, ATickWhileAReadWaitsStartsNoSecondRead)
{
    const auto history = sim::ErrorMemory::sampleHistory(3);
    connectDrive(kServoDrive, history);
    TickDuringRead slow(link, [this] { timer.fire(); });
    list.setObjectAccess(&slow);
    window.mnuFktFehlerspeicher_Click();
    // The tick comes while the second entry is read.
    recordFault(history[0]);
    slow.reads = 0;
    slow.tickAt = 20;
    drive.clearAccessLog();
    ASSERT_TRUE(timer.fire());
    list.setObjectAccess(&link);
    EXPECT_EQ(readsOf(49, 2), 1u);
    auto grown = history;
    grown.push_back(history[0]);
    EXPECT_EQ(window.state().history, expectedRows(test.state, grown));
}

} // namespace
} // namespace qoma::guitest
