#pragma once
// The fast upload of the recorder's buffer over the serial Modbus library with
// the drive's upload service (function 90): a begin request, the buffer block
// by block, an end request. Every reply must carry the accepted code, and a
// block reply at least the bytes it announces. The blocks are joined apart
// from gOrsaDatenstring and its comment, which a whole upload's decode alone
// replaces.

#include "core/Wait.h"

#include <QString>

namespace qoma::gui {

struct AppState;
struct RecorderState;
class MessageService;
class OrsaRawLink;
class RecordingWindowServices;

// Characters of upload text that count as the whole progress bar.
inline constexpr int kProgressFullText = 3200;

class OrsaUpload {
public:
    OrsaUpload(AppState& app, RecorderState& recorder, OrsaRawLink& link, RecordingWindowServices* window);

    bool RunORSAUploadBegin();
    // True when the last block came, and when the link went meanwhile (with
    // the data fetched so far); false when a request failed or the recorder
    // left its recording states between blocks.
    bool RunORSAUpload();
    bool RunORSAUploadEnd();
    // What the last block transfer fetched, two characters per byte.
    const QString& fetched() const { return fetched_; }

    // The clock of the pauses (tests step it).
    Util::MillisecondClock clock = Util::steadyClock();

    // The requests for the drive at a two-digit address (before the CRC).
    static QString beginRequest(const QString& addressHex);
    // block: its number as 4 hexadecimal digits.
    static QString blockRequest(const QString& addressHex, const QString& block);
    static QString endRequest(const QString& addressHex);

private:
    // Sends the request; the reply when it came and was accepted, else the
    // message (prefixed by where) has been shown.
    bool send(const QString& request, const QString& where, const QString& responseLabel, QString& reply);
    bool fetchBlocks();
    void showError(const QString& text);
    QString address() const;

    AppState& app_;
    RecorderState& recorder_;
    OrsaRawLink& link_;
    RecordingWindowServices* window_;
    QString fetched_;
};

} // namespace qoma::gui
