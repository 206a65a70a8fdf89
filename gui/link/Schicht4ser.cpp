#include "link/Schicht4ser.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/MessageRelay.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "link/Schicht2ser.h"

namespace qoma::gui {

namespace {

constexpr char kReadCode[] = "02";
constexpr char kWriteCode[] = "09";
constexpr int kEFlag = 8;
constexpr int kValueDigits = 8;
constexpr qsizetype kEchoAt = 2; // subindex and index, 6 characters
constexpr qsizetype kEchoLength = 6;
constexpr qsizetype kValueAt = 8;

constexpr char kWrongEcho[] = "ERROR: incorrect index/subindex received";

// The answer names the request's subindex and index.
bool echoesRequest(const QString& answer, const QString& request)
{
    return answer.mid(kEchoAt, kEchoLength) == request.mid(kEchoAt, kEchoLength);
}

QString objectField(qint16 index, qint16 subindex)
{
    return Util::int16ToHex(subindex, 2).right(2) + Util::int16ToHex(index, 4).right(4);
}

} // namespace

Schicht4ser::Schicht4ser(AppState& state, Schicht2ser& layer2) : state_(state), layer2_(layer2) {}

QString Schicht4ser::exchange(qint16 index, qint16 subindex, const QString& request, bool checkEFlag)
{
    QString answer;
    QString abortCode;
    const QString result = layer2_.serialRequest(request, answer, abortCode);
    if (!result.isEmpty()) {
        if (result == QLatin1String(asciitext::kTimeout)) {
            // The user gave up waiting: the question said it all.
            if (onLinkLost) onLinkLost();
        } else if (result == QLatin1String(asciitext::kSendFailed)) {
            // The line is gone: lost, as a drive that stopped answering. The
            // link is closed before the one message, so that no poll runs
            // behind it; left up, every poll would fail its send and show its
            // box again, for good (a hang only a kill ends). The lost link is
            // that message, and this text only where nobody told it.
            const bool told = onLinkLost && onLinkLost();
            if (!told && state_.messages)
                state_.messages->show(MessageIcon::None, state_.gAppName, result, MessageButtons::Ok);
        } else if (!abortCode.isEmpty() && !echoesRequest(answer, request)) {
            // Plainly wrong result otherwise: an abort of another object is
            // no answer to this request, whose own answer may still come and
            // be taken by the next request for the same object.
            layer2_.answerRefused();
            Util::showMessage(state_, QString::fromLatin1(kWrongEcho), QString(), 0);
        } else if (!abortCode.isEmpty()) {
            Util::reportParameterError(state_, index, subindex, abortCode);
        } else if (result == QLatin1String(asciitext::kBusy)) {
            // An access from an event during another exchange, turned away
            // so that it does not drop or take the running one's answer, which
            // would then close a live link as lost (plainly wrong result): a
            // parameter error, not a box for every poll.
            Util::reportParameterError(state_, index, subindex, result);
        } else {
            Util::showMessage(state_, result, QString(), 0);
        }
        return {};
    }
    if (checkEFlag && (answer.left(2).toUInt(nullptr, 16) & kEFlag) == 0)
        Util::traceText(QStringLiteral("WARNING: E-flag not set (block transfer ?)"));
    if (!echoesRequest(answer, request)) {
        layer2_.answerRefused();
        Util::showMessage(state_, QString::fromLatin1(kWrongEcho), QString(), 0);
        return {};
    }
    return answer.mid(kValueAt);
}

QString Schicht4ser::serReadObj(qint16 index, qint16 subindex, const QString& valueText)
{
    QString value;
    if (valueText.isEmpty())
        value = QStringLiteral("00000000");
    else if (valueText.startsWith(QStringLiteral("0x")))
        value = valueText.mid(2).rightJustified(kValueDigits, u'0');
    else
        value = Util::textToHex(valueText, kValueDigits);
    return exchange(index, subindex, QLatin1String(kReadCode) + objectField(index, subindex) + value, true);
}

QString Schicht4ser::serWriteObj(qint16 index, qint16 subindex, const QString& hex8)
{
    return exchange(index, subindex, QLatin1String(kWriteCode) + objectField(index, subindex) + hex8, false);
}

QString Schicht4ser::readObject(qint16 index, qint16 subindex, const QString& requestValue)
{
    return serReadObj(index, subindex, requestValue);
}

QString Schicht4ser::writeObject(qint16 index, qint16 subindex, const QString& hex8)
{
    return serWriteObj(index, subindex, hex8);
}

bool Schicht4ser::isOpen() const
{
    return layer2_.isOpen();
}

bool Schicht4ser::busy() const
{
    return layer2_.busy();
}

} // namespace qoma::gui
