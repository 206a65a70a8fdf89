#pragma once
// Runs the drive's recorder through its objects: arms it with the recording
// window's set-up (and the test signal with autostart), starts a recording,
// polls its status until the data is ready, and on the serial Modbus link
// chains the fast upload, the decode and the dump. The polling is bounded,
// and a status that cannot be read ends it as a failure.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
struct RecorderState;
class ObjectAccessServices;
class OrsaUpload;
class RecordingWindowServices;

// Results of GetOrsaStatus besides the status that ended the polling.
namespace pollresult {
inline constexpr int kError = 0;
inline constexpr int kStopFailed = -1;
inline constexpr int kStartFailed = -2;
inline constexpr int kNoLink = -3;
inline constexpr int kStatusUnread = -4;
inline constexpr int kTimedOut = -5;
} // namespace pollresult
// testGetOrsaStatus when no status could be read.
inline constexpr int kStatusUnknown = -2;

// The longest the polling waits for the recorder (a trigger may be slow).
inline constexpr int kDefaultPollLimitMs = 10 * 60 * 1000;
inline constexpr int kPollIntervalMs = 100;

// Decodes gOrsaDatenstring into gOrsaParam and writes the dump to dumpPath
// (none when empty); false (reported) when the buffer is refused, which
// leaves the record and the dump as they were.
bool decodeOrsaUpload(AppState& app, RecorderState& recorder, const QString& dumpPath);

class FastScopeRun {
public:
    // upload may be null: no serial upload (the component carries the link).
    FastScopeRun(AppState& app, RecorderState& recorder, ObjectAccessServices& link, RecordingWindowServices& window,
                 OrsaUpload* upload);

    void setTuneParameter();
    void setFastScopeParameter();
    int testGetOrsaStatus();
    int GetOrsaStatus();
    bool testRunORSA();
    bool RunORSA();

    // Decodes gOrsaDatenstring into gOrsaParam and writes the dump; false
    // (reported) when the buffer is refused. The component's upload end
    // uses it too.
    bool decodeAndDump();

    // Tests shorten it.
    int pollLimitMs = kDefaultPollLimitMs;
    // The dump file's path; empty: none is written.
    QString dumpPath;

private:
    bool write(const std::function<void()>& run, const QString& procedure);
    // After an upload that could not begin: the recorder stopped.
    void endFailedBegin();

    AppState& app_;
    RecorderState& recorder_;
    ObjectAccessServices& link_;
    RecordingWindowServices& window_;
    OrsaUpload* upload_;
};

} // namespace qoma::gui
