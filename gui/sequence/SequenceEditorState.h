#pragma once
// The motion-sequence editor's shared state: the one record list, the one
// sequence control, the drive objects bound beside them and the flags the
// record model, the record window, the operation panel and the parameter
// file read and write. The program owns one and hands it to each of them.

#include "sequence/Datacontrol.h"
#include "sequence/Datenliste.h"
#include "sequence/tParam.h"

#include <QList>
#include <QString>

namespace qoma::gui {

struct AppState;
class ParaListe;

struct SequenceEditorState {
    SequenceEditorState(AppState& app, ParaListe& list) : app(app), list(list) {}

    AppState& app;    // gNoMotionSequence, gConnectionKind, gIoProgressMode
    ParaListe& list;  // gParaListe

    Datenliste gDatenliste;
    Datacontrol gDatacontrol;
    tParam gAvailCntParam;
    tParam gResolutionParam;
    tParam gCtrlWordParam;
    QString gNposName;
    qint16 gRecordGridCols = 0;
    bool gDataOutAvailable = false;
    bool gReducedRecordMode = false;
    bool gNoUnsentEdits = false;
    bool gRecordsFromFile = false;
    bool gRecordTransferEnabled = false;
    // The records a parameter file left in the list were read offline or
    // on a connection that has since started or ended (no window held them
    // meanwhile): their device values are no value of the connected drive.
    bool recordsOfNoDrive = false;
    // The numbers of the records the record window's unload discarded (a
    // connection's end takes them with their edits), kept until a list is
    // built or read again: a save then writes no records, and names these.
    QList<int> recordsDiscarded;
};

} // namespace qoma::gui
