/*
 * Answers which data type and access size an object has. Recorder addresses are matched against a
 * constant table, and its entry takes precedence over the parameter list, which is asked for all
 * other addresses. The access size follows from the type text of a table entry.
 */
#include "params/RecorderObjectTable.h"

#include "core/ValueConversions.h"
#include "params/ParaListe.h"

#include <QStringView>

namespace qoma::gui {

const std::array<FixedObject, recobj::kObjects>& recorderObjectTable()
{
    using namespace recobj;
    // Built at the first call and kept until the program ends, so pointers to its entries stay
    // valid. The rows must number exactly kObjects: too many do not compile, while missing ones
    // would be filled with zeros and match index 0 and subindex 0 of no real entry.
    static const std::array<FixedObject, kObjects> table = {{
        {kIndex, kCommand, "FSCOPE_COMMAND", Util::kUint16},
        {kIndex, kTimebase, "FSCOPE_TIMEBASE", Util::kUint32},
        {kIndex, kStatus, "FSCOPE_STATUS", Util::kUint16},
        {kIndex, kBufferSize, "FSCOPE_BUFFERSIZE", Util::kUint16},
        {kIndex, kTrigOp, "FSCOPE_TRIGOP", Util::kUint16},
        {kIndex, kFilter, "FSCOPE.FILTERTIME", Util::kUint16},
        {kIndex, kDelay, "FSCOPE_DELAYTRIG", Util::kInt16},
        {kIndex, kMask1, "FSCOPE_TRIGMASK1", Util::kUint32},
        {kIndex, kMask2, "FSCOPE_TRIGMASK2", Util::kUint32},
        {kIndex, kLevel1, "FSCOPE_TRIGVAL1", Util::kUint32},
        {kIndex, kLevel2, "FSCOPE_TRIGVAL2", Util::kUint32},
        {kIndex, kFirstSlot, "FSCOPE_LOADR1", Util::kUint32},
        {kIndex, kFirstSlot + 1, "FSCOPE_LOADR2", Util::kUint32},
        {kIndex, kFirstSlot + 2, "FSCOPE_LOADR3", Util::kUint32},
        {kIndex, kFirstSlot + 3, "FSCOPE_LOADR4", Util::kUint32},
        {kIndex, kTriggerSignal, "FSCOPE_LOADRTRI", Util::kUint32},
        {kIndex, kV1L, "FSCOPE_V1L", Util::kUint32},
        {kIndex, kV2L, "FSCOPE_V2L", Util::kUint32},
        {kIndex, kV3L, "FSCOPE_V3L", Util::kUint32},
        {kIndex, kDatatransfer, "FSCOPE_DATATRANSFER", Util::kUint16},
    }};
    return table;
}

const FixedObject* recorderObject(qint16 index, qint16 subindex)
{
    if (index != recobj::kIndex) return nullptr;
    // The subindexes have gaps: 16 finds FSCOPE_LOADR2, while 2 finds nothing.
    for (const FixedObject& object : recorderObjectTable())
        if (object.subindex == subindex) return &object;
    return nullptr;
}

QString objectDataType(const ParaListe& list, qint16 index, qint16 subindex)
{
    // A gap in the table, such as 50/2, falls through to the list as well.
    if (const FixedObject* fixed = recorderObject(index, subindex)) return QString::fromUtf16(fixed->dataType);
    const parameter* p = list.getParameter(index, subindex);
    return p ? p->datentyp : QString();
}

int objectSizeOf(const FixedObject& object)
{
    const QStringView type(object.dataType);
    // Every type but the two 16-bit ones counts as 4 bytes, so a row of another width needs a case
    // here.
    return type == QStringView(Util::kUint16) || type == QStringView(Util::kInt16) ? 2 : 4;
}

} // namespace qoma::gui
