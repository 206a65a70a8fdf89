#include "recorder/OrsaUpload.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/ValueConversions.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "core/services/RecordingWindowServices.h"
#include "recorder/OrsaRawLink.h"
#include "recorder/RecorderState.h"

namespace qoma::gui {
namespace {

const QString kModule = QStringLiteral("ModuleAufzFastScope");
// The reply: address, function, two bytes, the reply code; a block reply
// then the end flag, the byte count and the data.
constexpr int kReplyCodeAt = 8;
constexpr int kEndFlagAt = 10;
constexpr int kByteCountAt = 14;
constexpr int kDataAt = 18;
const QString kAccepted = QStringLiteral("FE");
constexpr int kBeginPauseMs = 100;
// After each block, the last one too: a pause, then the window's events run
// (its status poll, the connection test, Cancel).
constexpr int kBlockPauseMs = 10;
constexpr int kBeginProgress = 5;
// The run-time error of a text that is no number.
constexpr int kTypeMismatch = 13;
// The address, the function, the two bytes and the session of a block request.
constexpr int kBlockRequestHead = 14;

} // namespace

OrsaUpload::OrsaUpload(AppState& app, RecorderState& recorder, OrsaRawLink& link, RecordingWindowServices* window)
    : app_(app), recorder_(recorder), link_(link), window_(window)
{}

QString OrsaUpload::beginRequest(const QString& addressHex)
{
    return addressHex.left(2) + QStringLiteral("5A0000335152322E00000020");
}

QString OrsaUpload::blockRequest(const QString& addressHex, const QString& block)
{
    return addressHex.left(2) + QStringLiteral("5A000034") + QStringLiteral("0100") + block;
}

QString OrsaUpload::endRequest(const QString& addressHex)
{
    return addressHex.left(2) + QStringLiteral("5A00003501000000");
}

QString OrsaUpload::address() const
{
    return app_.gModbusAddrHex.left(2).rightJustified(2, u'0');
}

void OrsaUpload::showError(const QString& text)
{
    if (app_.messages) app_.messages->show(MessageIcon::Critical, QString(), text, MessageButtons::Ok);
}

bool OrsaUpload::send(const QString& request, const QString& where, const QString& responseLabel, QString& reply)
{
    QString failure;
    const std::optional<QString> answer = link_.direct(request, failure);
    if (!answer) {
        // Plainly wrong result mended: the library's result is the address of
        // its error text, no number a user could read, so the text it refers
        // to stands after "Retcode =", behind the blank a number would have.
        showError(QStringLiteral("Fehler in ") + where + QStringLiteral(" Retcode = ") + failure);
        return false;
    }
    reply = *answer;
    if (reply.mid(kReplyCodeAt, 2) != kAccepted) {
        showError(QStringLiteral("Fehler in ") + responseLabel + reply);
        return false;
    }
    return true;
}

bool OrsaUpload::RunORSAUploadBegin()
{
    bool result = false;
    guarded(app_, QStringLiteral("RunORSAUploadBegin"), kModule, [&] {
        if (window_) {
            window_->setProgressVisible(true);
            window_->setProgress(kBeginProgress);
        }
        QString reply;
        if (!send(beginRequest(address()), QStringLiteral("RunORSAUploadBegin"),
                  QStringLiteral("RunORSAUploadBegin Response :"), reply))
            return;
        Util::waitMilliseconds(kBeginPauseMs, clock);
        result = true;
    });
    return result;
}

bool OrsaUpload::RunORSAUpload()
{
    bool result = false;
    guarded(app_, QStringLiteral("RunORSAUpload"), kModule, [&] { result = fetchBlocks(); });
    return result;
}

bool OrsaUpload::fetchBlocks()
{
    QString block = QStringLiteral("0001");
    QString request = blockRequest(address(), block);
    QString endFlag = QStringLiteral("0000");
    // Corrupted data mended: the blocks are joined here, not in
    // gOrsaDatenstring, which keeps the last whole recording until this one
    // is whole and decoded; a failed upload would leave its part there, and a
    // parameter file saved then would keep that part, with its check word, as
    // the recording. Its comment stays with it too (lost data mended): the
    // run empties gScopeComment when the new recording takes its place.
    fetched_.clear();
    const QString where = QStringLiteral("RunORSAUpload");
    const QString label = QStringLiteral("RunORSAUpload Response :");
    for (;;) {
        bool decimal = false;
        const int flag = endFlag.toInt(&decimal, 10);
        if (!decimal) throw GuiError(kTypeMismatch, QStringLiteral("Type mismatch"));
        // The link gone: the data fetched so far, and the end request follows.
        if (flag != 0 || app_.gConnectionKind == 0) return true;
        QString reply;
        if (!send(request, where, label, reply)) return false;
        endFlag = reply.mid(kEndFlagAt, 4);
        const int byteCount = int(Util::hexToValue(reply.mid(kByteCountAt, 4), Util::kUint16));
        // Corrupted data mended: a reply that holds fewer bytes than it
        // announces would shift every later block, and the buffer would
        // decode as a whole recording of wrong samples.
        if (reply.size() < kDataAt + 2 * byteCount) {
            showError(QStringLiteral("Fehler in ") + label + reply);
            return false;
        }
        fetched_ += QStringView(reply).mid(kDataAt, 2 * byteCount);
        block = Util::valueToHex(Util::hexToValue(block, Util::kInt16) + 1, 4);
        request = request.left(kBlockRequestHead) + block;
        if (window_ && fetched_.size() < kProgressFullText)
            window_->setProgress(fetched_.size() * 100.0 / kProgressFullText);
        const double status = Util::hexToValue(recorder_.gFastScope.Status.strWert, Util::kUint16);
        if (status != 1 && status != 2) return false;
        Util::waitMilliseconds(kBlockPauseMs, clock);
        Util::letEventsRun();
    }
}

bool OrsaUpload::RunORSAUploadEnd()
{
    bool result = false;
    guarded(app_, QStringLiteral("RunORSAUploadEnd"), kModule, [&] {
        QString reply;
        result = send(endRequest(address()), QStringLiteral("RunORSAUploadEnd"),
                      QStringLiteral("RunORSAUpload ResponseEnd :"), reply);
    });
    return result;
}

} // namespace qoma::gui
