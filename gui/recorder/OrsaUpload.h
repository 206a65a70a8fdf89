#pragma once
// The fast upload of the recorder's buffer over the serial Modbus library with
// the drive's upload service (function 90): a begin request, the buffer block
// by block into gOrsaDatenstring, an end request. Every reply must carry the
// accepted code; a block reply must carry exactly the bytes it announces, and
// the number of blocks is bounded.

#include <QString>

namespace qoma::gui {

struct AppState;
struct RecorderState;
class MessageService;
class OrsaRawLink;
class RecordingWindowServices;

// The most blocks one upload may take: the block number's 16-bit range.
inline constexpr int kMaxUploadBlocks = 32767;
// Characters of upload text that count as the whole progress bar.
inline constexpr int kProgressFullText = 3200;

class OrsaUpload {
public:
    OrsaUpload(AppState& app, RecorderState& recorder, OrsaRawLink& link, RecordingWindowServices* window);

    bool RunORSAUploadBegin();
    // False also when the link goes, the block limit is reached or the
    // recorder leaves its recording states between blocks.
    bool RunORSAUpload();
    bool RunORSAUploadEnd();

    // Tests shorten it.
    int maxBlocks = kMaxUploadBlocks;

    // The requests for the drive at a two-digit address (before the CRC).
    static QString beginRequest(const QString& addressHex);
    static QString blockRequest(const QString& addressHex, int block);
    static QString endRequest(const QString& addressHex);

private:
    // Sends the request; the reply when it came and was accepted, else the
    // message (prefixed by where) has been shown.
    bool send(const QString& request, const QString& where, const QString& responseLabel, QString& reply);
    // After a request the library got no reply to: true when the link is
    // closed, found lost by the connection test (which told the user) or before.
    bool linkGone();
    void showError(const QString& text);
    QString address() const;

    AppState& app_;
    RecorderState& recorder_;
    OrsaRawLink& link_;
    RecordingWindowServices* window_;
};

} // namespace qoma::gui
