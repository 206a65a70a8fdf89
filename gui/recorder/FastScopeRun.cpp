/*
 * Drives a recording through the device's objects and turns the uploaded text into recorder state.
 * The caller sends the set-up with setFastScopeParameter; GetOrsaStatus then stops, restarts and
 * polls the recorder. testRunORSA picks the step that fits the current status and goes on to
 * RunORSA, which uploads and hands the text to decodeOrsaUpload. Methods that return a result
 * preset it to their failure value before entering guarded, so a body that is cut short by an
 * error leaves that value standing.
 */
#include "recorder/FastScopeRun.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/Wait.h"
#include "core/services/ObjectAccessServices.h"
#include "core/services/RecordingWindowServices.h"
#include "recorder/OrsaDump.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RecorderState.h"

#include <QScopeGuard>

namespace qoma::gui {
namespace {

const QString kModule = QStringLiteral("ModuleAufzFastScope");
constexpr int kStepPauseMs = 100;

// The status a read gave, or nothing for a failed read; the object's value
// follows its text either way (an empty text is 0).
std::optional<int> statusOf(cntrlParam& status)
{
    status.strWertToWert();
    if (status.strWert.isEmpty()) return std::nullopt;
    return static_cast<int>(status.wert);
}

} // namespace

// The four references and the upload pointer are kept without ownership, so what they point to has
// to outlive this object.
FastScopeRun::FastScopeRun(AppState& app, RecorderState& recorder, ObjectAccessServices& link,
                           RecordingWindowServices& window, OrsaUpload* upload)
    : app_(app), recorder_(recorder), link_(link), window_(window), upload_(upload)
{}

void FastScopeRun::setTuneParameter()
{
    guarded(app_, kModule, QStringLiteral("setTuneParameter"), [this] {
        Tuning& t = recorder_.gTuning;
        for (cntrlParam* object : {&t.SignalType, &t.Period, &t.Range, &t.TuneType, &t.Amplitude, &t.Offset})
            object->writePar(link_);
    });
}

void FastScopeRun::setFastScopeParameter()
{
    guarded(app_, kModule, QStringLiteral("setFastScopeParameter"), [this] {
        FastScope& scope = recorder_.gFastScope;
        const auto stop = [&] {
            scope.InitStart();
            scope.Command.wert = recorder::kStop;
            scope.Command.writePar(link_);
        };
        // The recorder is stopped before the window's values are fetched and again after the
        // optional test signal, so signals, timebase and trigger are written straight after a stop
        // command.
        stop();
        window_.getRecordingValues();
        window_.getTiggeringValues();
        window_.getTuneValues();
        // The test signal goes out only with autostart, and after getTuneValues, because
        // setTuneParameter writes what gTuning holds at that moment.
        if (recorder_.gTuning.Dialog.valAutoStart == 1) setTuneParameter();
        stop();
        for (const cntrlParamPtr& slot : recorder_.gRecording.Signals) slot->writePar(link_);
        recorder_.gRecording.Timebase.writePar(link_);
        Trigger& trigger = recorder_.gTrigger;
        for (cntrlParam* object : {&trigger.Trigger, &trigger.Delay, &trigger.Slope, &trigger.Level1, &trigger.Level2,
                                   &trigger.Mask1, &trigger.Mask2, &trigger.Filter})
            object->writePar(link_);
    });
}

int FastScopeRun::testGetOrsaStatus()
{
    int result = pollresult::kError;
    guarded(app_, QStringLiteral("testGetOrsaStatus"), kModule, [&] {
        FastScope& scope = recorder_.gFastScope;
        scope.InitStatus();
        scope.Status.readPar(link_);
        const std::optional<int> status = statusOf(scope.Status);
        // Without a link even a status that was read is dropped. The -2 returned here has the same
        // value as pollresult::kStartFailed, so a caller must know which of the two status methods
        // gave it.
        if (!status || app_.gConnectionKind == 0) {
            window_.showStatusUnknown();
            result = kStatusUnknown;
            return;
        }
        window_.showRecorderStatus(*status);
        result = *status;
    });
    return result;
}

int FastScopeRun::GetOrsaStatus()
{
    int result = pollresult::kError;
    guarded(app_, QStringLiteral("GetOrsaStatus"), kModule, [&] {
        if (app_.gConnectionKind == 0) {
            result = pollresult::kNoLink;
            return;
        }
        // A local object carries the commands and polls, so a testGetOrsaStatus call made from an
        // event handler during the loop, which uses gFastScope, does not overwrite them.
        FastScope own;
        own.InitStart();
        own.Command.wert = recorder::kStop;
        // An empty answer from writePar is taken as a failed write. The start is then not
        // attempted, and the two failures stay distinguishable as -1 and -2.
        if (own.Command.writePar(link_).isEmpty()) {
            result = pollresult::kStopFailed;
            return;
        }
        Util::waitMilliseconds(kStepPauseMs, clock);
        own.Command.wert = recorder::kStart;
        if (own.Command.writePar(link_).isEmpty()) {
            result = pollresult::kStartFailed;
            return;
        }
        Util::waitMilliseconds(kStepPauseMs, clock);
        if (recorder_.gTuning.Dialog.valAutoStart == 1) recorder_.gTuning.count.writePar(link_);

        // Every way out of the polling ends it, a run-time error's before its
        // box is shown (the window's status timer may write its stop command
        // while the box stands).
        const auto polling = qScopeGuard([this] { recorder_.gScopeStatusPolling = false; });
        for (;;) {
            // Set again in each round, so a handler that cleared the flag while events ran does
            // not leave it false for the next wait. The loop itself never reads it: clearing it
            // does not end the polling.
            recorder_.gScopeStatusPolling = true;
            Util::waitMilliseconds(kPollIntervalMs, clock);
            if (app_.gConnectionKind == 0) {
                result = pollresult::kNoLink;
                return;
            }
            own.InitStatus();
            own.Status.readPar(link_);
            // A status that could not be read counts as waiting: the poll goes on.
            const int status = statusOf(own.Status).value_or(recorder::kWaiting);
            window_.showRecorderStatus(status);
            Util::letEventsRun();
            // Any status other than waiting or acquiring ends the loop and is returned, so
            // kStopped comes back as a result too and callers must compare with kUploading.
            if (status != recorder::kWaiting && status != recorder::kAcquiring) {
                result = status;
                return;
            }
        }
    });
    return result;
}

bool FastScopeRun::testRunORSA()
{
    bool result = false;
    guarded(app_, QStringLiteral("testRunORSA"), kModule, [&] {
        const int status = testGetOrsaStatus();
        // Data that is already waiting is uploaded at once. A stopped recorder is first started
        // and polled to the end, and other statuses give false without touching the recording.
        if (status == recorder::kUploading) {
            result = RunORSA();
        } else if (status == recorder::kStopped && GetOrsaStatus() == recorder::kUploading) {
            // Called for its effect on gFastScope.Status and the window's display, since
            // GetOrsaStatus polled with its own object; the returned number is not used.
            testGetOrsaStatus();
            result = RunORSA();
        }
    });
    return result;
}

bool FastScopeRun::RunORSA()
{
    bool result = false;
    guarded(app_, QStringLiteral("RunORSA"), kModule, [&] {
        if (!upload_) return;
        if (!upload_->RunORSAUploadBegin()) return;
        if (!upload_->RunORSAUpload()) {
            // Once begun, an upload is ended on failure as well. If the begin fails there is
            // nothing to end, and if the end fails the fetched text is not decoded.
            upload_->RunORSAUploadEnd();
            return;
        }
        if (!upload_->RunORSAUploadEnd()) return;
        result = decodeOrsaUpload(app_, recorder_, upload_->fetched(), dumpPath);
        // A new recording, without a comment yet.
        if (result) recorder_.gScopeComment.clear();
    });
    return result;
}

bool decodeOrsaUpload(AppState& app, RecorderState& recorder, const QString& upload, const QString& dumpPath)
{
    const bool decoded = guarded(app, QStringLiteral("orsaParam"), QStringLiteral("zerlegeOrsaBuffer"),
                                 [&] { recorder.gOrsaParam.zerlegeOrsaBuffer(upload); });
    if (!decoded) return false;
    // The text is stored after the decode has succeeded, which keeps it paired with gOrsaParam.
    // The dump comes last because it reads both, and a dump that fails does not change the true
    // result.
    recorder.gOrsaDatenstring = upload;
    // The upload was recorded with the slots as armed for it.
    recorder.keepSignalsOfRecording();
    if (!dumpPath.isEmpty()) writeOrsaDataFile(app, recorder, dumpPath);
    return true;
}

} // namespace qoma::gui
