#include "recorder/RecordingSections.h"

#include "core/AppState.h"
#include "core/DeviceConfigFiles.h"
#include "core/StringIds.h"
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

#include <utility>


namespace qoma::gui {
namespace {

const QString kModule = QStringLiteral("ModuleAufzeichnung");
constexpr int kWordsPerLine = 16;
constexpr int kWordLength = 4;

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
    if (!(value >= -32768 && value <= 32767)) throw GuiError::overflow();
    return static_cast<qint16>(value);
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
    fileUpload_.clear();
    readOrsaQrxDaten(lines, fileUpload_, path);
    recorder_.gFileSignals.clear();
    guarded(app_, kModule, QStringLiteral("readOrsaQrxSignalConfiguration"),
            [&] { readOrsaQrxSignalConfiguration(lines); });
    if (tuneKnown)
        guarded(app_, kModule, QStringLiteral("readOrsaQrxTuneConfiguration"),
                [&] { readOrsaQrxTuneConfiguration(lines); });
    guarded(app_, kModule, QStringLiteral("readOrsaQrxComment"), [&] { readOrsaQrxComment(lines); });
}

void RecordingSections::takeFileRecording()
{
    const QString upload = std::exchange(fileUpload_, QString());
    if (upload.isEmpty()) return;
    recorder_.gOrsaDatenstring = upload;
    const bool decoded = guarded(app_, QStringLiteral("orsaParam"), QStringLiteral("zerlegeOrsaBuffer"),
                                 [&] { recorder_.gOrsaParam.zerlegeOrsaBuffer(upload); });
    // Corrupted data mended: a buffer the decode refused leaves the record of
    // the recording before, which would be drawn and set up as the file's.
    const bool rebuilt = decoded && window_ && window_->InitWithOrsaData();
    // The file's signals, as the rebuild took them into the slots.
    recorder_.keepSignalsOfRecording();
    if (rebuilt) window_->Zeichnen();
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

bool RecordingSections::readOrsaQrxDaten(const QStringList& lines, QString& buffer, const QString& path)
{
    orsaParam& record = recorder_.gOrsaParam;
    qsizetype from = 0;
    qsizetype next = 0;
    while (const std::optional<QStringList> content = section(lines, heading(qrx::kScopeData), pump_, from, &next)) {
        from = next;
        const QString joined = content->join(QString());
        if (joined.size() <= kWordLength) {
            // No word besides the check word: the reading fails with the
            // file's reading error.
            if (app_.messages)
                app_.messages->show(MessageIcon::Critical, app_.str(str::kError),
                                    app_.str(str::kErrorReadingFile) + path + QStringLiteral("\r\n") +
                                        QStringLiteral("Invalid procedure call or argument"),
                                    MessageButtons::AbortRetryIgnore);
            return false;
        }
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
    // The recording's own signals, not the set-up armed since (see RecorderState).
    if (recorder_.signalsOfRecording.isEmpty()) return;
    lines << heading(qrx::kScopeSignal);
    // A slot that records nothing has an empty signal, written as such.
    for (const cntrlParam& signal : recorder_.signalsOfRecording) {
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
    // The comment is kept on one line already (the comment window escapes it).
    // Lost data mended: a line break that reached it otherwise is escaped
    // here, as written as it stands an empty line in it would end its section
    // and lose the rest.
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

bool RecordingSections::readOrsaQrxTuneConfiguration(const QStringList& lines)
{
    Tuning& tuning = recorder_.gTuning;
    // A description that lacks some of the generator's objects (a file cut
    // short): no set is read. Plainly wrong result mended: the set-up would
    // stop at the first missing object, the others keeping another
    // description's names, and the sets would be read against those (the
    // recording window says which objects are missing, see its load).
    if (!Tuning::missingObjects(list_).isEmpty()) return false;
    tuning.InitAll(list_);
    bool found = false;
    QStringList fields;
    for (int set = 1; set <= kTuneSets; ++set) {
        const std::optional<QStringList> content = section(lines, tuneHeading(set), pump_);
        if (!content) continue;
        found = true;
        TuneWerte& values = recorder_.gFileTuneSets[std::size_t(set - 1)];
        for (const QString& line : *content) {
            Util::splitLine(line, u",", 4, fields);
            const qint16 index = int16Field(fields[0]);
            const qint16 subindex = int16Field(fields[1]);
            const double value = int16Field(fields[2]);
            const parameter* p = list_.getParameter(index, subindex);
            if (!p) continue;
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
