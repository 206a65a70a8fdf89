/*
 * Binds a named drive object to a grid cell, either by pointing at the parameter list's entry or
 * by holding a private copy with its own values. InitParam reads the object from the drive, then
 * sets up the binding; the caller places it afterwards through IndRow and IndCol. From then on
 * updateFlxCell colours the cell by comparing user and device value. The copy marker decides which
 * of the two value setters' writes are allowed.
 */
#include "sequence/tParam.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "params/ParaListe.h"
#include "sequence/RecordGrid.h"
#include "sequence/SequenceEditorState.h"

namespace qoma::gui {

// Never returns null: an unbound object gets an empty parameter on first use. The const overload
// does the same through the mutable pointer, so even a read can allocate.
parameter& tParam::param()
{
    if (!param_) param_ = std::make_shared<parameter>();
    return *param_;
}

const parameter& tParam::param() const
{
    if (!param_) param_ = std::make_shared<parameter>();
    return *param_;
}

// The marker has to match the kind of pointer given, since setOrginalWertUser and setCopyWertUsert
// refuse to write when it is -1.
void tParam::setParam(std::shared_ptr<parameter> p, bool ownCopy)
{
    param_ = std::move(p);
    copyMarker_ = ownCopy ? 0 : -1;
}

bool tParam::userDiffersFromDevice() const
{
    return param().wertUser != param().wertGeraet;
}

bool tParam::InitParam(SequenceEditorState& editor, const QString& sNewObj, bool bNoCopyParam)
{
    IndCol = 0;
    IndRow = 0;
    ObjID = sNewObj;
    if (!editor.list.getIndexSubindex(sNewObj, idx, six)) return false;
    parameter* entry = editor.list.getParameter(idx, six);
    // A silent drive leaves the entry as it was. What a connected drive
    // refused, and an object the list no longer has, are remembered: no file
    // takes the values left for the drive's.
    if (!entry) {
        noValueAtBinding_ = true;
        return false;
    }
    // The read comes before the copy is made, so a private copy starts with the values just
    // received. A failed read sets the flag only when the connection kind is not 0.
    noValueAtBinding_ = !entry->receiveFromDevice() && editor.app.gConnectionKind != 0;
    if (bNoCopyParam) {
        // The list owns its entries; this binding only points at one.
        setParam(std::shared_ptr<parameter>(entry, [](parameter*) {}), false);
    } else {
        setParam(CopyParameter(*entry), true);
    }
    isWritable = entry->isWritable;
    return true;
}

// Copies field by field, so a field added to parameter reaches the records' copies only once it is
// listed here.
std::shared_ptr<parameter> tParam::CopyParameter(const parameter& fromPar)
{
    // Keeps the entry's way to the drive; the group links, visibility and the
    // like stay empty in the copy.
    auto copy = std::make_shared<parameter>(fromPar.context());
    copy->Index = fromPar.Index;
    copy->subindex = fromPar.subindex;
    copy->ShortName = fromPar.ShortName;
    copy->bezeichnung = fromPar.bezeichnung;
    copy->einheit = fromPar.einheit;
    copy->nachkomma = fromPar.nachkomma;
    copy->grpname = fromPar.grpname;
    copy->subgrpname = fromPar.subgrpname;
    copy->darstmodus = fromPar.darstmodus;
    copy->isWritable = fromPar.isWritable;
    copy->minmax = fromPar.minmax;
    copy->datentyp = fromPar.datentyp;
    copy->wertMin = fromPar.wertMin;
    copy->wertMax = fromPar.wertMax;
    copy->wertDefault = fromPar.wertDefault;
    copy->wertGeraet = fromPar.wertGeraet;
    copy->wertUser = fromPar.wertUser;
    copy->wertGeraetValid = fromPar.wertGeraetValid;
    copy->changed = fromPar.changed;
    copy->darstCollDisplay = fromPar.darstCollDisplay;
    copy->darstCollValue = fromPar.darstCollValue;
    return copy;
}

namespace {

// Positions count from 1. An i above 0 selects directly; otherwise the device value does, cut to a
// whole number: i = 0 with device value 2 gives entries[1]. Position 0 or one past the end throws,
// while an empty list gives an empty text.
QString listEntry(const QStringList& entries, double deviceValue, int i)
{
    if (entries.isEmpty()) return {};
    const qint64 position = i > 0 ? i : static_cast<qint64>(deviceValue);
    if (position < 1 || position > entries.size())
        throw GuiError(9, QStringLiteral("Subscript out of range"));
    return entries[position - 1];
}

} // namespace

QString tParam::getParamDarstCollDisplay(int i) const
{
    return listEntry(param().darstCollDisplay, param().wertGeraet, i);
}

QString tParam::getParamDarstCollValue(int i) const
{
    return listEntry(param().darstCollValue, param().wertGeraet, i);
}

// Leaves the grid's current row at iRow, and after painting its current column at IndCol; only the
// blanking branch puts the column back.
bool tParam::updateFlxCell(SequenceEditorState& editor, RecordGrid& flxgrid, int iRow) const
{
    if (IndRow == 0 && IndCol == 0) return false;
    flxgrid.setRow(iRow);
    // Blanks the column in whichever data row is being drawn, not only in the bound one, and
    // returns false because no value was painted.
    if (isColEmptyBit && iRow > 0 && IndCol > 1) {
        if (IndCol < flxgrid.Cols()) {
            const int before = flxgrid.Col();
            flxgrid.setCol(IndCol);
            flxgrid.setCellBackColor(gridcolour::kEmpty);
            flxgrid.setCellForeColor(gridcolour::kEmpty);
            flxgrid.setCol(before);
        }
        return false;
    }
    if (IndRow != iRow || IndCol >= flxgrid.Cols()) return false;
    flxgrid.setCol(IndCol);
    // An unsent edit takes precedence over the writable colour. The flag is only ever cleared
    // here, so setting it again is up to the caller.
    if (userDiffersFromDevice()) {
        flxgrid.setCellBackColor(gridcolour::kUnsent);
        flxgrid.setCellForeColor(gridcolour::kBlack);
        editor.gNoUnsentEdits = false;
    } else if (isWritable) {
        flxgrid.setCellBackColor(gridcolour::kWritable);
        flxgrid.setCellForeColor(gridcolour::kBlack);
    } else {
        flxgrid.setCellBackColor(gridcolour::kReadOnlyBack);
        flxgrid.setCellForeColor(gridcolour::kReadOnlyText);
    }
    return true;
}

// A failed read reports no change and leaves the no-value mark standing.
bool tParam::receiveParam()
{
    const double before = param().wertUser;
    const bool read = param().receiveFromDevice();
    ReceiveChanged = read && param().wertUser != before;
    if (read) valueGiven();
    return read;
}

// Carries a private copy's user value back to the list's entry, looked up afresh by name. When the
// binding is the entry itself there is nothing to carry, and the result is false.
bool tParam::setOrginalWertUser(SequenceEditorState& editor) const
{
    if (copyMarker_ == -1) return false;
    qint16 index = 0;
    qint16 subindex = 0;
    if (!editor.list.getIndexSubindex(ObjID, index, subindex)) return false;
    parameter* entry = editor.list.getParameter(index, subindex);
    if (!entry) return false;
    entry->wertUser = param().wertUser;
    return true;
}

// Writes to private copies only, so the list's own entry cannot be changed through this call.
bool tParam::setCopyWertUsert(double lval)
{
    if (copyMarker_ == -1) return false;
    param().wertUser = lval;
    return true;
}

} // namespace qoma::gui
