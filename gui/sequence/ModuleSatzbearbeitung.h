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

namespace qoma::gui {

class Datensatz;
class ProgressSink;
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
    bool erzeugeDatacontrol();
    double getWertUserByName(const QString& name) const;
    QList<MotionSequenceField> recordFields() const override;
    QList<int> recordsLeftOut() const override;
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

    SequenceEditorState& editor_;
    Hooks hooks_;
};

} // namespace qoma::gui
