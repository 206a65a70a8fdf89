#pragma once
// One HTTP GET for the description-file downloads, on Qt Network, standing in
// for the transfer control: bounded in time (the control's time-out) and in
// size (a server's endless body would take the program's memory: input
// handled unsafely), cancellable, and waiting through the program's one
// event pump, since the reply comes only through the event loop. A good
// answer whose end cannot be confirmed (no length given, not chunked) fails:
// a connection cut at the wrong moment would look whole (corrupted data).
// Its steps are reported as the transfer states whose texts
// Util::inetStateText gives.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace qoma::gui {

namespace inetstate {
inline constexpr int kResolving = 1;
inline constexpr int kConnecting = 3;
inline constexpr int kSending = 5;
inline constexpr int kSent = 6;
inline constexpr int kWaiting = 7;
inline constexpr int kReceived = 8;
inline constexpr int kDisconnected = 10;
inline constexpr int kError = 11;
inline constexpr int kSucceeded = 12;
} // namespace inetstate

struct HttpAnswer {
    bool headerReceived = false;
    QString statusLine; // "HTTP/1.1 404 Not Found"; empty without a header
    int status = 0;
    QByteArray body;
    QString error; // why the transfer failed; empty when it did not
    bool cancelled = false;
};

class HttpGet {
public:
    static constexpr qint32 kDefaultTimeoutMilliseconds = 20'000;
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

    explicit HttpGet(qint32 timeoutMilliseconds = kDefaultTimeoutMilliseconds, qint64 maxBodyBytes = kMaxBodyBytes);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Returns when the answer is complete, failed, timed out or was cancelled.
    HttpAnswer get(const QUrl& url);
    // Ends a running get (from an event handled while it waits).
    void cancel();
    bool running() const { return running_; }

    std::function<void(int state)> onState;

private:
    void tell(int state);

    QNetworkAccessManager* manager_;
    qint32 timeout_;
    qint64 maxBytes_;
    bool running_ = false;
    bool cancelRequested_ = false;
};

namespace Util {
// The text of a transfer state; "unknow status: n" for others, empty for 0.
QString inetStateText(int state);
} // namespace Util

} // namespace qoma::gui
