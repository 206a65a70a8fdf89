/*
 * Binds one record's fields to the drive's record view, moves them to and from it and paints their
 * grid row. Nummer selects the record in that view, so initialising, sending and receiving settle
 * it before they touch the other fields. The type decides the rest: which of the two target copies
 * is in use, through getTarget, and which columns stay blank, through updateColEmptyBits. After a
 * change of Typ both have to run again before Target() and the blank flags fit it.
 */
#include "sequence/Datensatz.h"

#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "params/parameter.h"
#include "sequence/RecordGrid.h"
#include "sequence/RecordNames.h"
#include "sequence/SequenceEditorState.h"

#include <cmath>
#include <limits>

namespace qoma::gui {

namespace {

constexpr double kHomingType = 3;
constexpr int kAlignRightCentre = 7;

QString name(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

int Datensatz::number() const
{
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3.
    return static_cast<int>(std::lround(Nummer.param().wertUser));
}

tParam& Datensatz::getTarget()
{
    // Goes by the user value, so an edited type counts before it is sent.
    target_ = Typ.param().wertUser == kHomingType ? &TargetHome : &TargetOther;
    return *target_;
}

bool Datensatz::InitDatensatz(SequenceEditorState& editor, qint16 ind)
{
    using namespace seqname;
    Nummer.InitParam(editor, name(kSelEntry), false);
    // The selection must stand before the fields below are bound, as their binding reads what the
    // view shows. The write is spared when the drive already stands at ind.
    if (ind != Nummer.param().wertGeraet) {
        Nummer.param().wertUser = ind;
        Nummer.param().sendToDevice(); // a failed selection leaves the list's values in the copies
    }
    editor.gRecordGridCols =
        static_cast<qint16>(editor.gDataOutAvailable ? seqcol::kColumnsWithOutputs : seqcol::kColumnsWithoutOutputs);
    Typ.InitParam(editor, name(kDataType), false);
    updateColEmptyBits(editor);
    TargetHome.isColEmptyBit = Target().isColEmptyBit;
    TargetOther.isColEmptyBit = Target().isColEmptyBit;

    const bool homing = Typ.param().wertGeraet == kHomingType;
    // One drive object, kDataTarget, backs both target copies. The value read belongs to the copy
    // that the drive's type calls for; the other gets its default as user and device value alike
    // and is marked as given.
    if (TargetHome.InitParam(editor, name(kDataTarget), false) && !homing) {
        TargetHome.param().wertUser = TargetHome.param().wertDefault;
        TargetHome.param().wertGeraet = TargetHome.param().wertDefault;
        TargetHome.valueGiven();
    }
    if (TargetOther.InitParam(editor, name(kDataTarget), false)) {
        TargetOther.param().darstmodus = darst::kScaled;
        if (homing) {
            TargetOther.param().wertUser = TargetOther.param().wertDefault;
            TargetOther.param().wertGeraet = TargetOther.param().wertDefault;
            TargetOther.valueGiven();
        }
    }
    TargetUnit = TargetHome.param().einheit;
    getTarget();

    Speed.InitParam(editor, name(kDataSpeed), false);
    SpeedUnit = Speed.param().einheit;
    Cond.InitParam(editor, name(kDataNextCond), false);
    if (After.InitParam(editor, name(kDataNext), false)) After.param().darstmodus = darst::kValueList;
    editor.gAvailCntParam.InitParam(editor, name(kAvailCnt), false);
    const auto available = static_cast<qint64>(editor.gAvailCntParam.param().wertUser);
    // Fills the choice list of After with the record numbers: with 3 records the values are 0, 1
    // and 2, each shown with a space before it.
    for (qint64 n = 0; n < available; ++n) {
        After.param().darstCollValue.append(QString::number(n));
        After.param().darstCollDisplay.append(u' ' + QString::number(n));
    }
    Accel.InitParam(editor, name(kDataAcc), false);
    Decel.InitParam(editor, name(kDataDec), false);
    Delay.InitParam(editor, name(kDataDelay), false);
    AccelUnit = Accel.param().einheit;
    DecelUnit = Decel.param().einheit;
    DelayUnit = Delay.param().einheit;
    // Without outputs these two stay unbound, which is why transferFields takes them in only when
    // told to.
    if (editor.gDataOutAvailable) {
        OutStrt.InitParam(editor, name(kDataOutStart), false);
        OutEnd.InitParam(editor, name(kDataOutEnd), false);
    }
    DataAlignment = kAlignRightCentre;
    return true;
}

bool Datensatz::updateColEmptyBits(const SequenceEditorState& editor)
{
    // Bit i stands for grid column i, so column 5 would set 32. Type 0 blanks from the target on,
    // type 4 keeps the target and blanks from the speed on, types 1 to 3 blank nothing; an unknown
    // type blanks nothing either, but gives false.
    ColEmptyBits = 0;
    const double type = Typ.param().wertUser;
    bool known = true;
    if (type == 0) {
        for (int i = seqcol::kTarget; i <= seqcol::kDecelUnit; ++i) ColEmptyBits |= 1 << i;
    } else if (type == 4) {
        for (int i = seqcol::kSpeed; i <= seqcol::kDecelUnit; ++i) ColEmptyBits |= 1 << i;
    } else if (type != 1 && type != 2 && type != kHomingType) {
        known = false;
    }
    for (int i = seqcol::kTarget; i < editor.gRecordGridCols; ++i) {
        const bool empty = Util::isBitSet(i, ColEmptyBits);
        if (i == seqcol::kTarget) {
            Target().isColEmptyBit = empty;
            TargetHome.isColEmptyBit = empty;
            TargetOther.isColEmptyBit = empty;
        } else if (tParam* field = fieldOfColumn(i)) {
            field->isColEmptyBit = empty;
        }
    }
    return known;
}

tParam* Datensatz::GetDataParam(int icol)
{
    // Only the target copy in use is looked at, so the answer for the target column depends on the
    // last getTarget.
    for (tParam* field : {&Nummer, &Typ, &Target(), &Speed, &Accel, &Decel, &After, &Delay, &Cond, &OutStrt, &OutEnd})
        if (field->IndCol == icol) return field;
    return nullptr;
}

tParam* Datensatz::fieldOfColumn(int col)
{
    switch (col) {
    case seqcol::kSpeed: return &Speed;
    case seqcol::kAccel: return &Accel;
    case seqcol::kDecel: return &Decel;
    case seqcol::kNext: return &After;
    case seqcol::kDelay: return &Delay;
    case seqcol::kCond: return &Cond;
    case seqcol::kOutStart: return &OutStrt;
    case seqcol::kOutEnd: return &OutEnd;
    default: return nullptr;
    }
}

std::vector<tParam*> Datensatz::transferFields(bool withOutputs)
{
    // The type stands first: it is sent ahead of the fields it governs, and receiveDatensatz,
    // which has read it already, starts its loop at index 1.
    std::vector<tParam*> fields{&Typ, &Target(), &Speed, &Accel, &Decel, &After, &Delay, &Cond};
    if (withOutputs) {
        fields.push_back(&OutStrt);
        fields.push_back(&OutEnd);
    }
    return fields;
}

bool Datensatz::anyTransferField(const SequenceEditorState& editor, bool (tParam::*test)() const) const
{
    for (const tParam* field : const_cast<Datensatz*>(this)->transferFields(editor.gDataOutAvailable))
        if ((field->*test)()) return true;
    return false;
}

bool Datensatz::DatensatzChanged(const SequenceEditorState& editor) const
{
    return anyTransferField(editor, &tParam::userDiffersFromDevice);
}

bool Datensatz::lacksDriveValues(const SequenceEditorState& editor) const
{
    return anyTransferField(editor, &tParam::noValueGiven);
}

void Datensatz::forgetDeviceValues(const SequenceEditorState& editor)
{
    std::vector<tParam*> fields = transferFields(editor.gDataOutAvailable);
    // The target copy not in use is added by hand, so that a later change of type also meets an
    // unsent value.
    fields.push_back(&Target() == &TargetHome ? &TargetOther : &TargetHome);
    // NaN equals no number, so no user value can match the device value afterwards.
    for (tParam* field : fields) field->param().wertGeraet = std::numeric_limits<double>::quiet_NaN();
}

bool Datensatz::sendDatensatz(const SequenceEditorState& editor)
{
    // False also means that there was nothing to send, not just that a transfer failed.
    if (!DatensatzChanged(editor)) return false;
    if (!Nummer.param().sendToDevice()) return false;
    for (tParam* field : transferFields(editor.gDataOutAvailable)) {
        // Asked before the send, since the send may bring the device value level with the user
        // value.
        const bool writes = field->userDiffersFromDevice();
        if (!field->param().sendChangeToDevice()) return false;
        if (writes) field->valueGiven();
    }
    return true;
}

bool Datensatz::receiveDatensatz(SequenceEditorState& editor, const std::function<void()>& typeChanged)
{
    if (!Nummer.param().sendToDevice()) return false;
    if (!Typ.receiveParam()) return false;
    if (Typ.ReceiveChanged) {
        Datensatz* listed = nullptr;
        // Looked up by number because the object that receives need not be the one in the list.
        // The blank flags are set before the hook, so that its repaint finds them up to date.
        if (editor.gDatenliste.GetDatensatzByIndex(static_cast<qint16>(number()), listed)) {
            listed->updateColEmptyBits(editor);
            if (typeChanged) typeChanged();
        }
    }
    const auto fields = transferFields(editor.gDataOutAvailable);
    for (std::size_t k = 1; k < fields.size(); ++k)
        if (!fields[k]->receiveParam()) return false;
    return true;
}

bool Datensatz::updateDatensatz(SequenceEditorState& editor, RecordGrid& flxgrid, int iRow)
{
    if (iRow == 0 || iRow >= flxgrid.Rows()) return true;
    flxgrid.setRow(iRow);
    if (isWritable) {
        for (const tParam* field : {&Typ, &Target(), &Speed, &Accel, &Decel, &After, &Delay, &Cond, &OutStrt, &OutEnd})
            field->updateFlxCell(editor, flxgrid, iRow);
    } else {
        for (int col = 1; col < flxgrid.Cols(); ++col) {
            if (seqcol::isUnitColumn(col) || (col != seqcol::kType && col != seqcol::kTarget && !fieldOfColumn(col)))
                continue;
            flxgrid.setCol(col);
            // Equal text and ground colours mark a blanked cell, as set for the unit columns
            // below; it must keep them to stay blank.
            if (flxgrid.CellBackColor() == flxgrid.CellForeColor()) continue;
            flxgrid.setCellBackColor(gridcolour::kReadOnlyBack);
            flxgrid.setCellForeColor(gridcolour::kReadOnlyText);
        }
    }
    for (const int col : {seqcol::kTargetUnit, seqcol::kSpeedUnit, seqcol::kAccelUnit, seqcol::kDecelUnit,
                          seqcol::kDelayUnit}) {
        // A grid of kReducedColumns columns or fewer has its delay unit left alone, even where
        // that index exists.
        if (col == seqcol::kDelayUnit && flxgrid.Cols() <= seqcol::kReducedColumns) continue;
        if (col >= flxgrid.Cols()) continue;
        flxgrid.setCol(col);
        const bool empty = Util::isBitSet(col, ColEmptyBits);
        flxgrid.setCellBackColor(empty ? gridcolour::kEmpty : gridcolour::kReadOnlyBack);
        flxgrid.setCellForeColor(empty ? gridcolour::kEmpty : gridcolour::kBlack);
    }
    flxgrid.setCol(1);
    return true;
}

bool Datensatz::updateIncPosition(RecordGrid& flxgrid)
{
    // Fails without writing when the target's cell lies outside the grid as it now stands.
    if (Target().IndRow >= flxgrid.Rows() || Target().IndCol >= flxgrid.Cols()) return false;
    flxgrid.setTextMatrix(Target().IndRow, Target().IndCol, Target().param().getValueAsString());
    return true;
}

} // namespace qoma::gui
