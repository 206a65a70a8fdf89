#pragma once
// The drive recorder's set-up as drive objects (group 50): what is recorded
// and how fast (Recording), when the recording starts (Trigger), and the
// recorder's command and status (FastScope). The Init operations give each
// object its identity from the recorder's table and keep its values.

#include "params/RecorderObjectTable.h"
#include "recorder/WindowValues.h"
#include "recorder/cntrlParam.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace qoma::gui {

inline constexpr qint16 kRecorderIndex = recobj::kIndex;
inline constexpr int kRecorderSlots = 4;
inline constexpr int kTimebaseCount = 14;

// Recorder commands and states.
namespace recorder {
inline constexpr int kStop = 0;
inline constexpr int kStart = 1;
inline constexpr int kWaiting = 0;
inline constexpr int kAcquiring = 1;
inline constexpr int kUploading = 2;
inline constexpr int kStopped = 3;
} // namespace recorder

// Index, subindex, parameter name and data type of one object.
void setIdentity(cntrlParam& object, qint16 index, qint16 subindex, const QString& objId, const QString& dataType);

class Recording {
public:
    // Slot n (from 1) at position n - 1.
    QList<cntrlParamPtr> Signals;
    cntrlParam Timebase;
    cntrlParam Samples;
    double CalcWert = 0;
    // The timebase texts the window offers ("250 µs" ... "  5 s ") and their
    // microseconds, positions 0..13.
    std::array<QString, kTimebaseCount> gTimebaseStr;
    std::array<double, kTimebaseCount> gTimebaseVal{};

    void InitAll();
    void InitSamples();
    void InitTimebase();
    void InitSignals();
    void removeSignals() { Signals.clear(); }
    void AddSignal();
    void AddSignalByValue(const cntrlParamPtr& object);
    cntrlParamPtr GetSignalByIndexSubindex(qint16 index, qint16 subindex) const;
    cntrlParamPtr GetSignalByObjID(const QString& objId) const;
    void RemoveSignalByObjID(const QString& objId);
    void RemoveSignalByShortName(const QString& name);
    void RemoveSignalByIndexSubindes(qint16 index, qint16 sind);
    bool RemoveSignalByIndex(qint16 position);

    // Fills gTimebaseVal from gTimebaseStr; a text with another unit is
    // reported through the hook (the text) and counts in milliseconds.
    void GetTimebaseVal(const std::function<void(const QString&)>& wrongUnit = {});
    // The position of a timebase, or of the next lower one (0 below the
    // table, 13 above it, 0 for no number).
    int GetTimebaseIndex(double microseconds) const;

private:
    void removeFirst(const std::function<bool(const cntrlParam&)>& match);
};

class Trigger {
public:
    TriggerWerte Dialog;
    cntrlParam Trigger;
    cntrlParam Slope;
    cntrlParam Level1;
    cntrlParam Level2;
    cntrlParam Mask1;
    cntrlParam Mask2;
    // Trigger value 1 of an uploaded or loaded record, shown only.
    cntrlParam Value;
    cntrlParam Delay;
    cntrlParam Filter;

    void InitAll();
    void InitTrigger();
    void InitSlope();
    void InitLevel1();
    void InitLevel2();
    void InitMask1();
    void InitMask2();
    void InitDelay();
    void InitFilter();
};

class FastScope {
public:
    cntrlParam Datatransfer;
    cntrlParam Status;
    cntrlParam Command;
    cntrlParam V1L;
    cntrlParam V2L;
    cntrlParam V3L;
    cntrlParam TrigOp;
    QString buffer;

    void InitAll();
    void InitStart();
    void InitStatus();
    void InitDatatransfer();
    void InitV1L();
    void InitV2L();
    void InitV3L();
    void InitTrigop();
};

} // namespace qoma::gui
