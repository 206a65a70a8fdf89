#include "mainwindow/ComponentUploadEvents.h"

#include "core/AppState.h"
#include "core/services/ComponentUploadServices.h"
#include "core/services/MessageService.h"
#include "core/services/RecordingWindowServices.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RecorderState.h"

namespace qoma::gui {
namespace {

constexpr double kFullProgress = 100;
// The component's error value of an upload its stopUpload ended.
constexpr long kUploadStoppedByUser = 0x0A01;
constexpr int kUploadFailedText = 6400;
constexpr int kUploadFailedNoText = 6401;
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
    // A failed or cancelled upload leaves the record, the dump and the chart
    // as they were. The progress ends and a failure (not the user's own
    // cancel) is named: otherwise the window would wait, its start button
    // disabled, for an upload that has ended, and the user would never learn
    // that it failed.
    if (errorValue != 0) {
        RecordingWindowServices* window = recordingWindow ? recordingWindow() : nullptr;
        if (window) {
            window->setProgressVisible(false);
            window->setStartEnabled(true);
        }
        if (errorValue == kUploadStoppedByUser) return;
        QString reason = upload_.uploadErrorText(errorValue).trimmed();
        if (reason.isEmpty()) reason = app_.str(kUploadFailedNoText);
        const QString number = QString::number(errorValue);
        app_.messages->show(MessageIcon::Critical, app_.gProgramTitle,
                            app_.str(kUploadFailedText).arg(number, reason), MessageButtons::Ok);
        return;
    }
    recorder_.gOrsaDatenstring = upload_.uploadBuffer();
    RecordingWindowServices* window = recordingWindow ? recordingWindow() : nullptr;
    if (!window) {
        // Decoded and dumped all the same: the parameter file keeps the upload.
        decodeOrsaUpload(app_, recorder_, dumpPath);
        return;
    }
    // A buffer that does not decode is not drawn (nor recorded again): its
    // curves would be another recording's or none.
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
    // A refused start leaves no progress frame waiting for events that never come.
    if (!upload_.startUpload()) window.setProgressVisible(false);
}

} // namespace qoma::gui
