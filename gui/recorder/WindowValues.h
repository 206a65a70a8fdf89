#pragma once
// What the user entered in the recording window's recording, trigger and tune
// tabs, held until a recording is armed: plain value records, copied whole.

#include <QString>

namespace qoma::gui {

struct TriggerWerte {
    qint16 valSingleAutooption = 0;
    // Microseconds per sample; the divisor of the delay conversion.
    double valTimebase = 0;
    QString valTriggerText;
    // List index of the trigger type; the window's code table turns it into
    // the drive's trigger operation.
    qint16 valSlope = 0;
    double valVal1 = 0;
    double valVal2 = 0;
    double valMask1 = 0;
    double valMask2 = 0;
    // Sampling ticks, as written to the drive.
    double valDelay = 0;
    double valDelayTicks = 0;
    double valDelayMsec = 0;
    double valFilter = 0;

    void SetTriggerWerte(const TriggerWerte& source) { *this = source; }
    TriggerWerte GetTriggerWerte() const { return *this; }
};

struct TuneWerte {
    double valAmplitude = 0;
    double valOffset = 0;
    double valPeriod = 0;
    double valSignalType = 0;
    // 1 current, 2 speed, 3 position control.
    double valTuneType = 0;
    double valCount = 0;
    double valRange = 0;
    // 1: the test signal starts with the recording.
    double valAutoStart = 0;

    void SetTuneWerte(const TuneWerte& source) { *this = source; }
    TuneWerte GetTuneWerte() const { return *this; }
};

} // namespace qoma::gui
