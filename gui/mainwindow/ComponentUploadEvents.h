#pragma once
// The main window's handlers of the component device's upload events: each
// packet moves the recording window's progress bar; the end takes the whole
// buffer, decodes it into gOrsaParam (and, decoded, keeps it as
// gOrsaDatenstring), writes the dump, lets the recording window draw and, with
// continuous recording on, arms the recorder again and asks the component for
// the next upload. An upload that ended with an error changes nothing. A
// buffer the decode refuses is reported and not drawn.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
struct RecorderState;
class ComponentUploadServices;
class ObjectAccessServices;
class RecordingWindowServices;

class ComponentUploadEvents {
public:
    ComponentUploadEvents(AppState& app, RecorderState& recorder, ObjectAccessServices& link,
                          ComponentUploadServices& upload);

    void fieldbusDevice_onNextPacket(long sessionId, long packetNumber);
    void fieldbusDevice_onUploadFinished(long sessionId, long errorValue);

    // The recording window, created hidden when it is not loaded. Unset or
    // giving none, the upload is decoded and dumped but nothing is shown or
    // re-armed.
    std::function<RecordingWindowServices*()> recordingWindow;
    // The dump file's path; empty: none is written.
    QString dumpPath;

private:
    // Arms the recorder and, once it holds a recording, starts the next upload.
    void rearm(RecordingWindowServices& window);

    AppState& app_;
    RecorderState& recorder_;
    ObjectAccessServices& link_;
    ComponentUploadServices& upload_;
};

} // namespace qoma::gui
