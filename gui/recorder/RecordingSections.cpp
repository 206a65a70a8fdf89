#include "recorder/RecordingSections.h"

#include "core/AppState.h"
#include "core/DeviceConfigFiles.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/services/MessageService.h"
#include "core/services/RecordingWindowServices.h"
#include "files/ParameterFileFormat.h"
#include "params/ParaListe.h"
#include "params/parameter.h"
#include "recorder/RecorderState.h"

#include <QScopeGuard>

#include <cmath>

namespace qoma::gui {
namespace {

const QString kModule = QStringLiteral("ModuleAufzeichnung");
constexpr int kWordsPerLine = 16;
constexpr int kWordLength = 4;
// The tune lines a file holds and the reader did not take.
constexpr int kTuneLinesNotTaken = 7151;
constexpr int kTuneValueOutside = 7152;
constexpr int kTuneLineUnreadable = 7153;

QString heading(const char16_t* text) { return QString::fromUtf16(text); }
QString tuneHeading(int set) { return heading(qrx::kTunePrefix) + QString::number(set) + u']'; }

// The content of the first section at or after from whose heading line
// begins with head: the lines up to the first empty one, never the file's
// last line. next is set to the line after the section.
// Every so many lines a reader lets the window's events run (at a steady pace).
constexpr qsizetype kLinesBetweenLooks = 64;

void letEventsRun(Util::PacedEvents* pump, qsizetype line)
{
    if (pump && line % kLinesBetweenLooks == 0) (*pump)();
}

std::optional<QStringList> section(const QStringList& lines, const QString& head, Util::PacedEvents* pump,
                                   qsizetype from = 0, qsizetype* next = nullptr)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        letEventsRun(pump, i);
        if (!lines[i].startsWith(head)) continue;
        QStringList content;
        qsizetype j = i + 1;
        for (; j < lines.size() - 1 && !lines[j].isEmpty(); ++j) content << lines[j];
        if (next) *next = j;
        return content;
    }
    return std::nullopt;
}

// A field read as a number, rounded to 16 bits; throws GuiError (overflow).
qint16 int16Field(const QString& field)
{
    const double value = Util::roundHalfEven(Util::readNumber(field));
    if (value < -32768 || value > 32767) throw GuiError::overflow();
    return static_cast<qint16>(value);
}

// The first line that begins with head.
std::optional<qsizetype> headingAt(const QStringList& lines, const QString& head, Util::PacedEvents* pump)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        letEventsRun(pump, i);
        if (lines[i].startsWith(head)) return i;
    }
    return std::nullopt;
}

// A field read as a number and rounded to 16 bits; none beyond them.
std::optional<qint16> optionalInt16Field(const QString& field)
{
    const double value = Util::roundHalfEven(Util::readNumber(field));
    if (!(value >= -32768 && value <= 32767)) return std::nullopt;
    return static_cast<qint16>(value);
}

// The values an object's data type holds.
std::pair<double, double> tuneTypeRange(const QString& dataType)
{
    if (dataType == u"UINT16") return {0, 65535};
    if (dataType == u"INT16") return {-32768, 32767};
    if (dataType == u"UINT32") return {0, 4294967295.0};
    return {-2147483648.0, 2147483647.0};
}

QList<Word> words(const QString& text)
{
    QList<Word> result;
    const qsizetype count = text.size() / kWordLength;
    result.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        Word word;
        word.setText(QStringView(text).mid(k * kWordLength, kWordLength));
        result << word;
    }
    return result;
}

QString generalText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

RecordingSections::RecordingSections(AppState& app, RecorderState& recorder, const ParaListe& list,
                                     RecordingWindowServices* window)
    : app_(app), recorder_(recorder), list_(list), window_(window)
{}

QString RecordingSections::gOrsaDatenstring() const
{
    return recorder_.gOrsaDatenstring;
}

void RecordingSections::writeSections(QStringList& lines)
{
    writeOrsaQrxDaten(lines, recorder_.gOrsaDatenstring);
    if (recorder_.gOrsaDatenstring.isEmpty()) return;
    guarded(app_, kModule, QStringLiteral("writeOrsaQrxSignalConfiguration"),
            [&] { writeOrsaQrxSignalConfiguration(lines); });
    if (!recorder_.gRecording.Signals.isEmpty())
        guarded(app_, kModule, QStringLiteral("writeOrsaQrxTuneConfiguration"),
                [&] { writeOrsaQrxTuneConfiguration(lines); });
    guarded(app_, kModule, QStringLiteral("writeOrsaQrxComment"), [&] { writeOrsaQrxComment(lines); });
}

void RecordingSections::readSections(const QStringList& lines, bool tuneKnown, const QString& path)
{
    // The window's events run while a long file's lines are walked.
    Util::PacedEvents pump(Util::PacedEvents::kIntervalMilliseconds, clock);
    pump_ = &pump;
    const auto done = qScopeGuard([this] { pump_ = nullptr; });
    recorder_.gOrsaDatenstring.clear();
    recorder_.gScopeComment.clear();
    QString upload;
    readOrsaQrxDaten(lines, upload);
    recorder_.gFileSignals.clear();
    guarded(app_, kModule, QStringLiteral("readOrsaQrxSignalConfiguration"),
            [&] { readOrsaQrxSignalConfiguration(lines); });
    if (tuneKnown)
        guarded(app_, kModule, QStringLiteral("readOrsaQrxTuneConfiguration"),
                [&] { readOrsaQrxTuneConfiguration(lines, path); });
    guarded(app_, kModule, QStringLiteral("readOrsaQrxComment"), [&] { readOrsaQrxComment(lines); });
    if (upload.isEmpty()) return;
    recorder_.gOrsaDatenstring = upload;
    const bool decoded = guarded(app_, QStringLiteral("orsaParam"), QStringLiteral("zerlegeOrsaBuffer"),
                                 [&] { recorder_.gOrsaParam.zerlegeOrsaBuffer(upload); });
    if (decoded && window_) {
        window_->InitWithOrsaData();
        window_->Zeichnen();
    }
}

bool RecordingSections::writeOrsaQrxDaten(QStringList& lines, const QString& buffer)
{
    if (buffer.isEmpty()) return false;
    orsaParam& record = recorder_.gOrsaParam;
    record.QrxPackData = words(buffer);
    const int count = static_cast<int>(record.QrxPackData.size());
    lines << heading(qrx::kScopeData);
    for (int first = 1; first <= count; first += kWordsPerLine)
        lines << record.getStrQrxPackData(first, std::min(kWordsPerLine, count - first + 1));
    lines << record.getAllCRC(count) << QString();
    return true;
}

bool RecordingSections::readOrsaQrxDaten(const QStringList& lines, QString& buffer)
{
    orsaParam& record = recorder_.gOrsaParam;
    qsizetype from = 0;
    qsizetype next = 0;
    while (const std::optional<QStringList> content = section(lines, heading(qrx::kScopeData), pump_, from, &next)) {
        from = next;
        const QString joined = content->join(QString());
        if (joined.size() <= kWordLength) continue;
        const QString stored = joined.right(kWordLength);
        const QString data = joined.left(joined.size() - kWordLength);
        record.QrxPackData = words(data);
        if (record.getAllCRC(static_cast<int>(record.QrxPackData.size())) == stored && !data.isEmpty()) {
            buffer = data;
            return true;
        }
    }
    return false;
}

void RecordingSections::writeOrsaQrxSignalConfiguration(QStringList& lines) const
{
    if (recorder_.gRecording.Signals.isEmpty()) return;
    lines << heading(qrx::kScopeSignal);
    for (const cntrlParamPtr& slot : recorder_.gRecording.Signals) {
        if (!slot->SigPar) continue;
        const cntrlParam& signal = *slot->SigPar;
        lines << QStringLiteral("%1,%2,,\"%3\",\"%4\"")
                     .arg(signal.Index)
                     .arg(signal.subindex)
                     .arg(signal.ShortName, signal.datentyp);
    }
    lines << QString();
}

void RecordingSections::writeOrsaQrxTuneConfiguration(QStringList& lines)
{
    Tuning& tuning = recorder_.gTuning;
    if (tuning.actTune > 0 && window_ && !window_->takeTunePanelIntoActiveSet()) return;
    for (int set = 1; set <= kTuneSets; ++set) {
        const TuneWerte& values = recorder_.gTuneSets[std::size_t(set - 1)];
        const auto line = [&](const cntrlParam& object, double value) {
            lines << QStringLiteral("%1,%2,%3,\"%4\"")
                         .arg(object.Index)
                         .arg(object.subindex)
                         .arg(generalText(value), object.ShortName);
        };
        lines << tuneHeading(set);
        line(tuning.Amplitude, values.valAmplitude);
        line(tuning.count, values.valCount);
        line(tuning.Offset, values.valOffset);
        line(tuning.Period, values.valPeriod);
        line(tuning.Range, values.valRange);
        line(tuning.SignalType, values.valSignalType);
        line(tuning.TuneType, tuning.actTune);
        lines << QString();
    }
}

void RecordingSections::writeOrsaQrxComment(QStringList& lines) const
{
    if (recorder_.gScopeComment.isEmpty()) return;
    // The comment is kept on one line already (the comment window escapes it);
    // a line break that reached it otherwise is escaped here: written as it
    // stands, an empty line in it would end its section and lose the rest.
    QString comment = recorder_.gScopeComment;
    comment.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    lines << heading(qrx::kScopeComment) << comment << QString();
}

bool RecordingSections::readOrsaQrxSignalConfiguration(const QStringList& lines)
{
    recorder_.gSignalsFromFile = false;
    recorder_.gFileSignals.clear();
    const std::optional<QStringList> content = section(lines, heading(qrx::kScopeSignal), pump_);
    if (!content) return false;
    QStringList fields;
    for (const QString& line : *content) {
        Util::splitLine(line, u",", 5, fields);
        auto signal = std::make_shared<cntrlParam>();
        signal->Index = int16Field(fields[0]);
        signal->subindex = int16Field(fields[1]);
        signal->ShortName = fields[3];
        signal->datentyp = fields[4];
        recorder_.gFileSignals << signal;
        recorder_.gSignalsFromFile = true;
    }
    return true;
}

bool RecordingSections::readOrsaQrxTuneConfiguration(const QStringList& lines, const QString& path)
{
    Tuning& tuning = recorder_.gTuning;
    // A file without tune sets needs no generator objects: a drive that
    // lacks them loads such a file without a complaint.
    bool any = false;
    for (int set = 1; set <= kTuneSets; ++set) any = any || headingAt(lines, tuneHeading(set), pump_).has_value();
    if (!any) return false;
    // Nor does a description that lacks some of the generator's objects (a
    // file cut short): the recording window says so, and no set is read.
    if (!Tuning::missingObjects(list_).isEmpty()) return false;
    tuning.InitAll(list_);
    bool found = false;
    QStringList fields;
    // A line whose value its object cannot hold (a file of an older version
    // may carry one) is named with its file and line and not taken; every
    // other line is.
    QStringList notTaken;
    for (int set = 1; set <= kTuneSets; ++set) {
        const std::optional<qsizetype> at = headingAt(lines, tuneHeading(set), pump_);
        if (!at) continue;
        const std::optional<QStringList> content = section(lines, tuneHeading(set), pump_, *at);
        found = true;
        TuneWerte& values = recorder_.gFileTuneSets[std::size_t(set - 1)];
        for (qsizetype k = 0; k < content->size(); ++k) {
            const QString& line = (*content)[k];
            // The heading is line at + 1 of the file, its content follows.
            const qsizetype lineNumber = *at + 2 + k;
            Util::splitLine(line, u",", 4, fields);
            const std::optional<qint16> index = optionalInt16Field(fields[0]);
            const std::optional<qint16> subindex = optionalInt16Field(fields[1]);
            if (!index || !subindex) {
                notTaken << app_.str(kTuneLineUnreadable).arg(lineNumber).arg(line);
                continue;
            }
            const parameter* p = list_.getParameter(*index, *subindex);
            if (!p) continue;
            const double value = Util::readNumber(fields[2]);
            const auto [low, high] = tuneTypeRange(p->datentyp);
            if (!std::isfinite(value) || value < low || value > high) {
                notTaken << app_.str(kTuneValueOutside)
                                .arg(lineNumber)
                                .arg(fields[2].trimmed(), p->ShortName, generalText(low), generalText(high));
                continue;
            }
            const QString& name = p->ObjID;
            if (name == tuning.Amplitude.ObjID) values.valAmplitude = value;
            else if (name == tuning.Offset.ObjID) values.valOffset = value;
            else if (name == tuning.Period.ObjID) values.valPeriod = value;
            else if (name == tuning.SignalType.ObjID) values.valSignalType = value;
            else if (name == tuning.TuneType.ObjID) {
                tuning.actTune = static_cast<qint32>(value);
                values.valTuneType = set;
            } else if (name == tuning.count.ObjID) values.valCount = value;
            else if (name == tuning.Range.ObjID) values.valRange = value;
            else values.valAutoStart = value;
        }
    }
    if (!notTaken.isEmpty() && app_.messages)
        app_.messages->show(MessageIcon::Warning, app_.gProgramTitle,
                            app_.str(kTuneLinesNotTaken).arg(path) + u'\n' + notTaken.join(u'\n'), MessageButtons::Ok);
    return found;
}

bool RecordingSections::readOrsaQrxComment(const QStringList& lines)
{
    const std::optional<QStringList> content = section(lines, heading(qrx::kScopeComment), pump_);
    if (!content) return false;
    // Kept in its one-line form, as the comment window and the printout read it.
    recorder_.gScopeComment = content->join(QString());
    return true;
}

} // namespace qoma::gui
