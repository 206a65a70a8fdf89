#include "recorder/RecorderObjects.h"

#include "core/NumberReading.h"
#include "core/ValueConversions.h"

#include <cmath>

namespace qoma::gui {
namespace {

const QString kUint16 = QString::fromUtf16(Util::kUint16);
const QString kInt16 = QString::fromUtf16(Util::kInt16);
const QString kUint32 = QString::fromUtf16(Util::kUint32);

void recorderObject(cntrlParam& object, qint16 subindex, const char* objId, const QString& dataType)
{
    setIdentity(object, kRecorderIndex, subindex, QString::fromLatin1(objId), dataType);
}

QString slotName(int slot)
{
    return QStringLiteral("FSCOPE_LOADR") + QString::number(slot).right(1);
}

constexpr qint16 kFirstSlotSubindex = 14;

} // namespace

void setIdentity(cntrlParam& object, qint16 index, qint16 subindex, const QString& objId, const QString& dataType)
{
    object.Index = index;
    object.subindex = subindex;
    object.ObjID = objId;
    object.datentyp = dataType;
}

void Recording::InitAll()
{
    InitSamples();
    InitTimebase();
    InitSignals();
}

void Recording::InitSamples()
{
    recorderObject(Samples, 7, "FSCOPE_BUFFERSIZE", kUint16);
}

void Recording::InitTimebase()
{
    recorderObject(Timebase, 4, "FSCOPE_TIMEBASE", kUint32);
}

void Recording::InitSignals()
{
    int slot = 0;
    for (const cntrlParamPtr& entry : Signals) {
        ++slot;
        setIdentity(*entry, kRecorderIndex, static_cast<qint16>(kFirstSlotSubindex + slot), slotName(slot), kUint32);
    }
}

void Recording::AddSignal()
{
    if (Signals.size() >= kRecorderSlots) return;
    auto entry = std::make_shared<cntrlParam>();
    const int slot = static_cast<int>(Signals.size()) + 1;
    setIdentity(*entry, kRecorderIndex, static_cast<qint16>(kFirstSlotSubindex + slot), slotName(slot), kUint32);
    Signals.append(entry);
}

void Recording::AddSignalByValue(const cntrlParamPtr& object)
{
    if (object && Signals.size() < kRecorderSlots) Signals.append(object);
}

cntrlParamPtr Recording::GetSignalByIndexSubindex(qint16 index, qint16 subindex) const
{
    for (const cntrlParamPtr& entry : Signals)
        if (entry->Index == index && entry->subindex == subindex) return entry;
    return nullptr;
}

cntrlParamPtr Recording::GetSignalByObjID(const QString& objId) const
{
    for (const cntrlParamPtr& entry : Signals)
        if (entry->ObjID == objId) return entry;
    return nullptr;
}

void Recording::removeFirst(const std::function<bool(const cntrlParam&)>& match)
{
    for (qsizetype i = 0; i < Signals.size(); ++i) {
        if (match(*Signals[i])) {
            Signals.removeAt(i);
            return;
        }
    }
}

void Recording::RemoveSignalByObjID(const QString& objId)
{
    removeFirst([&](const cntrlParam& entry) { return entry.ObjID == objId; });
}

void Recording::RemoveSignalByShortName(const QString& name)
{
    removeFirst([&](const cntrlParam& entry) { return entry.ShortName == name; });
}

void Recording::RemoveSignalByIndexSubindes(qint16 index, qint16 sind)
{
    removeFirst([&](const cntrlParam& entry) { return entry.Index == index && entry.subindex == sind; });
}

bool Recording::RemoveSignalByIndex(qint16 position)
{
    if (position < 1 || position > Signals.size()) return false;
    Signals.removeAt(position - 1);
    return true;
}

void Recording::GetTimebaseVal(const std::function<void(const QString&)>& wrongUnit)
{
    for (int i = 0; i < kTimebaseCount; ++i) {
        const QString& text = gTimebaseStr[i];
        const QString unit = text.right(2);
        double factor = 1000;
        if (unit == QStringLiteral("µs"))
            factor = 1;
        else if (unit == QStringLiteral("ms"))
            factor = 1000;
        else if (unit == QStringLiteral("s "))
            factor = 1000000;
        else if (wrongUnit)
            wrongUnit(text);
        gTimebaseVal[i] = factor * Util::readNumber(QStringView(text).left(3));
    }
}

int Recording::GetTimebaseIndex(double microseconds) const
{
    if (std::isnan(microseconds)) return 0;
    for (int i = 0; i < kTimebaseCount; ++i) {
        if (microseconds == gTimebaseVal[i]) return i;
        if (microseconds < gTimebaseVal[0]) return 0;
        if (microseconds < gTimebaseVal[i]) return i - 1;
        if (microseconds > gTimebaseVal[kTimebaseCount - 1]) return kTimebaseCount - 1;
    }
    return 0;
}

void Trigger::InitAll()
{
    InitTrigger();
    InitSlope();
    InitLevel1();
    InitLevel2();
    InitMask1();
    InitMask2();
    InitDelay();
    InitFilter();
}

void Trigger::InitTrigger() { recorderObject(Trigger, 19, "FSCOPE_LOADRTRI", kUint32); }
void Trigger::InitSlope() { recorderObject(Slope, 8, "FSCOPE_TRIGOP", kUint16); }
void Trigger::InitLevel1() { recorderObject(Level1, 13, "FSCOPE_TRIGVAL1", kUint32); }
void Trigger::InitLevel2() { recorderObject(Level2, 14, "FSCOPE_TRIGVAL2", kUint32); }
void Trigger::InitMask1() { recorderObject(Mask1, 11, "FSCOPE_TRIGMASK1", kUint32); }
void Trigger::InitMask2() { recorderObject(Mask2, 12, "FSCOPE_TRIGMASK2", kUint32); }
void Trigger::InitDelay() { recorderObject(Delay, 10, "FSCOPE_DELAYTRIG", kInt16); }
void Trigger::InitFilter() { recorderObject(Filter, 9, "FSCOPE.FILTERTIME", kUint16); }

void FastScope::InitAll()
{
    InitStart();
    InitStatus();
    InitDatatransfer();
    InitV1L();
    InitV2L();
    InitV3L();
    InitTrigop();
}

void FastScope::InitStart() { recorderObject(Command, 1, "FSCOPE_COMMAND", kUint16); }
void FastScope::InitStatus() { recorderObject(Status, 5, "FSCOPE_STATUS", kUint16); }
void FastScope::InitDatatransfer() { recorderObject(Datatransfer, 23, "FSCOPE_DATATRANSFER", kUint16); }
void FastScope::InitV1L() { recorderObject(V1L, 20, "FSCOPE_V1L", kUint32); }
void FastScope::InitV2L() { recorderObject(V2L, 21, "FSCOPE_V2L", kUint32); }
void FastScope::InitV3L() { recorderObject(V3L, 22, "FSCOPE_V3L", kUint32); }
void FastScope::InitTrigop() { recorderObject(TrigOp, 8, "FSCOPE_TRIGOP", kUint16); }

} // namespace qoma::gui
