#pragma once
// The tool's copy of one motion-sequence record: each field a private copy of
// one record-view object, so that all records can be held, shown, edited
// offline and moved to and from the drive field by field.

#include "sequence/tParam.h"

#include <QString>

#include <functional>
#include <vector>

namespace qoma::gui {

class RecordGrid;
struct SequenceEditorState;

class Datensatz {
public:
    Datensatz() = default;
    Datensatz(const Datensatz&) = delete;
    Datensatz& operator=(const Datensatz&) = delete;

    tParam Nummer;
    tParam Typ;
    tParam TargetHome;
    tParam TargetOther;
    QString TargetUnit;
    tParam Speed;
    QString SpeedUnit;
    tParam Cond;
    tParam After;
    tParam Accel;
    QString AccelUnit;
    tParam Decel;
    QString DecelUnit;
    tParam Delay;
    QString DelayUnit;
    tParam OutStrt;
    tParam OutEnd;
    qint16 DataAlignment = 0;
    bool isWritable = false;
    qint32 ColEmptyBits = 0;

    // The target in use: TargetHome or TargetOther once getTarget has run.
    tParam& Target() { return *target_; }
    const tParam& Target() const { return *target_; }
    tParam& getTarget();

    bool InitDatensatz(SequenceEditorState& editor, qint16 ind);
    bool updateDatensatz(SequenceEditorState& editor, RecordGrid& flxgrid, int iRow);
    // The field shown in column icol; nothing for a column without one.
    tParam* GetDataParam(int icol);
    bool sendDatensatz(const SequenceEditorState& editor);
    // After a changed type: repaints the grid through this hook.
    bool receiveDatensatz(SequenceEditorState& editor, const std::function<void()>& typeChanged);
    bool updateColEmptyBits(const SequenceEditorState& editor);
    bool updateIncPosition(RecordGrid& flxgrid);
    bool DatensatzChanged(const SequenceEditorState& editor) const;
    // A field the transfers move holds no value of this record: the drive
    // refused its binding read, and nothing has given it one since.
    bool lacksDriveValues(const SequenceEditorState& editor) const;
    // The device values are no value of the connected drive: every field the
    // transfers move, and the other target, shows as an unsent edit.
    void forgetDeviceValues(const SequenceEditorState& editor);
    // The user value of Nummer as a whole number.
    int number() const;

private:
    // The fields a transfer moves, in its order (Nummer aside).
    std::vector<tParam*> transferFields(bool withOutputs);
    // Whether the test holds for a field the transfers move.
    bool anyTransferField(const SequenceEditorState& editor, bool (tParam::*test)() const) const;
    // The field that a grid column of this kind holds (the target and the type aside).
    tParam* fieldOfColumn(int col);
    tParam unboundTarget_;
    tParam* target_ = &unboundTarget_;
};

} // namespace qoma::gui
