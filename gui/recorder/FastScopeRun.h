#pragma once
// Runs the drive's recorder through its objects: arms it with the recording
// window's set-up (and the test signal with autostart), starts a recording,
// polls its status until the data is ready, and on the serial Modbus link
// chains the fast upload, the decode and the dump. The polling runs until the
// recorder leaves waiting and acquiring (a Cancel stops it, and so does the
// link's loss); a status that cannot be read counts as waiting.

#include "core/Wait.h"

#include <QString>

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
} // namespace pollresult
// testGetOrsaStatus when no status could be read.
inline constexpr int kStatusUnknown = -2;

inline constexpr int kPollIntervalMs = 100;

// Decodes a whole upload's text into gOrsaParam; taken, the text becomes
// gOrsaDatenstring and the dump is written to dumpPath (none when empty).
// False (reported) when the buffer is refused, which leaves the record, the
// upload text and the dump as they were (corrupted data mended: the dump
// would pair this upload's text with the recording before's fields, and a
// parameter file would keep a recording that no longer decodes).
bool decodeOrsaUpload(AppState& app, RecorderState& recorder, const QString& upload, const QString& dumpPath);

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

    // The dump file's path; empty: none is written.
    QString dumpPath;
    // The clock of the pauses (tests step it).
    Util::MillisecondClock clock = Util::steadyClock();

private:

    AppState& app_;
    RecorderState& recorder_;
    ObjectAccessServices& link_;
    RecordingWindowServices& window_;
    OrsaUpload* upload_;
};

} // namespace qoma::gui
