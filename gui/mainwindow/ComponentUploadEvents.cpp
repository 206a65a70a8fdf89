#include "mainwindow/ComponentUploadEvents.h"

#include "core/AppState.h"
#include "core/services/ComponentUploadServices.h"
#include "core/services/RecordingWindowServices.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RecorderState.h"

namespace qoma::gui {
namespace {

constexpr double kFullProgress = 100;
constexpr double kUploadStartProgress = 5;

} // namespace

ComponentUploadEvents::ComponentUploadEvents(AppState& app, RecorderState& recorder, ObjectAccessServices& link,
                                             ComponentUploadServices& upload)
    : app_(app), recorder_(recorder), link_(link), upload_(upload)
{}

void ComponentUploadEvents::fieldbusDevice_onNextPacket(long, long)
{
    // Corrupted data mended: the packets move the progress only;
    // gOrsaDatenstring keeps the last whole recording until this upload ends
    // whole and decodes. An upload that failed would leave its part there,
    // and a parameter file saved then would keep that part, with its check
    // word, as the recording.
    RecordingWindowServices* window = recordingWindow ? recordingWindow() : nullptr;
    const qsizetype length = upload_.uploadBuffer().size();
    if (window && length < kProgressFullText) window->setProgress(length * kFullProgress / kProgressFullText);
}

void ComponentUploadEvents::fieldbusDevice_onUploadFinished(long, long errorValue)
{
    // An upload that ended with an error changes nothing: the window keeps
    // its progress frame until Cancel or the link's loss.
    if (errorValue != 0) return;
    const QString upload = upload_.uploadBuffer();
    RecordingWindowServices* window = recordingWindow ? recordingWindow() : nullptr;
    if (!window) {
        // Decoded and dumped all the same: the parameter file keeps the upload.
        decodeOrsaUpload(app_, recorder_, upload, dumpPath);
        return;
    }
    // Corrupted data mended: a buffer the decode refuses is not drawn, as its
    // curves would be the recording before's, shown as this one.
    if (decodeOrsaUpload(app_, recorder_, upload, dumpPath)) window->Zeichnen();
    window->setProgress(kFullProgress);
    window->setProgressVisible(false);
    window->setStartEnabled(true);
    if (window->gContinuousRecording()) rearm(*window);
}

void ComponentUploadEvents::rearm(RecordingWindowServices& window)
{
    FastScopeRun run(app_, recorder_, link_, window, nullptr);
    run.setFastScopeParameter();
    if (run.testGetOrsaStatus() != recorder::kUploading && run.GetOrsaStatus() != recorder::kUploading) return;
    window.setProgressVisible(true);
    window.setProgress(kUploadStartProgress);
    upload_.startUpload();
}

} // namespace qoma::gui
