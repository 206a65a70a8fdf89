#pragma once
// What the parameter file uses of the motion-sequence editor: whether the
// drive has motion sequences, its records' fields for the file's
// "[MotionSequenceData]" lines, and its reader of that section.

#include <QList>
#include <QString>
#include <QStringList>

namespace qoma::gui {

// One field of a record as the file writes it.
struct MotionSequenceField {
    double recordNumber = 0; // the record's Nummer
    qint16 idx = 0;
    qint16 six = 0;
    double wertUser = 0;
    QString shortName;
};

// What reading the section came to.
struct MotionSequenceReading {
    bool readAny = false; // a field line was read
    bool failed = false;  // the reading ended in its error box before the section's end
};

class MotionSequenceServices {
public:
    virtual ~MotionSequenceServices() = default;
    // True when the parameter list knows "DATSET_START".
    virtual bool IsSatzverarbeitung() const = 0;
    // The fields of every record in list order, each record's fields in the
    // file's order (OutStrt and OutEnd only when the drive has them); a
    // record the drive did not give is left out.
    virtual QList<MotionSequenceField> recordFields() const = 0;
    // The numbers of the records a save leaves out: those the record
    // window's unload discarded, while no list has been built or read since,
    // and those left out of recordFields: the drive did not give their
    // fields' values when they were bound, and nothing (an edit, a file's
    // line, a transfer) has given them values since.
    virtual QList<int> recordsLeftOut() const = 0;
    // Reads the "[MotionSequenceData]" sections of a parameter file's lines
    // (the load's own read of the file, not a second one): the field lines
    // after each head, in file order; the heads stand at sectionHeads.
    virtual MotionSequenceReading readSatzdaten(const QStringList& fileLines, const QList<qsizetype>& sectionHeads) = 0;
};

} // namespace qoma::gui
