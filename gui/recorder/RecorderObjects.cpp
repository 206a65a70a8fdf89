/*
 * Ties local objects to drive objects: an Init operation names a subindex, fixIdentity looks it up
 * in the recorder's table, and setIdentity writes the identity and leaves the values alone.
 * Recording also keeps the signal list, where the position decides the slot, and converts timebase
 * texts. GetTimebaseVal must run before GetTimebaseIndex: until then the microseconds are all zero
 * and a positive time gives position 13.
 */
#include "recorder/RecorderObjects.h"

#include "core/NumberReading.h"

#include <cmath>

namespace qoma::gui {
namespace {

// The object's identity as the recorder's table fixes it.
void fixIdentity(cntrlParam& object, qint16 subindex)
{
    // A subindex the table lacks leaves the object as it was, with no report.
    const FixedObject* fixed = gui::recorderObject(kRecorderIndex, subindex);
    if (!fixed) return;
    setIdentity(object, fixed->index, fixed->subindex, QString::fromLatin1(fixed->objId),
                QString::fromUtf16(fixed->dataType));
}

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
    fixIdentity(Samples, recobj::kBufferSize);
}

void Recording::InitTimebase()
{
    fixIdentity(Timebase, recobj::kTimebase);
}

void Recording::InitSignals()
{
    int slot = 0;
    // The slot follows the position, so the third signal gets kFirstSlot + 2. An object that came
    // through AddSignalByValue is shared, so its giver sees the new identity too.
    for (const cntrlParamPtr& entry : Signals) fixIdentity(*entry, static_cast<qint16>(recobj::kFirstSlot + slot++));
}

void Recording::AddSignal()
{
    if (Signals.size() >= kRecorderSlots) return;
    auto entry = std::make_shared<cntrlParam>();
    // Read before the append, the size is the new entry's position.
    fixIdentity(*entry, static_cast<qint16>(recobj::kFirstSlot + Signals.size()));
    Signals.append(entry);
}

// Keeps the pointer, not a copy, with the identity it came with until InitSignals runs; null or a
// fifth signal is dropped silently.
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
            // Only the first match goes and later duplicates stay; the signals behind it move up a
            // position but keep their old identity until InitSignals.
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

// Counts from 1, so 1 removes Signals[0]; 0 or a number past the end changes nothing.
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
        // The last two characters are the unit, hence the blank after "s", and the first three the
        // number: "  5 s " gives 5 * 1000000 = 5000000.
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
    // Needs gTimebaseVal in ascending order. With 250 at position 0 and 500 at 1, a time of 300
    // passes i = 0 and returns 0 at i = 1.
    for (int i = 0; i < kTimebaseCount; ++i) {
        if (microseconds == gTimebaseVal[i]) return i;
        if (microseconds < gTimebaseVal[0]) return 0;
        // For i = 0 the line above has already returned, so i - 1 is never negative.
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

void Trigger::InitTrigger() { fixIdentity(Trigger, recobj::kTriggerSignal); }
// Slope and FastScope's TrigOp take the same subindex: two local objects for one drive object,
// each with its own value.
void Trigger::InitSlope() { fixIdentity(Slope, recobj::kTrigOp); }
void Trigger::InitLevel1() { fixIdentity(Level1, recobj::kLevel1); }
void Trigger::InitLevel2() { fixIdentity(Level2, recobj::kLevel2); }
void Trigger::InitMask1() { fixIdentity(Mask1, recobj::kMask1); }
void Trigger::InitMask2() { fixIdentity(Mask2, recobj::kMask2); }
void Trigger::InitDelay() { fixIdentity(Delay, recobj::kDelay); }
void Trigger::InitFilter() { fixIdentity(Filter, recobj::kFilter); }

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

void FastScope::InitStart() { fixIdentity(Command, recobj::kCommand); }
void FastScope::InitStatus() { fixIdentity(Status, recobj::kStatus); }
void FastScope::InitDatatransfer() { fixIdentity(Datatransfer, recobj::kDatatransfer); }
void FastScope::InitV1L() { fixIdentity(V1L, recobj::kV1L); }
void FastScope::InitV2L() { fixIdentity(V2L, recobj::kV2L); }
void FastScope::InitV3L() { fixIdentity(V3L, recobj::kV3L); }
void FastScope::InitTrigop() { fixIdentity(TrigOp, recobj::kTrigOp); }

} // namespace qoma::gui
