#pragma once
// The motion-sequence editor's shared state: the one record list, the one
// sequence control, the drive objects bound beside them and the flags the
// record model, the record window, the operation panel and the parameter
// file read and write. The program owns one and hands it to each of them.

#include "sequence/Datacontrol.h"
#include "sequence/Datenliste.h"
#include "sequence/tParam.h"

#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;
class ParaListe;

// The drive a record list was read from: its program, version and serial number.
struct RecordSource {
    QString program;
    QString version;
    double serialHigh = 0;
    double serialLow = 0;
    bool operator==(const RecordSource&) const = default;
};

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
    // The drive the records were read from; none for records made offline.
    std::optional<RecordSource> recordsDrive;
    // The records are held by no window: the window's unload kept them for
    // their edits not yet sent, or a parameter file's outlived its connection.
    bool recordsKeptForEdits = false;
};

} // namespace qoma::gui
