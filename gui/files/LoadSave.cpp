#include "files/LoadSave.h"

#include "core/AddressTexts.h"
#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/TextHelpers.h"
#include "core/services/ErrorMemoryServices.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "core/services/MonitorListServices.h"
#include "core/services/MotionSequenceServices.h"
#include "core/services/ObjectAccessServices.h"
#include "core/services/ParameterWindowServices.h"
#include "core/services/RecordingServices.h"
#include "files/ParameterFileFormat.h"
#include "files/ParameterFileParser.h"
#include "files/TextFile.h"
#include "link/ConnectSteps.h"
#include "params/ModuleParameter.h"
#include "params/ParaListe.h"
#include "params/RecorderObjectTable.h"
#include "params/TypedValue.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qoma::gui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kErrorMemoryForm = QStringLiteral("frmFehlerspeicher");
const QString kTuneStartName = QStringLiteral("MTUNE_START");

QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

// A text as one field of a line: a carriage return would end the line
// there, and the reader would take the rest for a line of its own (a device
// name's rest ends the header, and the motor type after it is lost:
// corrupted data). It becomes a blank.
QString fieldText(QString text)
{
    return text.replace(u'\r', u' ');
}

} // namespace

QString fileNumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

LoadSave::LoadSave(AppState& state, ObjectAccessServices& access, ParaListe& list, ParameterFileSeams seams)
    : state_(state), access_(access), list_(list), seams_(std::move(seams))
{
}

QString LoadSave::hexToText(QStringView text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        bool ok = false;
        const uint code = text.mid(i, 2).toUInt(&ok, 16);
        result += QChar(ok ? char16_t(code) : u'\0');
    }
    return result;
}

QString LoadSave::characterCodes(const QString& hex, int count)
{
    return hexToText(QStringView(hex.leftJustified(2 * count, u'0', true)));
}

void LoadSave::readDeviceIdentity()
{
    QString hex;
    for (qint16 k = 0; k < 4; ++k) hex += access_.readObject(qrx::kDeviceNameIndex, qrx::kDeviceNameFirstSub + k, QString());
    deviceName_ = characterCodes(hex, qrx::kDeviceNameLength);
    const auto motor = access_.readValue(qrx::kMotorTypeIndex, qrx::kMotorTypeSub);
    motorTypeNumber_ = motor ? static_cast<qint32>(*motor) : 0;
    motorType_ = QString::number(motorTypeNumber_);
}

QStringList LoadSave::fileLines()
{
    QStringList lines;
    const QString deviceName = fieldText(deviceName_);
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    lines << QString::fromUtf16(qrx::kFileFormatLine)                                      //
          << QString::fromUtf16(qrx::kAppPrgName) + fieldText(state_.gProgramTitle)     //
          << QString::fromUtf16(qrx::kAppPrgVers) + fieldText(state_.gProgramVersion)   //
          << QString::fromUtf16(qrx::kDevPrgNumb) + state_.gDeviceProgNumber               //
          << QString::fromUtf16(qrx::kDevPrgVers) + state_.gDeviceProgVersion              //
          << QString::fromUtf16(qrx::kDevDevName) + deviceName                             //
          << QString::fromUtf16(qrx::kDevMotType) + motorType_                             //
          << QString::fromUtf16(qrx::kSaveDateTm) + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                 locale.toString(now.time(), QLocale::LongFormat)
          << QString();

    lines << QString::fromUtf16(qrx::kParameter);
    for (const auto& group : list_.paraAlleGrpListe)
        for (const auto& p : group->ParaListe) {
            const QString numbers =
                QStringLiteral("%1,%2,%3,").arg(p->Index).arg(p->subindex).arg(fileNumberText(p->wertUser));
            const QString name = p->isHidden ? QString() : fieldText(p->ShortName);
            lines << numbers + u'"' + name + u'"';
        }
    lines << QString();

    if (seams_.recording) seams_.recording->writeSections(lines);
    if (seams_.errorMemory) seams_.errorMemory->writeFehlerspeicherDaten(lines);

    lines << QString::fromUtf16(qrx::kMonitoring);
    if (seams_.monitor) {
        for (const QString& address : seams_.monitor->monitorAddressTexts()) {
            qint16 index = 0;
            qint16 subindex = 0;
            Util::registerToObject(Util::addressTextToRegister(address), index, subindex);
            lines << QStringLiteral("%1,%2").arg(index).arg(subindex);
        }
    }
    lines << QString();

    lines << QString::fromUtf16(qrx::kSynchronousErrors);
    if (state_.gMainForm) {
        // Every entry of the list, the hint the load put first included.
        const QStringList errors = state_.gMainForm->ErrorList();
        for (qsizetype i = 0; i < errors.size(); ++i)
            lines << QStringLiteral("%1 ").arg(i + 1, 3, 10, QChar(u'0')) + fieldText(errors[i]);
    }
    lines << QString();

    lines << QString::fromUtf16(qrx::kMotionSequenceData);
    recordsNotSaved_.clear();
    if (seams_.motionSequences && seams_.motionSequences->IsSatzverarbeitung()) {
        recordsNotSaved_ = seams_.motionSequences->recordsLeftOut();
        // Numbers with a point whatever the regional settings: the reader
        // takes only a point, so "12,5" would read back as 12 (corrupted data).
        for (const MotionSequenceField& field : seams_.motionSequences->recordFields()) {
            const QString numbers = QStringLiteral("%1 %2 %3 %4")
                                        .arg(fileNumberText(field.recordNumber))
                                        .arg(field.idx)
                                        .arg(field.six)
                                        .arg(fileNumberText(field.wertUser));
            const QString start = numbers.leftJustified(qrx::kMotionLineWidth, u' ') + QStringLiteral("# ");
            lines << start + fieldText(field.shortName);
        }
    }
    lines << QString();
    return lines;
}

bool LoadSave::saveParameterFile(const QString& path)
{
    readDeviceIdentity();
    if (state_.gConnectionKind != 0 && seams_.errorMemory) {
        seams_.errorMemory->FehlerspeicherLesen();
        if (!state_.gMainForm || state_.gMainForm->ActiveForm() != kErrorMemoryForm) seams_.errorMemory->hideWindow();
    }
    QString error;
    // Lost data mended: the file is written whole to a temporary file that
    // then replaces it. Created anew and written line by line, a save that
    // fails half way (a full disk) would leave the earlier file cut short,
    // its later sections gone; now it stays as it was.
    if (!files::writeTextLines(path, fileLines(), error)) {
        if (state_.messages)
            state_.messages->show(MessageIcon::Critical, state_.str(str::kError),
                                  state_.str(str::kErrorWritingFile) + path + kCrLf + error,
                                  MessageButtons::AbortRetryIgnore);
        return false;
    }
    if (state_.gMainForm) state_.gMainForm->setTheIfxPathname(path);
    // Records the drive did not give, or that a connection's end discarded,
    // are not in the file: a save that said nothing of them would be a
    // failure reported as success.
    if (!recordsNotSaved_.isEmpty() && state_.messages) {
        QStringList numbers;
        for (const int number : recordsNotSaved_) numbers << QString::number(number);
        state_.messages->show(MessageIcon::Warning, state_.str(str::kWarning),
                              state_.str(str::kRecordsNotSaved).arg(numbers.join(QStringLiteral(", "))),
                              MessageButtons::Ok);
    }
    return true;
}

void LoadSave::showReadError(const QString& path, const QString& description)
{
    if (state_.messages)
        state_.messages->show(MessageIcon::Critical, state_.str(str::kError),
                              state_.str(str::kErrorReadingFile) + path + kCrLf + description,
                              MessageButtons::AbortRetryIgnore);
}

bool LoadSave::compatibleWithDrive(const files::ParameterFileContent& content)
{
    readDeviceIdentity();
    // As the file holds it: a save writes a carriage return as a blank.
    // A drive pads its name with NULs, and a file saved from it keeps them:
    // both names end at their first NUL, in the equal-name test, as the
    // drive's section of the compatible list and as the entry looked for
    // there, and in the box. Plainly wrong result otherwise: a file of a
    // listed device, or of the drive itself, was refused for the padding
    // alone, and the box showed the padding or ended the whole message at
    // it, losing the lines that say the load is cancelled.
    const QString driveName = Util::textBeforeNul(withoutBlanks(fieldText(deviceName_)));
    const QString fileName = Util::textBeforeNul(withoutBlanks(content.deviceName));
    if (driveName != fileName) {
        const QStringList compatible = seams_.compatibleNames ? seams_.compatibleNames(driveName) : QStringList();
        if (!compatible.contains(fileName)) {
            const QString text = state_.str(str::kWarningLine) + kCrLf + state_.str(str::kFileNotCompatible) + kCrLf +
                                 u'"' + driveName + u'"' + state_.str(str::kIsDevice) + kCrLf + u'"' + fileName +
                                 u'"' + state_.str(str::kIsParameterFile) + kCrLf + state_.str(str::kLoadingCanceled);
            state_.messages->show(MessageIcon::None, QString(), text, MessageButtons::Ok);
            return false;
        }
    }
    if (content.motorType != motorType_ && motorTypeNumber_ != 0) {
        const bool expert = state_.gExpertMode;
        const QString text = state_.str(str::kWarningLine) + kCrLf + state_.str(str::kMotorNotCompatible) + kCrLf +
                             u'"' + motorType_ + u'"' + state_.str(str::kIsDeviceMotor) + kCrLf + u'"' +
                             content.motorType + u'"' + state_.str(str::kIsFileMotor) + kCrLf +
                             state_.str(expert ? str::kContinueLoading : str::kLoadingCanceled);
        const int answer =
            state_.messages->show(MessageIcon::None, QString(), text, expert ? MessageButtons::YesNo : MessageButtons::Ok);
        if (!expert || answer != answer::kYes) return false;
    }
    return true;
}

void LoadSave::takeValues(const files::ParameterFileContent& content, bool online, const QString& path)
{
    QStringList refused;
    for (const files::ParameterFileEntry& entry : content.parameters) {
        parameter* p = list_.getParameter(entry.index, entry.subindex);
        if (!p) continue;
        if (online) {
            if (p->isHidden) continue;
            if (!p->isWritable && p->ObjID != QStringView(ModuleParameter::kMotorTypeName)) continue;
            // Online the file's values become edits to send: each passes the
            // one checker for its object's type (a text read leniently would
            // become a value the drive never held: unsafe input), and the value
            // it gives is the one kept. The limits are not asked: a saved drive
            // may hold values beyond them, such as an empty motion record's,
            // which the file gives back as they were.
            const TypedValueCheck check =
                checkTypedValue(state_, entry.text, objectBitsRule(objectDataType(list_, entry.index, entry.subindex)));
            if (!check.value) {
                refused << QStringLiteral("line %1: \"%2\": %3").arg(entry.line).arg(entry.text, check.refusal);
                continue;
            }
            if (p->isWritable) {
                p->wertUser = *check.value;
            } else if (!ModuleParameter::uebernehmeMotorTyp(true, *p, *check.value)) {
                continue;
            }
        } else {
            p->wertUser = entry.value;
            p->wertGeraet = entry.value;
            p->wertGeraetValid = true;
            p->changed = false;
        }
        p->notifyChanged();
    }
    // A refused value is named: left out without a word, the load would look
    // whole while the parameter keeps another value (a failure reported as
    // success).
    if (!refused.isEmpty() && state_.messages)
        state_.messages->show(MessageIcon::Warning, state_.str(str::kWarning),
                              path + QStringLiteral("\r\n%1 values not taken; their parameters keep their values:\r\n")
                                         .arg(refused.size()) +
                                  refused.join(QStringLiteral("\r\n")),
                              MessageButtons::Ok);
}

void LoadSave::takeMonitorRows(const files::ParameterFileContent& content, bool online)
{
    if (!seams_.monitor) return;
    seams_.monitor->clearMonitorRows();
    int row = 0;
    for (const files::MonitorEntry& entry : content.monitoring) {
        if (entry.index == 0 || entry.subindex == 0 || row >= kMonitorRows) continue;
        const int thisRow = row++;
        if (online && access_.readObject(entry.index, entry.subindex, QString()).isEmpty()) continue;
        const parameter* p = list_.getParameter(entry.index, entry.subindex);
        seams_.monitor->setMonitorRow(thisRow, p ? p->ShortName : QString(),
                                      u' ' + QString::number(Util::objectToRegister(entry.index, entry.subindex)));
    }
}

bool LoadSave::loadParameterFile(const QString& path)
{
    QString error;
    const auto bytes = files::readFileBytes(path, error);
    if (!bytes) {
        showReadError(path, error);
        return false;
    }
    // The window repaints while a long file is split and read: the section
    // readers after the parse let events run the same way.
    Util::PacedEvents letEventsRun(Util::PacedEvents::kIntervalMilliseconds, clock);
    const files::ParameterFileContent content = files::parseParameterFile(*bytes, [&letEventsRun] { letEventsRun(); });
    state_.gDeviceDisplayName = content.deviceName;

    const bool online = state_.gConnectionKind != 0;
    if (online) {
        if (!compatibleWithDrive(content)) return false;
    } else {
        state_.gSetupComplete = false;
        const bool loaded =
            seams_.loadDeviceDatabase && seams_.loadDeviceDatabase(content.programNumber, content.programVersion);
        state_.gSetupComplete = true;
        if (!loaded) return false;
    }

    // A number beyond 16 bits ends the load where it stands: what was taken
    // before stays.
    takeValues(content, online, path);
    if (content.parameterFault) {
        showReadError(path, content.parameterFault->describe());
        return false;
    }
    qint16 index = 0;
    qint16 subindex = 0;
    if (seams_.recording)
        seams_.recording->readSections(content.lines, list_.getIndexSubindex(kTuneStartName, index, subindex), path);
    if (!online && seams_.errorMemory) seams_.errorMemory->readFehlerspeicherDaten(content.lines);
    takeMonitorRows(content, online);
    if (content.monitoringFault) {
        showReadError(path, content.monitoringFault->describe());
        return false;
    }
    MotionSequenceReading records;
    if (seams_.motionSequences && seams_.motionSequences->IsSatzverarbeitung())
        records = seams_.motionSequences->readSatzdaten(content.lines, content.motionSequenceHeads);

    if (!online) {
        for (const auto& group : list_.paraGruppenListe) group->entferneNichtUnterstuetzteParameter();
        list_.entferneLeereGruppen();
        state_.gDeviceProgNumber =
            access_.readObject(connectobj::kIdentityIndex, connectobj::kProgramNumber, QString());
        state_.gDeviceProgVersion =
            access_.readObject(connectobj::kIdentityIndex, connectobj::kProgramVersion, QString());
        state_.gParameterListValid = true;
    }
    if (ParameterWindowServices* window = seams_.parameterWindow ? seams_.parameterWindow() : nullptr) {
        window->Show(true);
        window->aktualisiereAlles();
    }
    // Records that could not be read to the section's end (its error box has
    // said why) leave the load failed: taken as the open file, a later Save
    // would write the records cut short over it (a failure reported as
    // success, then lost data). Nor does Save go to a file opened before.
    if (state_.gMainForm) state_.gMainForm->setTheIfxPathname(records.failed ? QString() : path);
    if (seams_.recording) seams_.recording->takeFileRecording();
    if (seams_.errorMemory && seams_.errorMemory->gFaultListFromFileLoaded()) seams_.errorMemory->showFaultsFromFile();
    return !records.failed;
}

} // namespace qoma::gui
