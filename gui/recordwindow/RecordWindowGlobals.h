#pragma once
// The recording window's program-wide values, which outlive each load of the
// window, and the window's own members, which a reload after a connect
// carries over to the new window.

#include "params/parameter.h"

#include <QString>
#include <QStringList>

#include <array>

namespace qoma::gui {

struct RecordWindowGlobals {
    bool gContinuousRecording = false;
    bool gRecordingWindowLoaded = false;
    // Twips; 0 until the first activation computes them.
    double gRecordingMinWidth = 0;
    double gRecordingMinHeight = 0;
    bool gRecordingInputsEnabled = false;
    // Recording, Trigger, Tuning: a tab whose frame is never shown.
    std::array<bool, 3> gTabHidden{};
    // The trigger delay field's value, limits and text conversion.
    parameter gDelayParam;
    // The address text of a loaded recording's trigger that is in no entry.
    QString gTriggerAddressText;
    // The test-signal generator's objects the description lacked at the last
    // load, as said to the user: a load says them only when they changed.
    QStringList gTuneObjectsMissing;
};

struct RecordWindowMembers {
    bool zoomManualOn = false;
    bool zoomBoxOn = false;
    bool cursor1On = false;
    bool cursor2On = false;
    bool configHidden = false;
    int cursor1Index = 0;
    int cursor2Index = 1;
    double timeAxisMin = 0;
    double timeAxisSpan = 0;
};

} // namespace qoma::gui
