#pragma once
// The recording engine's program-wide objects under their given names: the
// recorder and generator set-up, the last upload and its decode, the comment,
// the tune sets and the signals of the last loaded parameter file. The
// program owns one and hands it to the engine, the recording window and the
// parameter file's sections.

#include "recorder/RecorderObjects.h"
#include "recorder/Tuning.h"
#include "recorder/WindowValues.h"
#include "recorder/orsaParam.h"

#include <QList>
#include <QString>

#include <array>

namespace qoma::gui {

inline constexpr int kTuneSets = 3;

struct RecorderState {
    Recording gRecording;
    Trigger gTrigger;
    FastScope gFastScope;
    Tuning gTuning;
    // The last upload as hexadecimal text, two characters per byte.
    QString gOrsaDatenstring;
    orsaParam gOrsaParam;
    QString gScopeComment;
    // One per tune type, 1 to 3 at positions 0 to 2.
    std::array<TuneWerte, kTuneSets> gTuneSets;
    std::array<TuneWerte, kTuneSets> gFileTuneSets;
    // The recorded signals of the last loaded parameter file, in channel order.
    QList<cntrlParamPtr> gFileSignals;
    bool gSignalsFromFile = false;
    // The catalogue of recordable signals, rebuilt by the recording window.
    QList<cntrlParamPtr> gSignalCatalogue;
    // True while the status polling runs.
    bool gScopeStatusPolling = false;

    // The signals of the recording held (gOrsaDatenstring, gOrsaParam), one
    // per slot: the slots' signals as they stood when it became the
    // recording. Corrupted data mended: the slots are the set-up armed last,
    // which a start that recorded nothing new (a failed upload, a Cancel, a
    // refused begin) leaves holding the next recording's signals; drawn,
    // listed and saved with those, the recording kept would show and keep
    // its curves under other signals' names, units and scales.
    QList<cntrlParam> signalsOfRecording;
    // Takes the slots' signals as the recording's (a slot without one: an empty signal).
    void keepSignalsOfRecording()
    {
        signalsOfRecording.clear();
        for (const cntrlParamPtr& slot : gRecording.Signals)
            signalsOfRecording << (slot && slot->SigPar ? *slot->SigPar : cntrlParam());
    }
};

} // namespace qoma::gui
