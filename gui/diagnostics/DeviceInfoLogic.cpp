/*
 * Fills the state behind the device information window from the drive. Form_Load makes one pass:
 * software identity, vendor and product texts, motor, numbers, then hardware, each step writing
 * its results into state_, and onChange reports them together at the end. Objects are mostly
 * reached by parameter name through the list, where an empty answer means an unknown name as well
 * as a failed access. A value that cannot be read stays at "?", is hidden or shows "---",
 * depending on the field. The hardware rows come from module definitions, or from revision objects
 * read under a raised access level.
 */
#include "diagnostics/DeviceInfoLogic.h"

#include "core/AppState.h"
#include "core/DeviceConfigFiles.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "diagnostics/WindowPlace.h"
#include "files/LoadSave.h"
#include "params/DeviceConfiguration.h"
#include "params/ParaListe.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <limits>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmDeviceInfo");
// Digits of one complete 32-bit object answer; the readers compare an answer's length with this to
// recognise a failed access.
constexpr int kObjectTextLength = 8;
constexpr int kFirstComponentText = 2178;  // "Mainboard", then one per row to "User data"
constexpr int kFirstMotorFamilyText = 3491; // "MTA"
const QString kCustomerData = QStringLiteral("Customer Data");
const QString kNotAvailable = QStringLiteral("---");
const QString kCalibrationTitle = QStringLiteral("Hardware Calibration");
// The revision of component k (1 to 7) is object 7498 + 2k, subindex 9.
constexpr qint16 kRevisionIndexBase = 7498;
constexpr qint16 kRevisionSub = 9;
// The material number's high and low part.
constexpr qint16 kMaterialIndex = 1;
constexpr qint16 kMaterialHighSub = 24;
constexpr qint16 kMaterialLowSub = 25;
// Motor names of a motor type led by 99 are the value texts of this object.
constexpr qint16 kMotorNamesIndex = 14;
constexpr qint16 kMotorNamesSub = 2;
// The leading two digits of a motor type that send readMotor to the value list for the motor's
// name.
constexpr int kMotorFamilyFromList = 99;
const QString kAllNines = QStringLiteral("99999999");

const char* const kVendorNames[4] = {"MAND_VENDOR1", "MAND_VENDOR2", "MAND_VENDOR3", "MAND_VENDOR4"};
const char* const kProductNames[4] = {"MAND_PNAME1", "MAND_PNAME2", "MAND_PNAME3", "MAND_PNAME4"};

QString n(const char* name)
{
    return QString::fromLatin1(name);
}

quint32 unsigned32(const QString& answer)
{
    return static_cast<quint32>(Util::hexToValue(answer, Util::kUint32));
}

quint32 unsigned16(const QString& answer)
{
    return static_cast<quint32>(Util::hexToValue(answer, u"UINT16"));
}

// At least eight decimal digits, led by zeros.
QString eightDigits(quint32 value)
{
    // 1234567 becomes "01234567". The width is only a minimum: values above 99999999 give nine or
    // ten digits, so callers that cut by position work from the left.
    return QStringLiteral("%1").arg(value, 8, 10, QChar(u'0'));
}

} // namespace

// The captions are fetched from the program's texts once, here; later steps only read them.
DeviceInfoLogic::DeviceInfoLogic(AppState& state, ParaListe& list, ObjectAccessServices& access, quint32 accessCode)
    : app_(state), list_(list), access_(access), accessCode_(accessCode)
{
    // Rows 1 to 7 take the consecutive texts 2178 to 2184, rows 8 to 10 the fixed customer
    // caption. Row 0 is left alone.
    for (int k = 1; k <= kHardwareRows; ++k)
        state_.hardware[k].component = k <= kRevisionRows ? app_.str(kFirstComponentText + k - 1) : kCustomerData;
    // The table has a slot for each two-digit family, so 0 to 99 can index it directly; families
    // without a text of their own show "---".
    motorTypNamen_.fill(kNotAvailable);
    for (const int family : {1, 2, 3, 4, 5, 7, 8, 99}) {
        // Family 1 takes text 3491 and family 8 text 3498; family 99 does not follow that rule and
        // takes the next one, 3499.
        const int text = family == kMotorFamilyFromList ? kFirstMotorFamilyText + 8 : kFirstMotorFamilyText + family - 1;
        motorTypNamen_[family] = app_.str(text) + u' ';
    }
}

bool DeviceInfoLogic::knows(const QString& name) const
{
    qint16 index = 0, subindex = 0;
    return list_.getIndexSubindex(name, index, subindex);
}

// An unknown name never reaches the drive. Callers that must tell it from a failed read ask
// knows() first.
QString DeviceInfoLogic::readByName(const QString& name)
{
    qint16 index = 0, subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) return QString();
    return access_.readObject(index, subindex, QString());
}

QString DeviceInfoLogic::writeByName(const QString& name, const QString& valueText)
{
    qint16 index = 0, subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) return QString();
    return access_.writeObject(index, subindex, valueText);
}

void DeviceInfoLogic::message(const QString& text)
{
    // Without a message service the text is dropped and the caller goes on as usual.
    if (app_.messages) app_.messages->show(MessageIcon::None, app_.gProgramTitle, text, MessageButtons::Ok);
}

void DeviceInfoLogic::Form_Load()
{
    const WindowPlace place = readWindowPlace(app_, kForm);
    state_.left = place.left;
    state_.top = place.top;
    // A list without this name cannot identify the drive, so nothing is read: the fields keep
    // their "?" and the window is told once, with no busy pointer.
    if (!knows(n("MAND_PRGNR"))) {
        if (onChange) onChange();
        return;
    }
    if (setBusy) setBusy(true);
    // Runs on every way out below, including the early returns after a failed text, so the busy
    // pointer cannot stay on. It is cleared before the window redraws.
    const auto done = qScopeGuard([this] {
        if (setBusy) setBusy(false);
        if (onChange) onChange();
    });
    // A failure in here shows its box but does not end the load, unlike the two text reads that
    // follow.
    SwIdent();
    if (!readText(kVendorNames, state_.hersteller, QStringLiteral("Fehler beim Lesen von Objekt (1.14-17) MAND_VENDOR1-4")))
        return;
    if (!readText(kProductNames, state_.geraetetyp, QStringLiteral("Fehler beim Lesen von Objekt 1.18-21 MAND_PNAME1-4")))
        return;
    readMotor();
    readNumbers();
    readHardware();
}

bool DeviceInfoLogic::readText(const char* const names[4], Value& label, const QString& failure)
{
    QString hex;
    for (int part = 0; part < 4; ++part) hex += readByName(n(names[part]));
    // Four answers of 8 digits make 32 digits, two per character. The length is checked once over
    // the joined text, so a missing part is noticed here and not at its own read.
    if (hex.size() != 4 * kObjectTextLength) {
        message(failure);
        return false;
    }
    // All sixteen characters, none dropped or trimmed (the window ends the
    // text at its first NUL).
    label.text = LoadSave::hexToText(hex);
    return true;
}

// The three objects are read and checked before a label is written, so a failure leaves all three
// at "?" and not a mix.
void DeviceInfoLogic::SwIdent()
{
    const QString program = readByName(n("MAND_PRGNR"));
    if (program.size() != kObjectTextLength) return message(QStringLiteral("Fehler beim Lesen von Objekt 1.1 MAND_PRGNR"));
    const QString version = readByName(n("MAND_VERSION"));
    if (version.size() != kObjectTextLength)
        return message(QStringLiteral("Fehler beim Lesen von Objekt 1.2 MAND_VERSION"));
    const QString date = readByName(n("MAND_DATE"));
    if (date.size() != kObjectTextLength) return message(QStringLiteral("Fehler beim Lesen von Objekt 1.3 MAND_DATE"));

    // "000.0": at least three digits before the point, one after.
    const QString p = QString::number(unsigned32(program) / 10.0, 'f', 1).rightJustified(5, u'0');
    // Program number 57 gives "5.7", padded to "005.7" and shown as "PR005.7"; version 2104 gives
    // "2.104" and shows as "V2.104".
    const QString v = QString::number(unsigned32(version) / 1000.0, 'f', 3);
    state_.progNr.text = QStringLiteral("PR") + p.left(3) + u'.' + p.right(1);
    state_.swVersion.text = QStringLiteral("V") + v.left(1) + u'.' + v.right(3);
    // The date's digits are used as they stand, without conversion: "24121999" shows as
    // "24.12.1999".
    state_.objDb.text = date.left(2) + u'.' + date.mid(2, 2) + u'.' + date.mid(4, 4);
}

void DeviceInfoLogic::readMotor()
{
    const QString configured = readByName(n("DEVCFG_MOTTYPE"));
    const QString sensor = readByName(n("DEVCFG_SENSTYPE"));
    const QString device = readByName(n("DEVICE_MOTTYPE"));

    bool nameVisible = true;
    state_.motorName.text = Util::readMotorName(list_, access_, accessCode_, nameVisible);
    state_.motorName.visible = nameVisible;

    // The configured type wins; the device's own type only stands in when the configured one gave
    // no answer. The sensor below follows the same rule.
    const QString motorType = !configured.isEmpty() ? configured : device;
    if (motorType.isEmpty()) {
        state_.motorTyp.visible = false;
    } else {
        const QString s8 = eightDigits(unsigned32(motorType));
        // Two decimal digits give 0 to 99, which is within motorTypNamen_ for any 32-bit value.
        const int family = s8.left(2).toInt();
        state_.motorTyp.text = motorTypNamen_[family] + u' ' + s8;
        if (family == kMotorFamilyFromList) {
            QString wanted = s8;
            // The list holds its numbers without leading zeros: 99000012 is looked up as "12". All
            // nines is looked up whole.
            if (s8 != kAllNines) {
                wanted = s8.mid(2);
                while (wanted.startsWith(u'0')) wanted.remove(0, 1);
            }
            const parameter* names = list_.getParameter(kMotorNamesIndex, kMotorNamesSub);
            if (!names) {
                state_.motorName.text = kNotAvailable;
            } else {
                // The value and display lists run in parallel, so the position found in one picks
                // the name in the other. With no match the name from readMotorName stays.
                const qsizetype at = names->darstCollValue.indexOf(wanted);
                if (at >= 0 && at < names->darstCollDisplay.size()) state_.motorName.text = names->darstCollDisplay[at];
            }
        }
    }

    const QString sensorType = !sensor.isEmpty() ? sensor : device;
    if (sensorType.isEmpty()) {
        state_.sensorTyp.visible = false;
    } else {
        const QString s8 = eightDigits(unsigned32(sensorType));
        qint64 code = s8.mid(2, 6).toLongLong();
        // The code is normally the six digits after the first two: "01000017" gives 17. Above
        // 99999 just the first of them counts: "01200017" gives 2.
        if (code > 99999) code = s8.mid(2, 1).toLongLong();
        // A code beyond a key's 16 bits has no text and shows as its number.
        const QString text = Util::getSensorTypeText(app_.programFolder, code);
        state_.sensorTyp.text = text.isEmpty() ? QString::number(code) : text;
    }
}

void DeviceInfoLogic::readNumbers()
{
    const QString high = access_.readObject(kMaterialIndex, kMaterialHighSub, QString());
    const QString low = access_.readObject(kMaterialIndex, kMaterialLowSub, QString());
    if (high.size() == kObjectTextLength) {
        // The high part supplies the bits above 32, hence the 64-bit sum: high 1 and low 2 give
        // 4294967298.
        const quint64 material = (quint64(unsigned16(high)) << 32) + unsigned32(low);
        state_.matNr.text = QString::number(material);
    } else {
        state_.matNr.visible = false;
    }

    const QString serialHigh = readByName(n("MAND_SERNUM1"));
    const QString serialLow = readByName(n("MAND_SERNUM2"));
    if (serialHigh.size() == kObjectTextLength)
        state_.serienNr.text = Util::serialNumberText(serialHigh, serialLow);
    else
        state_.serienNr.visible = false;

    // No answer hides the field; an answer of zero keeps it visible as "---".
    const QString motorSerial = readByName(n("MOTACS_SERIAL"));
    if (motorSerial.size() != kObjectTextLength)
        state_.serienMotor.visible = false;
    else
        state_.serienMotor.text =
            motorSerial == QStringLiteral("00000000") ? kNotAvailable : QString::number(unsigned32(motorSerial));
}

bool DeviceInfoLogic::readModuleDefinition()
{
    // Cleared first, so a file that cannot be opened leaves no numbers from an earlier read.
    modulNummern_.clear();
    QFile file(QDir(app_.programFolder).filePath(QString::fromLatin1(kModuleFile)));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return parseModuleDefinition(file.readAll(), modulNummern_);
}

bool DeviceInfoLogic::parseModuleDefinition(const QByteArray& bytes, QList<qint16>& numbers)
{
    numbers.clear();
    const QStringList lines = QString::fromLatin1(bytes).split(u'\n');
    const QString head = u'[' + QString::fromLatin1(kModuleDefinitionSection) + u']';
    // Without the section head this runs past the end, the loop below does not start, and the
    // result is true with an empty list.
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith(head)) ++at;
    for (++at; at < lines.size(); ++at) {
        QString line = lines[at];
        if (line.endsWith(u'\r')) line.chop(1);
        // An empty line ends the section; what follows it in the file is not looked at.
        if (line.isEmpty()) break;
        if (numbers.size() == kModuleRows) return false; // the first ten stay
        QStringList fields;
        // The number stands in the part before "=", after one leading character: "x3=abc" gives 3.
        Util::splitLine(line, u"=", 2, fields);
        // A slot number no 16-bit number holds names no module: the file is
        // not taken, as one that cannot be read.
        const double number = Util::roundHalfEven(Util::readNumber(QStringView(fields[0]).mid(1)));
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        if (!(number >= std::numeric_limits<qint16>::min() && number <= std::numeric_limits<qint16>::max()))
            return false;
        numbers.append(static_cast<qint16>(number));
    }
    return true;
}

void DeviceInfoLogic::readHardware()
{
    const bool ok = readModuleDefinition();
    QList<ModuleDefinition> modules;
    for (const qint16 number : modulNummern_) {
        // A zero ends the list: later numbers are not looked up.
        if (number == 0) break;
        const ModuleDefinition module = Util::getModuleDefinition(app_.programFolder, list_, access_, number);
        if (module.slot > 0) modules.append(module);
    }
    const QString mainboard = knows(n("DEVCFG_MAINBOARD")) ? readByName(n("DEVCFG_MAINBOARD")) : QString();
    // The module rows need both a mainboard answer and an accepted file; otherwise the revision
    // objects fill the rows.
    if (mainboard.isEmpty() || !ok) return readRevisions();
    for (int k = 1; k <= kHardwareRows; ++k) {
        HardwareRow& row = state_.hardware[k];
        // The three empty texts are spelled out because a default row would show "?". Rows beyond
        // the modules found lose their caption as well.
        row = {QString(), QString(), QString()};
        if (k > modules.size()) continue;
        const ModuleDefinition& module = modules[k - 1];
        row = {module.shortName, module.typeKey + u' ' + module.typeText, QStringLiteral("RS") + module.revision};
    }
}

void DeviceInfoLogic::readRevisions()
{
    const QString levelName = n("MAND_ACCESSLEVEL");
    const bool hasLevel = knows(levelName);
    // Read before the raise, since afterwards the former level could no longer be learned.
    const QString kept = hasLevel ? readByName(levelName) : QString();
    if (hasLevel) writeByName(levelName, QString::number(accessCode_));
    for (int k = 1; k <= kRevisionRows; ++k) {
        const QString answer =
            access_.readObject(static_cast<qint16>(kRevisionIndexBase + 2 * k), kRevisionSub, QString());
        // Leaves the loop and not the method, so the level is still written back. The remaining
        // rows keep "?".
        if (answer.size() != kObjectTextLength) break;
        HardwareRow& row = state_.hardware[k];
        // "01020304" gives type "0x01" and revision "RS02", and prints as "0x01RS02  0x0304".
        row.type = QStringLiteral("0x") + answer.left(2);
        row.revision = QStringLiteral("RS") + answer.mid(2, 2);
        state_.printedLines << row.type + row.revision + QStringLiteral("  0x") + answer.mid(4, 4);
    }
    // The level as it was, as the same (unsigned) number.
    if (hasLevel) writeByName(levelName, QString::number(unsigned32(kept)));
}

void DeviceInfoLogic::calibrateAnalogInputs()
{
    // Without a message service the question cannot be asked, so nothing is written.
    if (!app_.messages) return;
    const QString question = QStringLiteral("WARNING\r\nThis function calibrates the analog inputs of the device hardware."
                                            "\r\n\r\nFirst clamp both analog inputs to 0V, then proceed with [OK]");
    if (app_.messages->show(MessageIcon::None, kCalibrationTitle, question, MessageButtons::OkCancel) != answer::kOk)
        return;
    // Each step ends the operation silently when its write is not answered
    // (a name the list does not hold counts so); the level stays raised.
    if (writeByName(n("MAND_ACCESSLEVEL"), QString::number(accessCode_)).isEmpty()) return;
    // The offset calibration comes before the store command, and the closing box appears only when
    // both were answered.
    if (writeByName(n("DIAG_CALOFFSET"), QStringLiteral("1")).isEmpty()) return;
    if (writeByName(n("PARAM_MSTORE"), QStringLiteral("1")).isEmpty()) return;
    app_.messages->show(MessageIcon::None, kCalibrationTitle, QStringLiteral("Calibration finished"), MessageButtons::Ok);
}

void DeviceInfoLogic::Form_QueryUnload(double left, double top, bool minimised)
{
    // A minimised window's position is not saved as its place.
    if (!minimised) saveWindowPlace(app_, kForm, {left, top});
}

} // namespace qoma::gui
