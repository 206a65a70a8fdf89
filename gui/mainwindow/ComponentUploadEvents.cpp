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
    : pollLimitMs(kDefaultPollLimitMs), app_(app), recorder_(recorder), link_(link), upload_(upload)
{}

void ComponentUploadEvents::fieldbusDevice_onNextPacket(long, long)
{
    recorder_.gOrsaDatenstring = upload_.uploadBuffer();
    RecordingWindowServices* window = recordingWindow ? recordingWindow() : nullptr;
    const qsizetype length = recorder_.gOrsaDatenstring.size();
    if (window && length < kProgressFullText) window->setProgress(length * kFullProgress / kProgressFullText);
}

void ComponentUploadEvents::fieldbusDevice_onUploadFinished(long, long errorValue)
{
    // A failed upload is dropped: the recording window keeps its progress
    // frame and its start button disabled until its own Cancel.
    if (errorValue != 0) return;
    recorder_.gOrsaDatenstring = upload_.uploadBuffer();
    RecordingWindowServices* window = recordingWindow ? recordingWindow() : nullptr;
    if (!window) {
        // Decoded and dumped all the same: the parameter file keeps the upload.
        decodeOrsaUpload(app_, recorder_, dumpPath);
        return;
    }
    // A buffer that does not decode is not drawn (nor recorded again): its
    // curves would be another recording's or none, a plainly wrong result.
    const bool decoded = decodeOrsaUpload(app_, recorder_, dumpPath);
    if (decoded) window->Zeichnen();
    window->setProgress(kFullProgress);
    window->setProgressVisible(false);
    window->setStartEnabled(true);
    if (decoded && window->gContinuousRecording()) rearm(*window);
}

void ComponentUploadEvents::rearm(RecordingWindowServices& window)
{
    FastScopeRun run(app_, recorder_, link_, window, nullptr);
    run.pollLimitMs = pollLimitMs;
    run.setFastScopeParameter();
    if (run.testGetOrsaStatus() != recorder::kUploading && run.GetOrsaStatus() != recorder::kUploading) return;
    window.setProgressVisible(true);
    window.setProgress(kUploadStartProgress);
    // A refused start leaves the progress frame until the window's Cancel.
    upload_.startUpload();
}

} // namespace qoma::gui
