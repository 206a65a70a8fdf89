#pragma once
// The drive objects that run and watch a motion sequence, beside the record
// fields: start, acknowledge word (XEND, XERR), active, next and set record
// numbers, record mode, teach-in, single step, the current next-record
// condition and the actual speed and position.

#include "sequence/tParam.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qoma::gui {

struct SequenceEditorState;

namespace ackbit {
inline constexpr int kEnd = 14;   // XEND: a transfer may run
inline constexpr int kError = 15; // XERR
} // namespace ackbit

class Datacontrol {
public:
    tParam Start;
    tParam Ack;
    tParam Actnum;
    tParam StartRequest;
    tParam NextNum;
    tParam SetNum;
    tParam Mode;
    tParam Globcond;
    tParam Teachin;
    tParam Step;
    tParam CurNextCond;
    tParam Nact;
    tParam Npos;
    tParam PosRefUsr;
    tParam PosActUsr;

    bool InitDatacontrol(SequenceEditorState& editor);
    // The mode box's entries: the record modes' display texts, or the box's
    // own entries when the mode has none.
    bool setzeBetriebsart(QStringList& cbBetrMode) const;
    bool updateMode(bool bWritable) const;
    bool sendDatacontrol();
    bool receiveDatacontrol();
    // Position and speed with their units for a label; the position only while
    // the power stage is on (otherwise the caption stays).
    bool updatePositionAndUnit(QString& caption, bool enableActive) const;
    bool updateGeschAndUnit(QString& caption) const;

    // The acknowledge word as it was last read; none while unbound.
    std::optional<quint32> acknowledgeWord() const;
    // A bound member read from the drive: its device value; none while
    // unbound or when the read fails.
    static std::optional<double> readBound(tParam& member);
};

} // namespace qoma::gui
