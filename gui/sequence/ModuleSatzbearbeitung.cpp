/*
 * Fills the record list from the drive or from the motion-sequence sections of a parameter file,
 * and gives it back as field entries for saving. From the drive, erzeugeDatensatzListe binds the
 * available records one by one. From a file, readSections goes through the field lines: the first
 * one calls setUpForFile, which empties the list, a type line opens a record, and later lines with
 * its number fill the other fields. The records and flags lie in the shared SequenceEditorState.
 * Whether outputs exist must be settled there before records are made, as InitDatensatz binds the
 * output fields by it.
 */
#include "sequence/ModuleSatzbearbeitung.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/Guarded.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/Wait.h"
#include "core/services/ProgressSink.h"
#include "files/ParameterFileParser.h"
#include "params/ParaListe.h"
#include "sequence/RecordNames.h"
#include "sequence/SequenceEditorState.h"

#include <cmath>

namespace qoma::gui {

namespace {

const QString kModule = QStringLiteral("ModuleSatzbearbeitung");
constexpr int kMaxFieldLines = 32767;
constexpr int kListStartCount = 15;
constexpr int kListStartRunning = 10;
constexpr double kListRecordsSpan = 16.0;

// Record-view subindices as the section names the fields.
namespace fieldsub {
// The values run without a gap from 17 to 26, which lets readFieldLine turn away a foreign
// subindex, such as 16 or 27, with one range test.
constexpr int kType = 17;
constexpr int kTarget = 18;
constexpr int kSpeed = 19;
constexpr int kAccel = 20;
constexpr int kDecel = 21;
constexpr int kDelay = 22;
constexpr int kCond = 23;
constexpr int kNext = 24;
constexpr int kOutStart = 25;
constexpr int kOutEnd = 26;
} // namespace fieldsub

bool knows(const ParaListe& list, const char16_t* name)
{
    qint16 index = 0;
    qint16 subindex = 0;
    return list.getIndexSubindex(QString::fromUtf16(name), index, subindex) && list.getParameter(index, subindex);
}

// The section's numbers: a point is the only decimal separator.
double fileNumber(const QString& text)
{
    return Util::textToValue(text.trimmed());
}

} // namespace

ModuleSatzbearbeitung::ModuleSatzbearbeitung(SequenceEditorState& editor, Hooks hooks)
    : editor_(editor), hooks_(std::move(hooks))
{}

bool ModuleSatzbearbeitung::IsDataOut() const
{
    return knows(editor_.list, seqname::kDataOutStart) && knows(editor_.list, seqname::kDataOutEnd);
}

bool ModuleSatzbearbeitung::IsSatzverarbeitung() const
{
    // The flag in the application state is set first and cleared only on success, so a call
    // matters for more than its result, although the method is const.
    editor_.app.gNoMotionSequence = true;
    if (!knows(editor_.list, seqname::kStart)) return false;
    editor_.app.gNoMotionSequence = false;
    return true;
}

double ModuleSatzbearbeitung::getWertUserByName(const QString& name) const
{
    const parameter* p = editor_.list.getParameterByName(name);
    // An unknown name gives 0, which a caller cannot tell from a stored 0.
    return p ? p->wertUser : 0;
}

bool ModuleSatzbearbeitung::erzeugeDatensatzListe()
{
    guarded(editor_.app, kModule, QStringLiteral("erzeugeDatensatzListe"), [this] {
        ProgressSink* progress = hooks_.progress ? hooks_.progress() : nullptr;
        if (progress) progress->SetProgressSumCount(kListStartCount);
        // The old records must go first: Add throws for a key already present, and the new records
        // may well have the same keys.
        editor_.gDatenliste.RemoveAll();
        editor_.recordsOfNoDrive = false;
        editor_.recordsDiscarded.clear();
        editor_.gAvailCntParam.InitParam(editor_, QString::fromUtf16(seqname::kAvailCnt), false);
        editor_.gResolutionParam.InitParam(editor_, QString::fromUtf16(seqname::kResolution), false);
        const auto n = static_cast<qint64>(editor_.gAvailCntParam.param().wertUser);
        double running = kListStartRunning;
        for (qint64 i = 0; i < n; ++i) {
            auto record = std::make_shared<Datensatz>();
            record->InitDatensatz(editor_, static_cast<qint16>(i));
            // Taken before the move below, which leaves record empty.
            const QString key = record->Nummer.param().getValueAsString();
            editor_.gDatenliste.Add(std::move(record), key);
            // With 4 records each adds 16 / 4 = 4, and the progress count runs 10, 14, 18, 22, 26.
            running = std::round(running + kListRecordsSpan / static_cast<double>(n));
            if (progress) progress->SetProgressSumCount(static_cast<qint32>(running));
        }
    });
    return false;
}

bool ModuleSatzbearbeitung::erzeugeDatacontrol()
{
    guarded(editor_.app, kModule, QStringLiteral("erzeugeDatacontrol"), [this] {
        editor_.gDatacontrol.InitDatacontrol(editor_);
        editor_.gResolutionParam.InitParam(editor_, QString::fromUtf16(seqname::kResolution), false);
    });
    return false;
}

QList<MotionSequenceField> ModuleSatzbearbeitung::recordFields() const
{
    QList<MotionSequenceField> fields;
    for (const auto& record : editor_.gDatenliste.NewEnum()) {
        // A record whose fields the drive refused to read holds the parameter
        // list's values, not the drive's: written, the file would give them
        // as the drive's record (corrupted data). It is left out, and the
        // save names it (recordsLeftOut).
        if (record->lacksDriveValues(editor_)) continue;
        // TargetHome stands before TargetOther, and both are bound to the same drive object;
        // readFieldLine tells their lines apart by this order alone.
        QList<const tParam*> members{&record->Nummer, &record->Typ,   &record->TargetHome, &record->TargetOther,
                                     &record->Speed,  &record->Accel, &record->Decel,      &record->After,
                                     &record->Delay,  &record->Cond};
        if (editor_.gDataOutAvailable) members << &record->OutStrt << &record->OutEnd;
        for (const tParam* member : members)
            fields.append({record->Nummer.param().wertUser, member->idx, member->six, member->param().wertUser,
                           member->param().ShortName});
    }
    return fields;
}

QList<int> ModuleSatzbearbeitung::recordsLeftOut() const
{
    // The discarded first: after a connection's end the list is empty, and
    // a save that named nothing would drop the records the user had without
    // a word (a failure reported as success).
    QList<int> numbers;
    for (const int number : editor_.recordsDiscarded) numbers << number;
    // The same test as in recordFields, so that a listed record is either written or named here.
    for (const auto& record : editor_.gDatenliste.NewEnum())
        if (record->lacksDriveValues(editor_)) numbers << record->number();
    return numbers;
}

void ModuleSatzbearbeitung::setUpForFile()
{
    if (hooks_.showDatasetMenu) hooks_.showDatasetMenu();
    if (hooks_.unloadRecordWindow) hooks_.unloadRecordWindow();
    // The mode is fetched from the parameter list before erzeugeDatacontrol binds Mode anew, which
    // may bring in another value, and is put back afterwards.
    const double fileMode = getWertUserByName(QString::fromUtf16(seqname::kMode));
    editor_.gResolutionParam.InitParam(editor_, QString::fromUtf16(seqname::kResolution), false);
    erzeugeDatacontrol();
    editor_.gDatacontrol.Mode.param().wertUser = fileMode;
    editor_.gRecordsFromFile = true;
    editor_.gDatenliste.RemoveAll();
    editor_.recordsOfNoDrive = false;
    editor_.recordsDiscarded.clear();
    editor_.gAvailCntParam.InitParam(editor_, QString::fromUtf16(seqname::kAvailCnt), false);
}

void ModuleSatzbearbeitung::readFieldLine(const QString& line, int& targetLines, QHash<int, Datensatz*>& byNumber)
{
    QStringList parts;
    // Part 0 is the record number, part 2 the subindex and part 3 the value: with 3, 19 and 250
    // the speed of record 3 becomes 250. A missing part reads as empty text.
    Util::splitLine(line, QStringLiteral(" "), 6, parts);
    // Whole numbers as the program rounds them, halves to the even
    // neighbour: a subindex of 16.5 is 16, no type line. A record number is
    // a short integer; beyond one, the reading ends in its error box.
    const qint16 recordNumber = Util::textToInteger(parts.value(0).trimmed());
    const double subindex = Util::roundHalfEven(fileNumber(parts.value(2)));
    const double value = fileNumber(parts.value(3));
    const bool offline = editor_.app.gConnectionKind == 0;
    // Offline the value also becomes the device value, so the two agree; with a connection the
    // device value stays, and a difference marks the field for sending.
    const auto take = [&](tParam& field) {
        field.param().wertUser = value;
        if (offline) field.param().wertGeraet = value;
        field.valueGiven();
    };
    if (subindex == fieldsub::kType) {
        auto record = std::make_shared<Datensatz>();
        // Initialised before the file's type is taken, as the binding could overwrite it; the
        // blank columns are then worked out again for the new type.
        record->InitDatensatz(editor_, recordNumber);
        take(record->Typ);
        record->updateColEmptyBits(editor_);
        // The key is the text as it stands in the file, so a second type line with the same text
        // throws. Should two texts give the same number, byNumber keeps the first record, the one
        // GetDatensatzByIndex would find too.
        Datensatz& added = editor_.gDatenliste.Add(std::move(record), parts.value(0));
        if (!byNumber.contains(added.number())) byNumber.insert(added.number(), &added);
        return;
    }
    if (subindex < fieldsub::kTarget || subindex > fieldsub::kOutEnd) return;
    Datensatz* const record = byNumber.value(recordNumber, nullptr);
    // A field line whose number has had no type line yet is dropped.
    if (!record) return;
    switch (static_cast<int>(subindex)) {
    case fieldsub::kTarget:
        ++targetLines;
        // The first target line of a pair goes to TargetHome, the second to TargetOther. After the
        // second the count starts again, and getTarget picks the copy that fits the type from the
        // file, which was not yet known in InitDatensatz.
        take(targetLines == 1 ? record->TargetHome : record->TargetOther);
        if (targetLines == 2) {
            record->getTarget();
            targetLines = 0;
        }
        break;
    case fieldsub::kSpeed: take(record->Speed); break;
    case fieldsub::kAccel: take(record->Accel); break;
    case fieldsub::kDecel: take(record->Decel); break;
    case fieldsub::kDelay: take(record->Delay); break;
    case fieldsub::kCond: take(record->Cond); break;
    case fieldsub::kNext: take(record->After); break;
    case fieldsub::kOutStart: take(record->OutStrt); break;
    case fieldsub::kOutEnd: take(record->OutEnd); break;
    default: break;
    }
}

void ModuleSatzbearbeitung::readSections(const QStringList& fileLines, const QList<qsizetype>& sectionHeads,
                                         bool& readAny)
{
    editor_.gDataOutAvailable = IsDataOut();
    // The heads as the file's parser found them, each with its field lines
    // up to the next empty line.
    if (sectionHeads.isEmpty()) return;
    int fieldLines = 0;
    int targetLines = 0;
    // Plain pointers to records that the list owns. They stay valid because the list is emptied
    // before the first one is entered and not during the reading after that.
    QHash<int, Datensatz*> byNumber;
    qsizetype n = sectionHeads.first();
    for (const qsizetype head : sectionHeads) {
        // The scan goes on after a section; a further head is read in the
        // same way, without a second set-up.
        for (; n < head; ++n) Util::letEventsRun();
        for (n = head + 1; n < fileLines.size() && !fileLines[n].isEmpty(); ++n) {
            // A field line, not a section head, starts the set-up, so a file whose sections are
            // empty leaves the present records as they are. A second run would throw away the
            // records read so far.
            if (!readAny) setUpForFile();
            readAny = true;
            if (++fieldLines > kMaxFieldLines) throw GuiError::overflow();
            readFieldLine(fileLines[n], targetLines, byNumber);
            Util::letEventsRun();
        }
    }
    for (; n < fileLines.size(); ++n) Util::letEventsRun();
}

MotionSequenceReading ModuleSatzbearbeitung::readSatzdaten(const QStringList& fileLines,
                                                           const QList<qsizetype>& sectionHeads)
{
    MotionSequenceReading reading;
    // readAny is filled by reference during the reading, so it can be true together with failed:
    // records taken before the error stay in the list.
    reading.failed = !guarded(editor_.app, kModule, QStringLiteral("readSatzdaten"),
                              [&] { readSections(fileLines, sectionHeads, reading.readAny); });
    return reading;
}

bool ModuleSatzbearbeitung::readSatzdaten(const QString& path)
{
    bool readAny = false;
    guarded(editor_.app, kModule, QStringLiteral("readSatzdaten"), [&] {
        QString error;
        const auto bytes = files::readFileBytes(path, error);
        if (!bytes) throw GuiError(53, error.isEmpty() ? QStringLiteral("File not found") : error);
        const files::ParameterFileContent content = files::parseParameterFile(*bytes);
        readSections(content.lines, content.motionSequenceHeads, readAny);
    });
    // True as well when an error came after the set-up; the other overload reports the failure
    // apart.
    return readAny;
}

} // namespace qoma::gui
