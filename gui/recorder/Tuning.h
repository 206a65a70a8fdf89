#pragma once
// The drive's test-signal generator (object group 46) for tuning its control
// loops: one object per generator value, which takes its name, data type,
// short name, decimals and value from the connected drive's parameter list,
// the tune tab's values, the active tune type and the autostart choice, and
// the fixed lists around the generator.

#include "recorder/WindowValues.h"
#include "recorder/cntrlParam.h"

#include <QString>
#include <QStringList>

namespace qoma::gui {

class ParaListe;
class StringTable;

inline constexpr qint16 kGeneratorIndex = 46;

// The tune field numbers by which the window, the tune sets and the
// parameter file name the tune values.
namespace tunefield {
inline constexpr int kAmplitude = 0;
inline constexpr int kOffset = 1;
inline constexpr int kPeriod = 2;
inline constexpr int kSignalType = 3;
inline constexpr int kTuneType = 4;
inline constexpr int kCount = 5;
inline constexpr int kRange = 6;
inline constexpr int kAutostart = 7;
} // namespace tunefield

class Tuning {
public:
    TuneWerte Dialog;
    // 1 current, 2 speed, 3 position control; 0 in a new object.
    qint32 actTune = 0;
    cntrlParam Amplitude;
    cntrlParam Offset;
    cntrlParam Period;
    cntrlParam SignalType;
    cntrlParam TuneType;
    cntrlParam Range;
    cntrlParam count;
    // 1 when the test signal starts with the recording.
    double Autostart = 0;
    cntrlParam Ack;

    // The signal-type list, texts of the string table: characters 3 to 6 of
    // each text are its code.
    static QStringList signalTypeTexts(const StringTable& strings);

    // The generator objects the list lacks, as "46.7", by subindex (none:
    // InitAll takes them all).
    static QStringList missingObjects(const ParaListe& list);

    // Sets up the eight generator objects from the list in turn; throws
    // GuiError at the first object the list lacks, which keeps its other
    // fields (the objects after it are not set up).
    void InitAll(const ParaListe& list);
    void InitAmplitude(const ParaListe& list);
    void InitOffset(const ParaListe& list);
    void InitPeriod(const ParaListe& list);
    void InitSignalType(const ParaListe& list);
    void InitTuneType(const ParaListe& list);
    void InitCount(const ParaListe& list);
    void InitRange(const ParaListe& list);
    void InitAck(const ParaListe& list);

    // The default text of a tune field; empty outside 0..7.
    QString InitDefaultWert(const StringTable& strings, qint32 feldName) const;
    static QString CurrentChannelObjID(qint16 chanNr);
    static QString SpeedChannelObjID(qint16 chanNr);
    static QString PositionChannelObjID(qint16 chanNr);
    static QString getChannelObjID(qint32 tuneType, qint16 chanNr);
    // The code at a list position by SignalType's data type; -1 outside 0..4.
    double getSignalTypeVal(const StringTable& strings, qint16 position) const;
    // The first position whose text begins with exactly hexStr; -1 for none.
    static qint16 GetSignalIndex(const StringTable& strings, const QString& hexStr);
    static qint32 getTuneTyp(qint16 position);

private:
    // Index and subindex, then the rest from the list; throws GuiError when
    // the list lacks 46.subindex, the rest left as it was.
    static void initFromList(cntrlParam& member, qint16 subindex, const ParaListe& list);
};

} // namespace qoma::gui
