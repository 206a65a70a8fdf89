#pragma once
// What the operation panel uses of the motion-sequence editor: whether edits
// wait to be sent, the number of records, the editor's control record
// (acknowledge word, active record, single step, the next-record condition)
// and its active-record marker. Nothing while the control record is unbound.

#include <QString>

#include <optional>

namespace qoma::gui {

class MotionSequenceControl {
public:
    virtual ~MotionSequenceControl() = default;
    // True when a record field was edited and not sent yet.
    virtual bool isAnyFieldYellow() = 0;
    // Set after a start found no unsent edits; the editor clears it on an edit.
    virtual bool recordEditsChecked() const = 0;
    virtual void setRecordEditsChecked(bool checked) = 0;
    // The number of records in the editor's record list.
    virtual int recordCount() = 0;
    // DATSET_ACK as the editor's refresh last read it.
    virtual std::optional<quint32> acknowledge() = 0;
    // DATSET_ACTNUM and DATSET_FEATURE read from the drive through the
    // editor's control record.
    virtual std::optional<double> readActiveRecord() = 0;
    virtual std::optional<double> readSingleStep() = 0;
    // Writes DATSET_FEATURE through the control record; false when unbound or refused.
    virtual bool sendSingleStep(bool on) = 0;
    // The display text of DATSET_CURNEXTCOND as the editor last read it.
    virtual QString nextConditionText() = 0;
    // The editor's direct record selection: the panel hides the condition.
    virtual bool directRecordSelection() const = 0;
    // Moves the editor's active-record marker to that record's row.
    virtual void markActiveRecord(int record) = 0;
};

} // namespace qoma::gui
