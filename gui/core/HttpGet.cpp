/*
 * Performs a GET that looks synchronous to its caller while the event loop keeps running. get
 * starts the request, collects the body in a readyRead handler and waits in short steps until the
 * reply finishes, cancel is called or time runs out; then it sorts the outcome into one
 * HttpAnswer. Because events run during the wait, other code can call cancel or get meanwhile, and
 * running_ turns a nested get away. Callers must look at both error and status, since a 404 is not
 * a transfer error.
 */
#include "core/HttpGet.h"

#include "core/Wait.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace qoma::gui {
namespace {

constexpr qint32 kPumpMilliseconds = 10;

// Why the body may not be whole: only a length the server gave, or the end
// of a chunked body, tells a whole answer from one whose connection was cut.
// Empty when its end is confirmed.
QString unconfirmedEnd(const QNetworkReply& reply, const QByteArray& body)
{
    // Tested first, because a chunked answer normally carries no Content-Length and would be
    // refused below.
    if (reply.rawHeader("Transfer-Encoding").toLower().contains("chunked")) return QString();
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return QStringLiteral("the server gave no length for its answer, so a cut answer cannot be told from a whole one");
    // A compressed body is longer once unpacked; Qt checks its packed length.
    if (reply.hasRawHeader("Content-Encoding")) return QString();
    // With a stated length of 1000 and 600 bytes read, the answer fails as cut.
    if (length.toLongLong() != body.size())
        return QStringLiteral("the answer ended after %1 of its %2 bytes").arg(body.size()).arg(length.toLongLong());
    return QString();
}

} // namespace

HttpGet::HttpGet(qint32 timeoutMilliseconds, qint64 maxBodyBytes)
    : manager_(new QNetworkAccessManager), timeout_(timeoutMilliseconds), maxBytes_(maxBodyBytes)
{
}

// Must not run while get is waiting, because get goes on using the members afterwards.
HttpGet::~HttpGet()
{
    delete manager_;
}

void HttpGet::tell(int state)
{
    if (onState) onState(state);
}

// Only sets a flag; the loop in get sees it after its current wait step and aborts the reply
// there.
void HttpGet::cancel()
{
    cancelRequested_ = true;
}

HttpAnswer HttpGet::get(const QUrl& url)
{
    HttpAnswer answer;
    if (running_) {
        answer.error = QStringLiteral("a download is already running");
        return answer;
    }
    running_ = true;
    // Cleared at each start, so a cancel made while nothing was running does not end the next
    // transfer.
    cancelRequested_ = false;
    // A host given as a numeric address needs no name lookup, so that state is skipped.
    if (QHostAddress(url.host()).isNull()) tell(inetstate::kResolving);
    tell(inetstate::kConnecting);

    QNetworkRequest request(url);
    // Redirects are not followed; a 3xx answer comes back with its own status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeout_);
    tell(inetstate::kSending);
    // The pointer turns null if the reply is destroyed while events run, which ends the loop
    // instead of leaving a dangling pointer.
    QPointer<QNetworkReply> reply = manager_->get(request);
    tell(inetstate::kSent);
    tell(inetstate::kWaiting);

    bool tooLarge = false;
    bool receiving = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (!receiving) {
            receiving = true;
            tell(inetstate::kReceived);
        }
        // Read as it comes, so the cap holds whatever the server claims.
        answer.body += reply->read(maxBytes_ + 1 - answer.body.size());
        // Reading up to one byte over the limit tells a full body from one too large: with the
        // default, 8388608 bytes pass and 8388609 abort the transfer.
        if (answer.body.size() > maxBytes_) {
            tooLarge = true;
            reply->abort();
        }
    });

    QElapsedTimer clock;
    // With the default time-out the wait ends after 40,000 ms in total, even if data still
    // trickles in. The doubling is done in 64 bits so that it cannot overflow.
    clock.start();
    // The transfer time-out ends a silent server; this bound is its backstop.
    // The reply comes only through the event loop, so this wait lets events run.
    while (reply && !reply->isFinished() && !cancelRequested_ && clock.elapsed() < qint64(timeout_) * 2)
        Util::waitLettingEventsRun(kPumpMilliseconds);

    if (!reply) {
        answer.error = QStringLiteral("the transfer was lost");
    } else if (!reply->isFinished()) {
        answer.cancelled = cancelRequested_;
        answer.error = cancelRequested_ ? QStringLiteral("cancelled") : QStringLiteral("time-out");
        reply->abort();
    } else {
        // Takes bytes still buffered when the reply finished, under the same limit.
        if (!tooLarge && reply->bytesAvailable() > 0) {
            answer.body += reply->read(maxBytes_ + 1 - answer.body.size());
            tooLarge = answer.body.size() > maxBytes_;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            answer.headerReceived = true;
            answer.status = status.toInt();
            answer.statusLine = QStringLiteral("HTTP/1.1 ") + QString::number(answer.status) + u' ' +
                                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        }
        // The order matters. Size comes first, because the abort in the handler leaves its own
        // error on the reply. Errors below ContentAccessDenied are connection and proxy failures;
        // content errors such as 404 leave error empty once a header has arrived.
        if (tooLarge) answer.error = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes_);
        else if (answer.status == 200 && reply->error() == QNetworkReply::NoError)
            answer.error = unconfirmedEnd(*reply, answer.body);
        else if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
            answer.error = reply->errorString();
        else if (reply->error() != QNetworkReply::NoError && !answer.headerReceived)
            answer.error = reply->errorString();
    }
    // After other failures a partial body can remain, so error must be checked before body is
    // used.
    if (tooLarge) answer.body.clear();
    if (reply) reply->deleteLater();
    tell(answer.error.isEmpty() ? inetstate::kSucceeded : inetstate::kError);
    tell(inetstate::kDisconnected);
    running_ = false;
    return answer;
}

namespace Util {

QString inetStateText(int state)
{
    switch (state) {
        case 0: return QString();
        case 1: return QStringLiteral("Searching IP adress of server...");
        case 2: return QStringLiteral("IP adresse of server found");
        case 3: return QStringLiteral("Connecting to server...");
        case 4: return QStringLiteral("Connected to server");
        case 5: return QStringLiteral("Sending request...");
        case 6: return QStringLiteral("Request sended");
        case 7: return QStringLiteral("Waiting for answer...");
        case 8: return QStringLiteral("Data received");
        case 9: return QStringLiteral("Disconnecting...");
        case 10: return QStringLiteral("Disconnected");
        case 11: return QStringLiteral("Communication error");
        case 12: return QStringLiteral("Request was successful");
        default: return QStringLiteral("unknow status: ") + QString::number(state);
    }
}

} // namespace Util
} // namespace qoma::gui
