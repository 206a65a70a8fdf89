/*
 * Binds the sequence editor's control parameters by name and gives access to their values: the
 * operating mode, the position and speed captions, the acknowledge word and single device reads.
 * InitDatacontrol comes first, because the other methods work on the members it binds. The bool
 * results are constants, so they tell a caller nothing about success.
 */
#include "sequence/Datacontrol.h"

#include "params/ParaListe.h"
#include "sequence/RecordNames.h"
#include "sequence/SequenceEditorState.h"

namespace qoma::gui {

bool Datacontrol::InitDatacontrol(SequenceEditorState& editor)
{
    using namespace seqname;
    const auto bind = [&editor](tParam& member, const char16_t* name, bool ownEntry = false) {
        member.InitParam(editor, QString::fromUtf16(name), ownEntry);
    };
    bind(Start, kStart);
    bind(Ack, kAck);
    bind(Actnum, kActNum);
    bind(StartRequest, kStartRequest);
    bind(NextNum, kNextNum);
    bind(SetNum, kSetNum);
    bind(CurNextCond, kCurNextCond);
    bind(Mode, kMode);
    // Reads the mode's user value, so Mode must already be bound here.
    editor.gReducedRecordMode = Mode.param().wertUser == 0;
    bind(Globcond, kGlobCond);
    bind(Teachin, kTeachIn);
    bind(Step, kFeature);
    bind(Nact, kSpeedActual, true);
    qint16 index = 0;
    qint16 subindex = 0;
    // Only the lookup's result counts; index and subindex are discarded. If the position reference
    // is in the list, Npos shows the user reference, otherwise the user actual position.
    editor.gNposName = QString::fromUtf16(
        editor.list.getIndexSubindex(QString::fromUtf16(kPositionReference), index, subindex) ? kPositionReferenceUser
                                                                                               : kPositionActualUser);
    Npos.InitParam(editor, editor.gNposName, false);
    bind(PosRefUsr, kPositionReferenceUser);
    bind(PosActUsr, kPositionActualUser);
    bind(editor.gCtrlWordParam, kControlWord);
    return false;
}

bool Datacontrol::setzeBetriebsart(QStringList& cbBetrMode) const
{
    // With no display texts the caller's list keeps its contents.
    if (Mode.param().darstCollDisplay.isEmpty()) return false;
    cbBetrMode = Mode.param().darstCollDisplay;
    return false;
}

bool Datacontrol::updateMode(bool bWritable) const
{
    (void)bWritable;
    return true;
}

bool Datacontrol::sendDatacontrol()
{
    Mode.param().sendChangeToDevice();
    return false;
}

bool Datacontrol::receiveDatacontrol()
{
    Mode.receiveParam();
    return false;
}

bool Datacontrol::updatePositionAndUnit(QString& caption, bool enableActive) const
{
    // A value of 12.5 in mm gives "12.5 mm" plus two trailing spaces; when inactive, the caption
    // stays as it was.
    if (enableActive) caption = Npos.param().getValueAsString() + u' ' + Npos.param().einheit + QStringLiteral("  ");
    return true;
}

bool Datacontrol::updateGeschAndUnit(QString& caption) const
{
    caption = Nact.param().getValueAsString() + u' ' + Nact.param().einheit;
    return true;
}

std::optional<quint32> Datacontrol::acknowledgeWord() const
{
    if (Ack.ObjID.isEmpty() || Ack.param().ShortName.isEmpty()) return std::nullopt;
    // The step through qint64 lets a negative value wrap: -1 becomes 4294967295.
    return static_cast<quint32>(static_cast<qint64>(Ack.param().wertGeraet));
}

std::optional<double> Datacontrol::readBound(tParam& member)
{
    parameter& p = member.param();
    // An empty ShortName ends the test before any device read.
    if (p.ShortName.isEmpty() || !p.receiveFromDevice()) return std::nullopt;
    return p.wertGeraet;
}

} // namespace qoma::gui
