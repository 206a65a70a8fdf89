// The record window's logic against the simulated drive: the load from the
// drive, editing by keyboard and value list with the unsent-edit colours,
// the transfers and the save in the drive's memory, the mode box, the
// number box and the poll, and the faults it mends (a mode without an entry,
// the progress display after a failed load, the unbounded save).
#include "SequenceFixture.h"

#include "core/GuiError.h"
#include "core/services/MotionSequenceServices.h"
#include "params/TypedValue.h"

#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "support/ManualPollTimer.h"
#include "support/RecordingProgress.h"

#include <QLocale>

#include <cmath>
#include <functional>
#include <optional>

namespace qoma::guitest {
namespace {

using namespace gui;

// Puts the default locale a test changes back however the test ends.
class DefaultLocaleBack {
public:
    DefaultLocaleBack() = default;
    DefaultLocaleBack(const DefaultLocaleBack&) = delete;
    DefaultLocaleBack& operator=(const DefaultLocaleBack&) = delete;
    ~DefaultLocaleBack() { QLocale::setDefault(saved_); }

private:
    const QLocale saved_;
};

class RecordWindowTest : public SequenceFixture {
protected:
    SatzbearbeitungLogic& load()
    {
        window = std::make_unique<SatzbearbeitungLogic>(SatzbearbeitungLogic::Surroundings{
            &editor, &module, &timer, [this] { return &progress; }, [this] { return statusWord; }});
        loadedWithRecords = window->Form_Load();
        timer.job = [this] { window->timerLesewerte_Timer(); };
        return *window;
    }
    const RecordGrid& grid() const { return window->state().flxDatensatz; }
    const GridCell& cell(int row, int col) const { return *grid().cell(row, col); }
    // Opens the cell's text editor and types text into it, as the form forwards it.
    void type(int row, int col, const QString& text)
    {
        window->flxDatensatz_Click(row, col);
        ASSERT_TRUE(window->state().txtEingabe.visible) << row << "," << col;
        QString typed;
        for (const QChar c : text) window->txtEingabe_Change(typed += c);
    }
    void setDriveObject(sim::op::Address a, std::uint32_t value)
    {
        drive.locked([&](sim::ObjectDictionary& objects) { objects.find(a.index, a.subindex)->value = value; });
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : test.messages.shown) texts << m.text;
        return texts;
    }

    ManualPollTimer timer;
    RecordingProgress progress;
    QString statusWord = QStringLiteral("00000000");
    std::unique_ptr<SatzbearbeitungLogic> window;
    bool loadedWithRecords = false;
};

TEST_F(RecordWindowTest, LoadingReadsEveryRecordIntoTheGrid)
{
    driveRecord(0, 1, 1000, 500, 1);
    driveRecord(1, 0, 0, 0, -1);
    progress.setProgressText(QStringLiteral("left by an earlier job"));
    load();
    EXPECT_EQ(progress.productCode, QStringLiteral("Load motion sequence data..."));
    EXPECT_EQ(progress.progressText, QString());
    ASSERT_TRUE(loadedWithRecords);
    EXPECT_EQ(grid().Rows(), 17);
    EXPECT_EQ(grid().Cols(), 16);
    EXPECT_TRUE(window->state().wide);
    EXPECT_EQ(grid().TextMatrix(0, seqcol::kSpeed), QStringLiteral("Speed"));
    EXPECT_EQ(grid().TextMatrix(0, seqcol::kOutEnd), QStringLiteral("TriggerOutSetEnd"));
    EXPECT_EQ(grid().TextMatrix(1, seqcol::kType), QStringLiteral("Absolute"));
    EXPECT_EQ(grid().TextMatrix(1, seqcol::kTarget), QStringLiteral("1000"));
    EXPECT_EQ(grid().TextMatrix(1, seqcol::kSpeedUnit), QStringLiteral("rpm"));
    EXPECT_EQ(grid().TextMatrix(1, seqcol::kNext), QStringLiteral(" 1"));
    EXPECT_EQ(cell(1, seqcol::kTarget).alignment, 7);
    EXPECT_EQ(cell(2, seqcol::kSpeed).back, gridcolour::kEmpty); // type 0
    EXPECT_EQ(cell(1, seqcol::kNumber).back, gridcolour::kMarked);
    EXPECT_EQ(window->state().modeEntries.size(), 2);
    EXPECT_EQ(window->state().modeIndex, 1);
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(progress.loaded);
    EXPECT_FALSE(test.state.gIoProgressMode);
    EXPECT_TRUE(messages().isEmpty());
    // The poll: XEND from the drive at rest, transfers enabled, teach-in by the reference bit.
    statusWord = QStringLiteral("00200000");
    ASSERT_TRUE(timer.fire());
    EXPECT_EQ(window->state().lblXend, QStringLiteral("XEND"));
    EXPECT_EQ(window->state().lblXerr, QString());
    EXPECT_TRUE(window->state().transferButtonsEnabled);
    EXPECT_TRUE(window->state().teachInVisible);
    EXPECT_TRUE(window->state().teachInEnabled); // record 0 is absolute
    EXPECT_EQ(window->nextConditionText(), QStringLiteral("On arrival"));
}

TEST_F(RecordWindowTest, KeyboardEditsShowYellowUntilSentAndReachTheDrive)
{
    driveRecord(2, 1, 10, 100, -1);
    load();
    timer.fire();
    type(3, seqcol::kSpeed, QStringLiteral("1500"));
    EXPECT_EQ(grid().TextMatrix(3, seqcol::kSpeed), QStringLiteral("1500"));
    EXPECT_EQ(cell(3, seqcol::kSpeed).back, gridcolour::kUnsent);
    EXPECT_EQ(window->state().txtEingabe.back, gridcolour::kUnsent);
    window->txtEingabe_Enter();
    type(3, seqcol::kTarget, QStringLiteral("-250"));
    window->txtEingabe_Arrow();
    EXPECT_FALSE(window->state().txtEingabe.visible);
    // Beyond the field's maximum: the cell keeps the value held, not yellow.
    type(3, seqcol::kDelay, QStringLiteral("99999"));
    EXPECT_EQ(grid().TextMatrix(3, seqcol::kDelay), QStringLiteral("9999"));
    window->txtEingabe_LostFocus();
    EXPECT_EQ(grid().TextMatrix(3, seqcol::kDelay), QStringLiteral("9999"));
    EXPECT_TRUE(messages().isEmpty()) << messages()[0].toStdString();
    type(3, seqcol::kDelay, QStringLiteral("9"));
    window->txtEingabe_LostFocus();
    EXPECT_TRUE(window->isAnyFieldYellow());
    window->sendAllButton_Click();
    EXPECT_FALSE(window->isAnyFieldYellow());
    EXPECT_EQ(driveField(2, sim::op::kRecordSpeed), 1500);
    EXPECT_EQ(driveField(2, sim::op::kRecordTarget), -250);
    EXPECT_EQ(driveField(2, sim::op::kRecordDelay), 9);
    // Read back from the drive: what it holds, in a rebuilt grid.
    driveRecord(2, 1, 77, 1500, -1);
    window->receiveAllButton_Click();
    EXPECT_EQ(grid().TextMatrix(3, seqcol::kTarget), QStringLiteral("77"));
    EXPECT_EQ(cell(3, seqcol::kTarget).back, gridcolour::kWritable);
}

// A cell's text is read as it is typed, as the field's text road reads it:
// the number it begins with (letters and a half-typed "-" as 0), a fraction
// held for the transfer to round. A text that reading would take for another
// number ("7,5" as 7), or a value beyond the field's range, leaves the value
// as it was: the cell shows that value while the editor keeps the text, and
// nothing is said; a transfer then sends what the record holds.
TEST_F(RecordWindowTest, RefusedCellTextsLeaveTheValueAsItWas)
{
    driveRecord(2, 1, 10, 100, -1);
    load();
    timer.fire();
    window->txtSollPos_Change(QStringLiteral("2"));
    type(3, seqcol::kSpeed, QStringLiteral("1500"));
    window->txtEingabe_Enter();
    type(3, seqcol::kTarget, QStringLiteral("-250")); // "-" on the way
    window->txtEingabe_Enter();

    // Typed a character at a time: each text the check takes is held at once,
    // so what stays is the last one taken.
    struct Row {
        int col;
        const char* text;
        const char* held;
    };
    const Row rows[] = {
        {seqcol::kTarget, "abc", "0"},  {seqcol::kTarget, "-", "0"},     {seqcol::kTarget, "12abc", "12"},
        {seqcol::kTarget, "7,5", "7"},  {seqcol::kTarget, "-0x10", "0"}, {seqcol::kTarget, "-250", "-250"},
        {seqcol::kSpeed, "1.5", "1.5"}, {seqcol::kSpeed, "0", "1.5"},    {seqcol::kDelay, "99999", "9999"},
    };
    Datensatz* record = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromLatin1(row.text);
        const QString held = QString::fromLatin1(row.held);
        const tParam* field = editor.gDatenliste.GetDatasatzParam(3, row.col, record);
        ASSERT_NE(field, nullptr);
        type(3, row.col, text);
        EXPECT_EQ(window->state().txtEingabe.text, text);
        EXPECT_EQ(grid().TextMatrix(3, row.col), held);
        window->txtEingabe_Enter();
        EXPECT_EQ(field->param().getValueAsString(), held);
        EXPECT_EQ(grid().TextMatrix(3, row.col), held);
    }
    window->sendButton_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages()[0].toStdString();
    EXPECT_EQ(driveField(2, sim::op::kRecordSpeed), 2);
    EXPECT_EQ(driveField(2, sim::op::kRecordTarget), -250);
    EXPECT_EQ(driveField(2, sim::op::kRecordDelay), 9999);
    EXPECT_FALSE(window->isAnyFieldYellow());
}

// A receive after a refused text shows the drive's record, and the next
// transfer is sent, no box.
TEST_F(RecordWindowTest, AReceivedRecordReplacesARefusedCell)
{
    driveRecord(2, 1, 10, 100, -1);
    load();
    timer.fire();
    window->txtSollPos_Change(QStringLiteral("2"));
    type(3, seqcol::kSpeed, QStringLiteral("abc"));
    window->txtEingabe_Enter();
    ASSERT_TRUE(messages().isEmpty());
    window->receiveButton_Click();
    EXPECT_EQ(grid().TextMatrix(3, seqcol::kSpeed), QStringLiteral("100"));
    type(3, seqcol::kTarget, QStringLiteral("55"));
    window->txtEingabe_Enter();
    test.messages.shown.clear();
    window->sendButton_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages()[0].toStdString();
    EXPECT_EQ(driveField(2, sim::op::kRecordTarget), 55);
    EXPECT_FALSE(window->isAnyFieldYellow());
}

// What the check makes of a cell's text is what the record holds, the grid
// shows and the drive gets; nothing reads the text again. Blanks the check
// trims (a no-break space, CR, VT, U+3000) are not read as 0, a fraction on a
// whole object is held and sent rounded (halves to the even neighbour), a
// text read as another number is refused (the record keeps the last text
// taken on the way), and with a German locale "1.500" on a field with three
// decimals is 1.5, not 1500.
TEST_F(RecordWindowTest, TheCheckedValueIsTheValueHeldShownAndSent)
{
    driveRecord(2, 1, 10, 100, -1);
    driveRecord(3, 1, 10, 100, -1);
    driveRecord(4, 1, 10, 100, -1);
    load();
    timer.fire();
    Datensatz* record = nullptr;
    tParam* scaled = editor.gDatenliste.GetDatasatzParam(4, seqcol::kTarget, record);
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(scaled->param().darstmodus, darst::kScaled);
    scaled->param().nachkomma = 3; // record 3's target in thousandths
    tParam* hex = editor.gDatenliste.GetDatasatzParam(5, seqcol::kTarget, record);
    ASSERT_NE(hex, nullptr);
    hex->param().darstmodus = darst::kHex; // record 4's target in hexadecimal

    struct Row {
        int record; // 2: a whole INT32 with open limits; 3: three decimals; 4: hexadecimal
        const char16_t* text;
        bool german;
        std::optional<double> value; // in device units; none: as the check has it
        const char16_t* shown;       // the grid's text; none: the value's own
    };
    const Row rows[] = {
        {2, u"\u00A05", false, 5, u"5"},
        {2, u"+5", false, 5, u"5"},
        {2, u"\r6", false, 6, u"6"},
        {2, u"\v7", false, 7, u"7"},
        {2, u"\u30008", false, 8, u"8"},
        {2, u"9\u00A0", false, 9, u"9"},
        {2, u"\u00A0-3", true, -3, u"-3"},
        {2, u"12.5", false, 12.5, u"12.5"},
        {2, u"13.5 mm", false, 13.5, u"13.5"},
        {2, u"abc", false, 0, u"0"},
        {2, u"1,5", false, std::nullopt, nullptr},
        {2, u"0x10", false, std::nullopt, nullptr},
        {2, u"2147483648", false, std::nullopt, nullptr},
        {2, u"1000001.5", false, std::nullopt, nullptr},
        {2, u"2147483647", false, 2147483647.0, u"2147483647"},
        {2, u"-2147483648.5", false, std::nullopt, nullptr},
        {2, u"-2000000000", false, -2000000000.0, u"-2000000000"},
        {2, u"-2147483648", false, -2147483648.0, u"-2147483648"},
        {3, u"1.500", true, 1500, u"1,500"},
        {3, u"2,25", true, 2250, u"2,250"},
        {3, u"\u30000.75", false, 750, u"0.750"},
        {3, u"-1.5", true, -1500, u"-1,500"},
        {4, u"0xff", false, 255, u"0x000000FF"},
    };
    const DefaultLocaleBack localeBack;
    for (const Row& row : rows) {
        const QString text = QString::fromUtf16(row.text);
        SCOPED_TRACE(text.toStdString());
        QLocale::setDefault(row.german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        const int gridRow = row.record + 1;
        tParam* field = editor.gDatenliste.GetDatasatzParam(gridRow, seqcol::kTarget, record);
        ASSERT_NE(field, nullptr);
        const TypedValueCheck check = checkTypedValue(test.state, text, parameterTextRule(field->param()));
        if (row.value) {
            ASSERT_TRUE(check.value.has_value()) << check.refusal.toStdString();
            ASSERT_EQ(*check.value, *row.value);
        }
        const std::int32_t before = driveField(row.record, sim::op::kRecordTarget);
        test.messages.shown.clear();
        type(gridRow, seqcol::kTarget, text);
        if (check.value) {
            // Held, and shown in the cell while the editor still holds the
            // text as typed; then sent (the record takes the drive's answer).
            EXPECT_EQ(field->param().wertUser, *check.value);
            const QString shown = grid().TextMatrix(gridRow, seqcol::kTarget);
            EXPECT_EQ(shown, field->param().getValueAsString());
            if (row.shown) {
                EXPECT_EQ(shown, QString::fromUtf16(row.shown));
            }
            EXPECT_EQ(window->state().txtEingabe.text, text);
        }
        window->txtEingabe_Enter();
        window->sendAllButton_Click();
        if (!check.value) {
            // Refused: each keystroke is taken as far as the check takes it,
            // so the record holds the last text taken on the way (or what it
            // held), nothing is said, and that is what is sent.
            std::optional<double> taken;
            for (qsizetype n = 1; n < text.size(); ++n)
                if (const auto prefix =
                        checkTypedValue(test.state, text.left(n), parameterTextRule(field->param())).value)
                    taken = prefix;
            EXPECT_TRUE(messages().isEmpty()) << messages()[0].toStdString();
            EXPECT_EQ(driveField(row.record, sim::op::kRecordTarget),
                      taken ? static_cast<std::int32_t>(std::nearbyint(*taken)) : before);
            EXPECT_EQ(grid().TextMatrix(gridRow, seqcol::kTarget), field->param().getValueAsString());
            continue;
        }
        EXPECT_TRUE(messages().isEmpty()) << messages()[0].toStdString();
        // Sent rounded, halves to the even neighbour.
        EXPECT_EQ(driveField(row.record, sim::op::kRecordTarget),
                  static_cast<std::int32_t>(std::nearbyint(*check.value)));
        EXPECT_FALSE(window->isAnyFieldYellow());
    }
}

TEST_F(RecordWindowTest, TheTypeListSwitchesTheEmptyColumnsAtOnce)
{
    driveRecord(3, 1, 40, 100, -1);
    load();
    window->flxDatensatz_Click(4, seqcol::kType);
    ASSERT_TRUE(window->state().cbAuswahl.visible);
    EXPECT_FALSE(window->state().txtEingabe.visible);
    EXPECT_EQ(window->state().cbAuswahl.entries,
              QStringList({"End", "Absolute", "Relative", "Homing", "Set position"}));
    window->cbAuswahl_Click(QStringLiteral("End"));
    for (int col = seqcol::kTarget; col <= seqcol::kDecelUnit; ++col) {
        EXPECT_EQ(cell(4, col).back, gridcolour::kEmpty) << col;
        EXPECT_EQ(cell(4, col).fore, gridcolour::kEmpty) << col;
    }
    EXPECT_EQ(cell(4, seqcol::kType).back, gridcolour::kUnsent);
    EXPECT_FALSE(window->state().cbAuswahl.visible);
    // An empty column opens no editor; a homing type rewrites the target cell on leaving.
    window->flxDatensatz_Click(4, seqcol::kSpeed);
    EXPECT_FALSE(window->state().txtEingabe.visible);
    window->flxDatensatz_Click(4, seqcol::kType);
    window->cbAuswahl_Click(QStringLiteral("Homing"));
    window->cbAuswahl_LostFocus();
    Datensatz& record = editor.gDatenliste.item(4);
    EXPECT_EQ(&record.Target(), &record.TargetHome);
    EXPECT_EQ(grid().TextMatrix(4, seqcol::kTarget), record.TargetHome.param().getValueAsString());
    // A unit cell opens nothing either.
    window->flxDatensatz_Click(4, seqcol::kSpeedUnit);
    EXPECT_FALSE(window->state().txtEingabe.visible);
    EXPECT_FALSE(window->state().cbAuswahl.visible);
}

// The type list's entry passes the field's limits as a typed value does: an
// entry beyond them is refused, and the cell and the record keep their value.
TEST_F(RecordWindowTest, AListEntryBeyondTheFieldsLimitsIsRefused)
{
    driveRecord(3, 1, 40, 100, -1);
    load();
    Datensatz& record = editor.gDatenliste.item(4);
    parameter& type = record.Typ.param();
    const double before = type.wertUser;
    const QString shown = grid().TextMatrix(4, seqcol::kType);
    type.wertMax = 1; // "Homing" lies beyond
    window->flxDatensatz_Click(4, seqcol::kType);
    ASSERT_TRUE(window->state().cbAuswahl.visible);
    window->cbAuswahl_Click(QStringLiteral("Homing"));
    EXPECT_EQ(type.wertUser, before);
    EXPECT_EQ(grid().TextMatrix(4, seqcol::kType), shown);
    EXPECT_NE(cell(4, seqcol::kType).back, gridcolour::kUnsent);
    // Within them it is taken.
    window->flxDatensatz_Click(4, seqcol::kType);
    window->cbAuswahl_Click(QStringLiteral("End"));
    EXPECT_EQ(grid().TextMatrix(4, seqcol::kType), QStringLiteral("End"));
    EXPECT_EQ(type.wertUser, 0);
}

TEST_F(RecordWindowTest, TransfersNeedXend)
{
    driveRecord(1, 1, 0, 100, -1);
    load();
    timer.fire();
    type(2, seqcol::kSpeed, QStringLiteral("222"));
    window->txtEingabe_LostFocus();
    editor.gDatacontrol.Ack.param().wertGeraet = 0; // a sequence runs
    int accesses = 0;
    access.onAccess = [&accesses](qint16, qint16) { ++accesses; };
    window->sendAllButton_Click();
    window->sendButton_Click();
    window->receiveAllButton_Click();
    window->receiveButton_Click();
    window->eepromSaveButton_Click();
    EXPECT_EQ(accesses, 0);
    EXPECT_TRUE(window->isAnyFieldYellow());
}

TEST_F(RecordWindowTest, TheMarkedRecordAloneIsSent)
{
    driveRecord(1, 1, 0, 0, -1);
    driveRecord(2, 2, 0, 0, -1);
    load();
    timer.fire();
    type(2, seqcol::kSpeed, QStringLiteral("222"));
    type(3, seqcol::kSpeed, QStringLiteral("333"));
    window->txtEingabe_LostFocus();
    window->txtSollPos_Change(QStringLiteral("2"));
    EXPECT_EQ(cell(3, seqcol::kNumber).back, gridcolour::kMarked);
    EXPECT_EQ(cell(1, seqcol::kNumber).back, gridcolour::kDefault);
    window->sendButton_Click();
    EXPECT_EQ(driveField(2, sim::op::kRecordSpeed), 333);
    EXPECT_EQ(driveField(1, sim::op::kRecordSpeed), 0);
    EXPECT_EQ(cell(2, seqcol::kSpeed).back, gridcolour::kUnsent);
    EXPECT_EQ(cell(3, seqcol::kSpeed).back, gridcolour::kWritable);
    // A number beyond the records takes the up-down's value.
    window->txtSollPos_Change(QStringLiteral("40"));
    EXPECT_EQ(window->state().txtSollPos, QStringLiteral("2"));
    window->txtSollPos_Change(QStringLiteral("x"));
    EXPECT_EQ(window->state().txtSollPos, QStringLiteral("2"));
    // A click in the number column selects a record once a mouse release was seen.
    window->flxDatensatz_MouseUp();
    window->flxDatensatz_Click(5, seqcol::kNumber);
    EXPECT_EQ(window->state().txtSollPos, QStringLiteral("4"));
    EXPECT_EQ(cell(5, seqcol::kNumber).back, gridcolour::kMarked);
    EXPECT_EQ(cell(3, seqcol::kNumber).back, gridcolour::kDefault);
}

TEST_F(RecordWindowTest, TheSaveWaitsForTheDriveAndIsBounded)
{
    load();
    timer.fire();
    // The test's own bound: a wait that never ends fails here within seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int reads = 0;
    access.onAccess = [&](qint16 index, qint16 subindex) {
        reads += index == 60 && subindex == 1;
        if (std::chrono::steady_clock::now() > giveUp) throw GuiError(5, QStringLiteral("the save's wait has no end"));
    };
    // A drive that takes its usual 300 ms, and one that takes a second.
    for (const auto saveTime : {std::chrono::milliseconds(300), std::chrono::milliseconds(1000)}) {
        drive.locked([&](sim::ObjectDictionary&) { memory->setSaveTime(saveTime); });
        window->eepromSaveButton_Click();
        EXPECT_TRUE(messages().isEmpty()) << saveTime.count() << " ms: " << messages().join(u'|').toStdString();
        EXPECT_TRUE(window->state().transferButtonsEnabled);
    }
    int saves = 0;
    drive.locked([&](sim::ObjectDictionary&) { saves = memory->saves(); });
    EXPECT_EQ(saves, 2);

    // A save that never ends is given up at the limit, and said so.
    drive.locked([&](sim::ObjectDictionary&) { memory->setSaveTime(std::nullopt); });
    window->storeLimitMilliseconds = 500;
    reads = 0;
    window->eepromSaveButton_Click();
    EXPECT_GT(reads, 2);
    EXPECT_EQ(messages(), QStringList({test.state.str(3672).arg(500)}));

    // A drive that stops answering during the wait ends it, and it is said so.
    test.messages.shown.clear();
    reads = 0;
    access.onAccess = [&](qint16 index, qint16 subindex) {
        if (index == 60 && subindex == 1 && ++reads == 3) access.linkDead = true;
    };
    window->eepromSaveButton_Click();
    EXPECT_EQ(reads, 3); // the write, an answered read, the unanswered one
    EXPECT_EQ(messages(), QStringList({test.state.str(3671)}));
    EXPECT_TRUE(window->state().transferButtonsEnabled);
    access.linkDead = false;

    // A refused command ends the save: nothing more is read, and the window
    // says nothing (the device link tells the refusal).
    test.messages.shown.clear();
    reads = 0;
    access.onAccess = [&](qint16 index, qint16 subindex) {
        if (index == 60) {
            reads += subindex == 1;
            faults({sim::op::kParameterStore, false});
        }
    };
    window->eepromSaveButton_Click();
    EXPECT_EQ(reads, 1); // the refused write's own access
    EXPECT_TRUE(messages().isEmpty()) << messages()[0].toStdString();
    EXPECT_TRUE(window->state().transferButtonsEnabled);
}

TEST_F(RecordWindowTest, TheNumberBoxTakesOnlyNumbersOfRecords)
{
    load();
    ASSERT_EQ(grid().Rows(), 17); // 16 records, 0 to 15
    window->txtSollPos_Change(QStringLiteral("2"));
    const struct {
        const char* typed;
        const char* shown;
        int markedRow;
    } cases[] = {
        {"15", "15", 16}, // the last record
        {"16", "15", 16}, // one past it: the up-down's value stands
        {"40", "15", 16},
        {"x", "15", 16},
        {"3", "3", 4},
        {"", "3", 4},
        {"2a", "3", 4},
        {"-1", "3", 4},
        {"0", "0", 1},
    };
    for (const auto& c : cases) {
        window->txtSollPos_Change(QString::fromLatin1(c.typed));
        EXPECT_EQ(window->state().txtSollPos, QString::fromLatin1(c.shown)) << c.typed;
        for (int row = 1; row < grid().Rows(); ++row)
            EXPECT_EQ(cell(row, seqcol::kNumber).back, row == c.markedRow ? gridcolour::kMarked : gridcolour::kDefault)
                << c.typed << " row " << row;
    }
}

TEST_F(RecordWindowTest, TheChosenRecordModeIsSentWithTheRecords)
{
    load();
    timer.fire();
    ASSERT_EQ(driveField(0, sim::op::kRecordMode), 1);
    window->cbSatzbetrieb_Click(0);
    EXPECT_EQ(window->state().modeBack, gridcolour::kUnsent);
    window->sendAllButton_Click();
    EXPECT_EQ(driveField(0, sim::op::kRecordMode), 0);
    EXPECT_EQ(window->state().modeBack, gridcolour::kWritable);
    // The marked record alone sends the mode too.
    window->cbSatzbetrieb_Click(1);
    window->sendButton_Click();
    EXPECT_EQ(driveField(0, sim::op::kRecordMode), 1);
    EXPECT_EQ(window->state().modeBack, gridcolour::kWritable);
}

TEST_F(RecordWindowTest, ASaveWithoutTheStoreObjectDoesNothing)
{
    load();
    timer.fire();
    list.internNameListe.remove(QStringLiteral("param_store"));
    int accesses = 0;
    access.onAccess = [&accesses](qint16, qint16) { ++accesses; };
    window->dataSaveEeprom();
    EXPECT_EQ(accesses, 0);
    EXPECT_TRUE(messages().isEmpty());
}

// A record mode the box has no entry for cannot be selected: the load ends
// in its error box, before the poll is started.
TEST_F(RecordWindowTest, AModeWithoutAnEntryEndsTheLoadInItsErrorBox)
{
    setDriveObject(sim::op::kRecordMode, 5);
    load();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Error in frmSatzbearbeitung Form_Load\n380\nInvalid property value")}));
    EXPECT_EQ(window->state().modeIndex, -1);
    EXPECT_EQ(grid().Rows(), 17); // the records stand
    EXPECT_FALSE(timer.isActive());
}

TEST_F(RecordWindowTest, ModeZeroShowsTenColumnsAndAnotherModeAllAgain)
{
    load();
    window->cbSatzbetrieb_Click(0);
    EXPECT_EQ(grid().Cols(), 10);
    EXPECT_TRUE(editor.gReducedRecordMode);
    EXPECT_TRUE(window->directRecordSelection());
    EXPECT_EQ(window->state().modeBack, gridcolour::kUnsent);
    EXPECT_FALSE(window->isAnyFieldYellow()); // the mode box is not a cell
    window->cbSatzbetrieb_Click(1);
    EXPECT_EQ(grid().Cols(), 16);
    EXPECT_EQ(grid().TextMatrix(0, seqcol::kOutStart), QStringLiteral("TriggerOutSetStart"));
    EXPECT_EQ(grid().Rows(), 17);
}

TEST_F(RecordWindowTest, AnEmptyRecordTableEndsTheLoadWithTheProgressClosed)
{
    setDriveObject(sim::op::kRecordSlots, 0);
    load();
    EXPECT_FALSE(loadedWithRecords);
    EXPECT_TRUE(progress.callsOf(QStringLiteral("show")).size() == 1);
    EXPECT_FALSE(progress.loaded);
    EXPECT_FALSE(test.state.gIoProgressMode);
}

TEST_F(RecordWindowTest, OfflineTheWindowEditsButNeitherPollsNorTransfers)
{
    load();
    window->Form_Unload();
    test.state.gConnectionKind = 0;
    load();
    EXPECT_FALSE(window->state().numberBoxVisible);
    EXPECT_FALSE(window->state().transferButtonsEnabled);
    EXPECT_FALSE(window->state().teachInEnabled);
    EXPECT_FALSE(timer.isActive());
    // One tick without a connection: its reads answer (offline from the
    // parameter list) and are shown, then it stops the poll.
    EXPECT_TRUE(window->state().lblXend.isEmpty());
    window->Form_GotFocus();
    EXPECT_TRUE(timer.fire());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(window->state().lblXend, QStringLiteral("XEND"));
    EXPECT_FALSE(window->state().numberBoxVisible);
    EXPECT_FALSE(window->state().transferButtonsEnabled);
}

// The unload empties the record list, edits not yet sent included: nothing
// of them reaches a parameter file, and the next load reads the drive.
TEST_F(RecordWindowTest, TheUnloadDiscardsTheRecordsWithTheirUnsentEdits)
{
    driveRecord(1, 1, 10, 100, -1);
    load();
    timer.fire();
    type(2, seqcol::kSpeed, QStringLiteral("777"));
    window->txtEingabe_Enter();
    ASSERT_TRUE(window->isAnyFieldYellow());
    window->Form_QueryUnload(false, false, window->state().placement);
    window->Form_Unload();
    EXPECT_EQ(editor.gDatenliste.count(), 0);
    EXPECT_TRUE(module.recordFields().isEmpty());
    load();
    EXPECT_EQ(grid().TextMatrix(2, seqcol::kSpeed), QStringLiteral("100"));
    EXPECT_FALSE(window->isAnyFieldYellow());
    EXPECT_EQ(driveField(1, sim::op::kRecordSpeed), 100);
}

// A record whose fields the connected drive refused to read holds the
// parameter list's values, none of its own: a parameter file leaves it out
// and its number is named, until the drive gives its values (a receive).
// Offline nothing is refused: every record is written.
TEST_F(RecordWindowTest, ARecordTheDriveDidNotGiveIsLeftOutOfTheFile)
{
    driveRecord(2, 1, 10, 123, -1);
    struct Row {
        const char* name;
        qint16 connectionKind;
        bool received; // record 2 received once the drive answers
        QList<int> leftOut;
    };
    QList<int> all;
    for (int n = 0; n < 16; ++n) all << n;
    QList<int> allBut2 = all;
    allBut2.removeOne(2);
    const Row rows[] = {
        {"refused", 4, false, all},
        {"refused, then received", 4, true, allBut2},
        {"offline", 0, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test.state.gConnectionKind = row.connectionKind;
        // The drive refuses every read of its record view's fields.
        access.onAccess = [this](qint16 index, qint16 subindex) {
            access.linkDead = index == sim::op::kRecordType.index && subindex >= sim::op::kRecordType.subindex &&
                              subindex <= sim::op::kRecordOutputAtEnd.subindex;
        };
        load();
        if (row.received) {
            access.onAccess = {};
            access.linkDead = false;
            timer.fire();
            window->txtSollPos_Change(QStringLiteral("2"));
            window->receiveButton_Click();
            ASSERT_EQ(grid().TextMatrix(3, seqcol::kSpeed), QStringLiteral("123"));
        }
        EXPECT_EQ(module.recordsLeftOut(), row.leftOut);
        QList<double> numbers;
        QList<double> speeds;
        for (const MotionSequenceField& field : module.recordFields()) {
            if (field.six == sim::op::kRecordType.subindex) numbers << field.recordNumber;
            if (field.six == sim::op::kRecordSpeed.subindex) speeds << field.wertUser;
        }
        QList<double> written;
        for (const int n : all)
            if (!row.leftOut.contains(n)) written << n;
        EXPECT_EQ(numbers, written);
        if (row.received) {
            EXPECT_EQ(speeds, QList<double>({123}));
        }
        access.onAccess = {};
        access.linkDead = false;
        window->Form_Unload();
    }
}

// The unload (a connection's end) discards the records with their edits:
// a save names them as left out until a list is built from the drive or a
// file's records are read; a file section without field lines reads none,
// and they stay named.
TEST_F(RecordWindowTest, TheRecordsAnUnloadDiscardedAreLeftOutUntilAListIsBuiltOrRead)
{
    QList<int> all;
    for (int n = 0; n < 16; ++n) all << n;
    const QStringList head{QStringLiteral("[MotionSequenceData]")};
    struct Row {
        const char* name;
        std::function<void()> after;
        QList<int> leftOut;
    };
    const Row rows[] = {
        {"unloaded", [] {}, all},
        {"built from the drive", [this] { module.erzeugeDatensatzListe(); }, {}},
        {"a file's record read",
         [this, head] {
             module.readSatzdaten(head + QStringList{QStringLiteral("3 48 17 1 # Datatype"), QString()}, {0});
         },
         {}},
        {"a file without records read", [this, head] { module.readSatzdaten(head + QStringList{QString()}, {0}); },
         all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        readAllRecords();
        load();
        ASSERT_TRUE(module.recordsLeftOut().isEmpty());
        window->Form_Unload();
        ASSERT_EQ(editor.gDatenliste.count(), 0);
        row.after();
        EXPECT_EQ(module.recordsLeftOut(), row.leftOut);
    }
}

TEST_F(RecordWindowTest, ThePlacementIsKeptAcrossLoadsAndTheUserCloseOnlyHides)
{
    load();
    window->show();
    const SatzbearbeitungLogic::Placement design;
    EXPECT_EQ(window->state().placement.width, design.width);
    EXPECT_EQ(window->state().placement.height, 7700);
    window->Form_QueryUnload(true, false, {120, 240, 9000, 5000});
    EXPECT_FALSE(window->state().visible);
    EXPECT_EQ(editor.gDatenliste.count(), 16);
    window->Form_QueryUnload(false, true, {1, 2, 3, 4}); // minimised: not stored
    window->Form_Unload();
    EXPECT_EQ(editor.gDatenliste.count(), 0);
    load();
    EXPECT_EQ(window->state().placement.left, 120);
    EXPECT_EQ(window->state().placement.top, 240);
    EXPECT_EQ(window->state().placement.width, 9000);
    EXPECT_EQ(window->state().placement.height, 5000);
}

TEST_F(RecordWindowTest, TeachInTakesTheDrivesPositionIntoTheMarkedRecord)
{
    driveRecord(1, 1, 5, 100, -1);
    load();
    ASSERT_TRUE(drive.write(sim::op::kSetPosition.index, sim::op::kSetPosition.subindex, 640).ok());
    window->txtSollPos_Change(QStringLiteral("1"));
    window->cbTeachin_Click();
    EXPECT_EQ(grid().TextMatrix(2, seqcol::kTarget), QStringLiteral("640"));
    EXPECT_EQ(driveField(1, sim::op::kRecordTarget), 640);
    EXPECT_EQ(cell(2, seqcol::kTarget).back, gridcolour::kWritable);
}

} // namespace
} // namespace qoma::guitest
