#pragma once
// Setting the motion-sequence editor up: which motion-sequence features the
// drive has (by the names its parameter list knows), the record list built
// from the drive, the sequence control bound, and the parameter file's
// "[MotionSequenceData]" section read back into the record list.

#include "core/services/MotionSequenceServices.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

class Datensatz;
class ProgressSink;
struct RecordSource;
struct SequenceEditorState;

class ModuleSatzbearbeitung : public MotionSequenceServices {
public:
    struct Hooks {
        // The main window's Dataset menu entry and toolbar button shown.
        std::function<void()> showDatasetMenu;
        // The record window unloaded (its records go with it).
        std::function<void()> unloadRecordWindow;
        // The progress window the list build counts into; none: no progress.
        std::function<ProgressSink*()> progress;
    };

    ModuleSatzbearbeitung(SequenceEditorState& editor, Hooks hooks);

    bool IsDataOut() const;
    bool IsSatzverarbeitung() const override;
    bool erzeugeDatensatzListe();
    // For the record window's load and the parameter file's save. Records
    // the window's unload kept for their unsent edits are not what the drive
    // holds now: connected to the drive they came from, every record is read
    // anew and the edits put back on it (unsent again); another drive's
    // records and edits are dropped and the list is built from this drive.
    // Dropped edits (another drive's, or of a record the drive no longer
    // has) are told to the user. Offline the kept records stay.
    void refreshKeptRecords();
    // The connected drive as a record list names its source; none offline.
    std::optional<RecordSource> connectedDrive() const;
    bool erzeugeDatacontrol();
    double getWertUserByName(const QString& name) const;
    QList<MotionSequenceField> recordFields() override;
    MotionSequenceReading readSatzdaten(const QStringList& fileLines, const QList<qsizetype>& sectionHeads) override;
    // The same, of the parameter file at path read and parsed first; true
    // when it read a field line.
    bool readSatzdaten(const QString& path);

    Hooks& hooks() { return hooks_; }

private:
    void setUpForFile();
    // One field line of the section; true when it was one. byNumber: the
    // records this reading added, the first of each number (the one the
    // list's search by number finds), so that a line finds its record
    // without a walk of the list.
    void readFieldLine(const QString& line, int& targetLines, QHash<int, Datensatz*>& byNumber);
    // The field lines after each section head; readAny set at the first
    // field line (kept when a later line fails).
    void readSections(const QStringList& fileLines, const QList<qsizetype>& sectionHeads, bool& readAny);
    void tellDroppedEdits(const QString& text) const;

    SequenceEditorState& editor_;
    Hooks hooks_;
};

} // namespace qoma::gui
