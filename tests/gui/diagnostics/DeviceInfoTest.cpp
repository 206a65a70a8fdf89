// The device information window's logic against the simulated drive: the
// nameplate of a drive with module slots (module.ini) and of one that tells
// its hardware only behind the raised access level, which goes back to what
// it was; sensor codes of every size; the program identification; the
// calibration, step by step.
#include "DiagnosticsFixture.h"
#include "diagnostics/DeviceInfoLogic.h"
#include "link/FakeComponent.h"

namespace qoma::gui {
// A hardware row in failure messages as its three texts.
inline void PrintTo(const DeviceInfoLogic::HardwareRow& row, std::ostream* os)
{
    *os << '{' << row.component.toStdString() << " | " << row.type.toStdString() << " | "
        << row.revision.toStdString() << '}';
}
} // namespace qoma::gui

namespace qoma::guitest {
namespace {

using namespace gui;
using Row = DeviceInfoLogic::HardwareRow;

// Handed to the logic as its access code and then looked for in the drive's log, so a write of
// this value to the level object marks the moment the level was raised.
constexpr quint32 kAccessCode = 0x5A3C;
constexpr std::uint16_t kLevelIndex = 1;
constexpr std::uint16_t kLevelSub = 13;

class DeviceInfoTest : public DiagnosticsFixture {
protected:
    // Brings the drive to a known start: connected, at level 1, with an empty log. The order
    // counts, since clearing the log last keeps the connection's and this method's own writes out
    // of levelWrites().
    void connect(const QString& sample)
    {
        connectDrive(sample);
        // The drive runs at level 1 before the window raises it.
        ASSERT_TRUE(drive.write(kLevelIndex, kLevelSub, 1).ok());
        drive.clearAccessLog();
    }
    // The values written to object 1.13, in order of time. Raising the level and putting it back
    // shows as the access code followed by 1; an empty list means the level was left alone.
    std::vector<std::uint32_t> levelWrites() const
    {
        std::vector<std::uint32_t> values;
        for (const sim::AccessRecord& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write && r.index == kLevelIndex && r.subindex == kLevelSub)
                values.push_back(r.value);
        return values;
    }
    FakeDevice& device() { return *component.device.get(); }
    // Builds a new logic on each call, with empty fields of its own but on the same drive
    // connection. Tests that change the drive or module.ini call it again to have everything read
    // afresh.
    DeviceInfoLogic logic() { return DeviceInfoLogic(test.state, list, link, kAccessCode); }
};

TEST_F(DeviceInfoTest, ADriveWithModuleSlotsShowsItsNameplateAndModules)
{
    connect(kServoDrive);
    DeviceInfoLogic info = logic();
    info.Form_Load();
    const DeviceInfoLogic::State& s = info.state();
    EXPECT_TRUE(test.messages.shown.empty());
    // All sixteen characters of the drive's texts, its zero padding included.
    EXPECT_EQ(s.hersteller.text, QStringLiteral("TARVELIN") + QString(8, QChar(u'\0')));
    // Seven letters, five zero characters and four blanks make the sixteen. The zeros are built
    // with QString(5, QChar) because they count in the comparison: a text without them has another
    // length and is not equal.
    EXPECT_EQ(s.geraetetyp.text, QStringLiteral("QSD-SIM") + QString(5, QChar(u'\0')) + QStringLiteral("    "));
    EXPECT_EQ(s.progNr.text, QStringLiteral("PR212.9"));
    EXPECT_EQ(s.swVersion.text, QStringLiteral("V0.260"));
    EXPECT_EQ(s.objDb.text, QStringLiteral("01.03.2026"));
    EXPECT_EQ(s.motorTyp.text, QStringLiteral("MTA  01000123"));
    EXPECT_EQ(s.motorName.text, QStringLiteral("QSM60-2 servo 3k"));
    EXPECT_EQ(s.sensorTyp.text, QStringLiteral("Incremental encoder"));
    EXPECT_EQ(s.serienMotor.text, QStringLiteral("4711"));
    // The material number has 48 bits: the low word of object 1.24 above the 32 bits of 1.25. A
    // low word of 1 and a value of 5 would give 4294967301. The cast comes before the shift, as
    // shifting a 32-bit value by 32 is undefined.
    const quint64 material = (quint64(*drive.value(1, 24) & 0xFFFF) << 32) + *drive.value(1, 25);
    EXPECT_EQ(s.matNr.text, QString::number(material));
    EXPECT_EQ(s.serienNr.text, QStringLiteral("12") + QString::number(*drive.value(1, 23)));
    // The module from module.ini; every other row emptied; the level untouched.
    EXPECT_EQ(s.hardware[1], (Row{QStringLiteral("Mainboard"), QStringLiteral("0x12 Mainboard 2"), QStringLiteral("RS03")}));
    // The hardware rows count from 1, and row 1 holds the one module, so the emptied ones start at
    // 2.
    for (int k = 2; k <= DeviceInfoLogic::kHardwareRows; ++k) EXPECT_EQ(s.hardware[k], (Row{{}, {}, {}})) << k;
    EXPECT_TRUE(s.printedLines.isEmpty());
    EXPECT_TRUE(levelWrites().empty());
}

TEST_F(DeviceInfoTest, ADriveWithoutModuleSlotsShowsItsRevisionsBehindTheRaisedLevel)
{
    connect(kStepperDrive);
    DeviceInfoLogic info = logic();
    info.Form_Load();
    const DeviceInfoLogic::State& s = info.state();
    EXPECT_TRUE(test.messages.shown.empty());
    // The motor name too comes from behind the level.
    EXPECT_EQ(s.motorName.text, QStringLiteral("QSM60-2 servo 3k"));
    const QStringList types = {"0x12", "0x21", "0x31", "0x41", "0x51", "0x61", "0x71"};
    const QStringList revisions = {"RS03", "RS01", "RS00", "RS02", "RS00", "RS01", "RS00"};
    for (int k = 1; k <= DeviceInfoLogic::kRevisionRows; ++k) {
        EXPECT_EQ(s.hardware[k].type, types[k - 1]) << k;
        EXPECT_EQ(s.hardware[k].revision, revisions[k - 1]) << k;
        // The component names are consecutive program strings, 2178 for row 1 up to 2184 for row
        // 7; the order of the rows and of these strings must stay the same.
        EXPECT_EQ(s.hardware[k].component, test.state.str(2177 + k)) << k;
    }
    ASSERT_EQ(s.printedLines.size(), 7);
    EXPECT_EQ(s.printedLines[0], QStringLiteral("0x12RS03  0x0456"));
    // Two pairs, because the motor name and the revisions each raise the level and put it back on
    // their own. A missing 1 would mean that the drive was left at the raised level in between.
    EXPECT_EQ(levelWrites(), (std::vector<std::uint32_t>{kAccessCode, 1, kAccessCode, 1}));
    EXPECT_EQ(drive.value(kLevelIndex, kLevelSub), 1u);
}

TEST_F(DeviceInfoTest, ARevisionTheDriveRefusesEndsTheRowsAndTheLevelGoesBack)
{
    connect(kStepperDrive);
    // The drive now refuses object 7506.9, which row 4 needs. Rows 1 to 3 are already read and
    // keep their values, with one printed line each; from row 4 on nothing more is read and the
    // rows show "?".
    device().missing.insert({7506, 9});
    DeviceInfoLogic info = logic();
    info.Form_Load();
    EXPECT_EQ(info.state().hardware[3].type, QStringLiteral("0x31"));
    for (int k = 4; k <= DeviceInfoLogic::kRevisionRows; ++k) {
        EXPECT_EQ(info.state().hardware[k].type, QStringLiteral("?")) << k;
        EXPECT_EQ(info.state().hardware[k].revision, QStringLiteral("?")) << k;
    }
    EXPECT_EQ(info.state().printedLines.size(), 3);
    // The level goes back to 1 on the failure path too, not just after a complete read.
    EXPECT_EQ(drive.value(kLevelIndex, kLevelSub), 1u);
}

TEST_F(DeviceInfoTest, AModuleFileWithoutDefinitionsEmptiesTheRowsAndOneWithTooManyReadsTheRevisions)
{
    connect(kServoDrive);
    const QString moduleFile = test.state.programFolder + QStringLiteral("/module.ini");
    // True only when the whole text was written. The file object ends with the lambda, which
    // closes the file and flushes it, so the logic that reads it next sees the full content.
    const auto writeModules = [&](const QByteArray& text) {
        QFile file(moduleFile);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    // The file is readable but has no definition section. That counts as a drive with no modules,
    // not as a failure: the rows are emptied and the revisions behind the level are not asked for.
    ASSERT_TRUE(writeModules("[DEVCFG_SENSTYPE]\r\n0x02=Incremental encoder\r\n"));
    DeviceInfoLogic empty = logic();
    empty.Form_Load();
    for (int k = 1; k <= DeviceInfoLogic::kHardwareRows; ++k) EXPECT_EQ(empty.state().hardware[k], (Row{{}, {}, {}})) << k;
    EXPECT_TRUE(levelWrites().empty());

    QByteArray eleven = "[DEVCFG_DEFINITION]\r\n";
    for (int n = 1; n <= 11; ++n) eleven += "P" + QByteArray::number(n) + "=DEVCFG_MAINBOARD\r\n";
    ASSERT_TRUE(writeModules(eleven));
    DeviceInfoLogic tooMany = logic();
    // Eleven slots are more than the rows can take. The reading stops with the list filled to
    // kModuleRows and reports false, and Form_Load then shows the revisions from the drive instead
    // of a cut-off module list.
    EXPECT_FALSE(tooMany.readModuleDefinition());
    EXPECT_EQ(tooMany.modulNummern().size(), DeviceInfoLogic::kModuleRows);
    tooMany.Form_Load();
    EXPECT_EQ(tooMany.state().hardware[1].type, QStringLiteral("0x12"));
    EXPECT_EQ(tooMany.state().hardware[1].revision, QStringLiteral("RS03"));
    EXPECT_EQ(drive.value(kLevelIndex, kLevelSub), 1u);

    // A slot number beyond 16 bits names no module: the file is not taken
    // and the revisions are read; the edges of the range still are numbers.
    const struct {
        const char* slot;
        bool taken;
    } slotRows[] = {{"99999", false}, {"4.4e75", false}, {"-32769", false}, {"32767.6", false},
                 {"32767", true},  {"-32768", true}};
    for (const auto& row : slotRows) {
        SCOPED_TRACE(row.slot);
        // P1 is a good slot in front of the one under test, so a refused file shows that a single
        // bad number rejects the whole file, and a taken one must give two numbers.
        ASSERT_TRUE(writeModules(QByteArray("[DEVCFG_DEFINITION]\r\nP1=DEVCFG_MAINBOARD\r\nP") + row.slot +
                                 "=DEVCFG_MAINBOARD\r\n"));
        DeviceInfoLogic reader = logic();
        EXPECT_EQ(reader.readModuleDefinition(), row.taken);
        if (row.taken) {
            ASSERT_EQ(reader.modulNummern().size(), 2);
            // toShort() can stand for the expected number here because only the rows within the
            // 16-bit range, 32767 and -32768, get this far.
            EXPECT_EQ(reader.modulNummern()[1], QByteArray(row.slot).toShort());
            continue;
        }
        reader.Form_Load();
        EXPECT_EQ(reader.state().hardware[1].type, QStringLiteral("0x12"));
        EXPECT_EQ(reader.state().hardware[1].revision, QStringLiteral("RS03"));
    }
}

TEST_F(DeviceInfoTest, SensorCodesOfEverySizeShowATextOrTheirNumber)
{
    connect(kServoDrive);
    struct Case {
        std::uint32_t value;
        const char* shown;
    };
    // Codes with an entry in module.ini show its text, those without one show as a number, such as
    // 5. The pair 32767 and 32768 lies on both sides of the signed 16-bit edge, and both must come
    // out as plain numbers.
    const Case cases[] = {
        {2, "Incremental encoder"}, {5, "5"},        {26, "Absolute encoder, serial"},
        {123456, "Resolver"},       {32767, "32767"}, {32768, "32768"},
        {99999, "99999"},           {4294967295u, "9"},
    };
    for (const Case& c : cases) {
        // The sensor code is object 6.8. It is redefined before the logic is built, and each case
        // loads a new one, so no text of the case before can remain.
        drive.define(6, 8, {c.value, 4, sim::Access::ReadOnly});
        DeviceInfoLogic info = logic();
        info.Form_Load();
        EXPECT_EQ(info.state().sensorTyp.text, QString::fromLatin1(c.shown)) << c.value;
        EXPECT_TRUE(info.state().sensorTyp.visible);
    }
}

TEST_F(DeviceInfoTest, ProgramIdentificationAndAManufacturerItCannotRead)
{
    connect(kServoDrive);
    // The same 1234 is split differently by the two fields: PR123.4 has one digit after the point,
    // V1.234 has three. The date is read from the hex digits, so 0x15032005 gives 15.03.2005
    // without being converted to decimal.
    drive.define(1, 1, {1234, 4, sim::Access::ReadOnly});
    drive.define(1, 2, {1234, 4, sim::Access::ReadOnly});
    drive.define(1, 24, {0x15032005, 4, sim::Access::ReadOnly});
    DeviceInfoLogic info = logic();
    info.Form_Load();
    EXPECT_EQ(info.state().progNr.text, QStringLiteral("PR123.4"));
    EXPECT_EQ(info.state().swVersion.text, QStringLiteral("V1.234"));
    EXPECT_EQ(info.state().objDb.text, QStringLiteral("15.03.2005"));

    // Every pair of digits is a character: none is dropped or trimmed.
    const std::uint32_t vendor[] = {0x41424320, 0x44454620, 0x00474820, 0x20202020};
    // The manufacturer is spread over objects 1.14 to 1.17, four characters each with the highest
    // byte first: 0x41424320 is "ABC ". The third value begins with a zero byte, which has to stay
    // in the text in front of "GH".
    for (std::uint16_t k = 0; k < 4; ++k) drive.define(1, std::uint16_t(14 + k), {vendor[k], 4, sim::Access::ReadOnly});
    DeviceInfoLogic named = logic();
    named.Form_Load();
    EXPECT_EQ(named.state().hersteller.text, QStringLiteral("ABC DEF ") + QChar(u'\0') + QStringLiteral("GH     "));

    // One refused object of the four is enough to lose the manufacturer. The loading ends there: a
    // single box appears, and the fields that come later, such as the motor type and the hardware
    // rows, stay at "?".
    device().missing.insert({1, 16});
    DeviceInfoLogic broken = logic();
    broken.Form_Load();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Fehler beim Lesen von Objekt (1.14-17) MAND_VENDOR1-4"));
    EXPECT_EQ(broken.state().hersteller.text, QStringLiteral("?"));
    EXPECT_EQ(broken.state().motorTyp.text, QStringLiteral("?"));
    EXPECT_EQ(broken.state().hardware[1].type, QStringLiteral("?"));
}

// The calibration asks first, then raises the level, writes the offset
// calibration and stores; a step the drive does not answer ends it without a
// word. The level stays raised: nothing writes it back.
TEST_F(DeviceInfoTest, TheCalibrationRaisesTheLevelCalibratesAndStoresStepByStep)
{
    connect(kServoDrive);
    using Write = std::pair<std::uint16_t, std::uint16_t>;
    const Write level{kLevelIndex, kLevelSub};
    const Write offset{55, 1};
    const Write store{60, 3};
    // One run of the calibration: the object the drive refuses ({0, 0} for none), the writes
    // expected to go through in their order, and whether the closing message appears. A refused
    // write is not in the drive's log, so it is not listed in `written`.
    struct Case {
        const char* name;
        std::pair<short, short> refused;
        std::vector<Write> written;
        bool finished;
    };
    const Case cases[] = {
        {"all steps", {0, 0}, {level, offset, store}, true},
        {"level refused", {1, 13}, {}, false},
        {"offset refused", {55, 1}, {level}, false},
        {"store refused", {60, 3}, {level, offset}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that got past the first step leaves the drive at the raised level, so each one
        // starts by setting it to 1. The log is cleared only after this, or this write would count
        // as one of the calibration's.
        ASSERT_TRUE(drive.write(kLevelIndex, kLevelSub, 1).ok());
        test.messages.shown.clear();
        // The answer given to the question box; without OK the calibration would not go on to its
        // first write.
        test.messages.answers = {answer::kOk};
        device().missing.clear();
        if (c.refused.first) device().missing.insert(c.refused);
        drive.clearAccessLog();
        DeviceInfoLogic info = logic();
        info.calibrateAnalogInputs();
        std::vector<Write> written;
        for (const sim::AccessRecord& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Write) written.emplace_back(r.index, r.subindex);
        EXPECT_EQ(written, c.written);
        // The question comes in each case, the closing message only when the last step succeeded.
        // A refused step adds no box of its own.
        ASSERT_EQ(test.messages.shown.size(), c.finished ? 2u : 1u);
        EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("Hardware Calibration"));
        EXPECT_EQ(test.messages.shown[0].text,
                  QStringLiteral("WARNING\r\nThis function calibrates the analog inputs of the device hardware.\r\n\r\n"
                                 "First clamp both analog inputs to 0V, then proceed with [OK]"));
        EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::None);
        if (c.finished) {
            EXPECT_EQ(test.messages.shown[1].text, QStringLiteral("Calibration finished"));
            EXPECT_EQ(test.messages.shown[1].title, QStringLiteral("Hardware Calibration"));
        }
        // The code is written once and no 1 follows it, unlike in Form_Load. Only when the level
        // write itself is refused does the drive remain at 1.
        EXPECT_EQ(levelWrites(), c.written.empty() ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{kAccessCode});
        EXPECT_EQ(drive.value(kLevelIndex, kLevelSub), c.written.empty() ? 1u : kAccessCode);
    }
    // Cancelled at the question: nothing is written.
    test.messages.answers = {answer::kCancel};
    device().missing.clear();
    drive.clearAccessLog();
    DeviceInfoLogic info = logic();
    info.calibrateAnalogInputs();
    // Raising the level is the first write of the calibration, so an empty list here shows that it
    // ended at the question.
    EXPECT_TRUE(levelWrites().empty());
}

} // namespace
} // namespace qoma::guitest
