#include "recorder/OrsaUpload.h"

#include "core/AppState.h"
#include "core/Wait.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "core/services/RecordingWindowServices.h"
#include "recorder/OrsaRawLink.h"
#include "recorder/RecorderState.h"

namespace qoma::gui {
namespace {

// The reply: address, function, two bytes, the reply code; a block reply
// then the end flag, the byte count and the data.
constexpr int kReplyCodeAt = 8;
constexpr int kEndFlagAt = 10;
constexpr int kByteCountAt = 14;
constexpr int kDataAt = 18;
const QString kAccepted = QStringLiteral("FE");
constexpr int kBeginPauseMs = 100;
// After each block, the last one too: a pause in which the window's events
// run (its status poll, the connection test, Cancel).
constexpr int kBlockPauseMs = 10;
constexpr int kBeginProgress = 5;

QString hex4(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

OrsaUpload::OrsaUpload(AppState& app, RecorderState& recorder, OrsaRawLink& link, RecordingWindowServices* window)
    : app_(app), recorder_(recorder), link_(link), window_(window)
{}

QString OrsaUpload::beginRequest(const QString& addressHex)
{
    return addressHex.left(2) + QStringLiteral("5A0000335152322E00000020");
}

QString OrsaUpload::blockRequest(const QString& addressHex, int block)
{
    return addressHex.left(2) + QStringLiteral("5A000034") + QStringLiteral("0100") + hex4(block);
}

QString OrsaUpload::endRequest(const QString& addressHex)
{
    return addressHex.left(2) + QStringLiteral("5A00003501000000");
}

QString OrsaUpload::address() const
{
    return app_.gModbusAddrHex.left(2).rightJustified(2, u'0');
}

bool OrsaUpload::linkGone()
{
    // The main window's connection test finds out, and a link it finds lost
    // it closes and tells as every lost link.
    if (app_.gConnectionKind != 0 && app_.gMainForm) app_.gMainForm->DoDummyRead();
    return app_.gConnectionKind == 0;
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
        // The drive gone is one event with one message: the lost link's.
        if (linkGone()) return false;
        // The library's result is a reference to its error text, no number:
        // the address would tell the user nothing, so the text it refers to
        // stands after "Retcode =", behind the blank a number would have.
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
    if (window_) {
        window_->setProgressVisible(true);
        window_->setProgress(kBeginProgress);
    }
    QString reply;
    if (!send(beginRequest(address()), QStringLiteral("RunORSAUploadBegin"),
              QStringLiteral("RunORSAUploadBegin Response :"), reply))
        return false;
    Util::waitMilliseconds(kBeginPauseMs);
    return true;
}

bool OrsaUpload::RunORSAUpload()
{
    recorder_.gOrsaDatenstring.clear();
    recorder_.gScopeComment.clear();
    const QString where = QStringLiteral("RunORSAUpload");
    const QString label = QStringLiteral("RunORSAUpload Response :");
    int endFlag = 0;
    for (int block = 1;; ++block) {
        if (endFlag != 0) return true;
        // A link that went away mid-upload is a failed upload, not a short
        // one; whoever closed it has told the user.
        if (app_.gConnectionKind == 0) return false;
        if (block > maxBlocks) {
            showError(QStringLiteral("Fehler in RunORSAUpload: more than %1 blocks").arg(maxBlocks));
            return false;
        }
        QString reply;
        if (!send(blockRequest(address(), block), where, label, reply)) return false;
        bool flagRead = false;
        endFlag = reply.mid(kEndFlagAt, 4).toInt(&flagRead, 10);
        bool countRead = false;
        const int byteCount = reply.mid(kByteCountAt, 4).toInt(&countRead, 16);
        // The reply must hold exactly the bytes it announces.
        if (!flagRead || !countRead || reply.size() != kDataAt + 2 * byteCount) {
            showError(QStringLiteral("Fehler in ") + label + reply);
            return false;
        }
        recorder_.gOrsaDatenstring += QStringView(reply).mid(kDataAt);
        if (window_ && recorder_.gOrsaDatenstring.size() < kProgressFullText)
            window_->setProgress(recorder_.gOrsaDatenstring.size() * 100.0 / kProgressFullText);
        const double status = recorder_.gFastScope.Status.wert;
        if (status != 1 && status != 2) return false;
        Util::waitMilliseconds(kBlockPauseMs);
        Util::letEventsRun();
    }
}

bool OrsaUpload::RunORSAUploadEnd()
{
    QString reply;
    return send(endRequest(address()), QStringLiteral("RunORSAUploadEnd"),
                QStringLiteral("RunORSAUpload ResponseEnd :"), reply);
}

} // namespace qoma::gui
