#include "link/Schicht4can.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/MessageRelay.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "link/OwnFieldbusStrings.h"
#include "link/ValueSize.h"

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr quint8 kReadCommand = 0x40;
constexpr quint8 kWrite1 = 0x2F;
constexpr quint8 kWrite2 = 0x2B;
constexpr quint8 kWrite4 = 0x23;
constexpr quint8 kWriteConfirmed = 0x60;
constexpr quint8 kAbort = 0x80;
constexpr quint8 kRead1 = 0x4F;
constexpr quint8 kRead2 = 0x4B;
constexpr quint8 kRead4 = 0x43;
// Command, index and subindex: what every SDO answer carries.
constexpr quint8 kAddressedLength = 4;
constexpr quint8 kFullLength = 8;
// An SDO transfer's round reads again while the bus-light warning stands,
// three reads at most; the node-guard poll reads once a round.
constexpr int kTransferReads = 3;
constexpr int kGuardReads = 1;
constexpr qint16 kLowestOwnIndex = 0x1000;
constexpr qint16 kFirstShiftedHigh = 8000;
constexpr qint16 kLastShiftedHigh = 8099;
constexpr quint16 kBusOffset = 0x3000;

quint32 fromBytes(const quint8* bytes, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The 8 hexadecimal digits as four bytes, least significant first.
void putValue(PcanLightMsg& message, const QString& value)
{
    const QString digits = value.rightJustified(8, u'0').right(8);
    for (int i = 0; i < 4; ++i) {
        const QString pair = digits.mid(6 - 2 * i, 2);
        const int high = Util::hexDigitValue(pair[0]);
        const int low = Util::hexDigitValue(pair[1]);
        message.data[4 + i] = static_cast<quint8>((high < 0 ? 0 : high) << 4 | (low < 0 ? 0 : low));
    }
}

// The data bytes the answer's command announces; an unknown command announces
// no more than its address.
quint8 announcedLength(quint8 reply)
{
    switch (reply) {
        case kRead1:
            return kAddressedLength + 1;
        case kRead2:
            return kAddressedLength + 2;
        case kRead4:
        case kAbort:
            return kFullLength;
        default:
            return kAddressedLength;
    }
}

} // namespace

Schicht4can::Schicht4can(AppState& state, CanLightLibrary& library, Util::MillisecondClock clock)
    : state_(state), library_(library), clock_(std::move(clock)), guard_(state)
{}

quint16 Schicht4can::busIndex(qint16 index)
{
    if (index < kLowestOwnIndex || (index >= kFirstShiftedHigh && index <= kLastShiftedHigh))
        return static_cast<quint16>(static_cast<quint16>(index) + kBusOffset);
    return static_cast<quint16>(index);
}

void Schicht4can::emptyQueue()
{
    PcanLightMsg message{};
    while (library_.CAN_Read(gCanHardware, message) == PCANLIGHT_OK) {
    }
}

void Schicht4can::lose()
{
    if (verbindungTrennenCAN) verbindungTrennenCAN(true);
}

bool Schicht4can::send(PcanLightMsg& message)
{
    const quint32 status = library_.CAN_Write(gCanHardware, message);
    if (status == PCANLIGHT_OK) return true;
    if (showCanError) showCanError(status, state_.str(str::kCanWriteError));
    return false;
}

Schicht4can::Wait Schicht4can::awaitFrame(quint32 id, PcanLightMsg& answer, qint64 start, int readsPerRound)
{
    for (;;) {
        quint32 status = PCANLIGHT_QRCVEMPTY;
        for (int read = 0; read < readsPerRound; ++read) {
            status = library_.CAN_Read(gCanHardware, answer);
            if (status != PCANLIGHT_BUSLIGHT) break;
        }
        if (status != PCANLIGHT_OK && status != PCANLIGHT_QRCVEMPTY) {
            if (showCanError) showCanError(status, state_.str(str::kCanReadError));
            return Wait::Failed;
        }
        if (clock_() - start > timeoutMilliseconds) return Wait::TimedOut;
        if (status == PCANLIGHT_OK && answer.id == id) return Wait::Frame;
    }
}

void Schicht4can::answerRefused(qint64 sentAt)
{
    // Plainly wrong result otherwise: the request's own answer may still
    // come behind the refused one, and the next request for the same object
    // would take it for its own. Up to one time-out after the request's own
    // time-out, as the serial links wait out an answer that did not come:
    // counted from the refused answer alone, an answer later than the
    // time-out would still be taken by the next request.
    lateUntil_ = std::max(clock_(), sentAt + timeoutMilliseconds) + timeoutMilliseconds;
}

void Schicht4can::waitOutLateAnswer()
{
    if (!lateUntil_) return;
    PcanLightMsg dropped{};
    while (clock_() < *lateUntil_) library_.CAN_Read(gCanHardware, dropped);
    lateUntil_.reset();
}

void Schicht4can::reportRefused(qint16 index, qint16 subindex)
{
    // Called from an event handled while an exchange shows a box: sent, its
    // request could take the answer the running exchange timed out on, when
    // that names the same object, for its own (plainly wrong result).
    Util::reportParameterError(state_, index, subindex, state_.str(str::kCanLinkBusy));
}

void Schicht4can::reportTimeout()
{
    if (state_.messages)
        state_.messages->show(MessageIcon::None, QStringLiteral("Timeout"),
                              state_.str(str::kCanSdoTimeout) + u' ' + QString::number(timeoutMilliseconds / 1000) +
                                  state_.str(str::kSeconds),
                              MessageButtons::Ok);
}

QString Schicht4can::canTransferObj(bool write, qint16 index, qint16 subindex, const QString& value, int size)
{
    const ExchangeGuard::Hold exchange(guard_);
    if (!exchange.granted()) {
        reportRefused(index, subindex);
        return {};
    }
    const quint16 onBus = busIndex(index);
    quint8 command = kReadCommand;
    if (write) command = size == 1 ? kWrite1 : size == 2 ? kWrite2 : kWrite4;
    waitOutLateAnswer();
    emptyQueue();
    PcanLightMsg request{};
    request.id = kSdoRequest + static_cast<quint32>(gCanNodeId);
    request.msgType = PCANLIGHT_MSGTYPE_STANDARD;
    request.len = 8;
    request.data[0] = command;
    request.data[1] = static_cast<quint8>(onBus);
    request.data[2] = static_cast<quint8>(onBus >> 8);
    request.data[3] = static_cast<quint8>(subindex);
    putValue(request, value);
    if (!send(request)) {
        lose();
        return {};
    }
    const qint64 start = clock_();
    PcanLightMsg answer{};
    const Wait outcome = awaitFrame(kSdoAnswer + static_cast<quint32>(gCanNodeId), answer, start, kTransferReads);
    if (outcome != Wait::Frame) {
        if (outcome == Wait::TimedOut) reportTimeout();
        lose();
        return {};
    }
    // An answer shorter than its command announces carries bytes the frame
    // does not hold: it is no answer, and the access fails (read, they would
    // give a value the drive did not send: a plainly wrong result).
    if (answer.len < kAddressedLength || answer.len < announcedLength(answer.data[0])) {
        answerRefused(start);
        Util::reportParameterError(state_, index, subindex,
                                   state_.str(str::kShortSdoAnswer) + QString::number(answer.len));
        return {};
    }
    // An answer for another object is not this request's answer: taken, its
    // value would pass for this object's (a plainly wrong result). The
    // access fails.
    const quint16 answerIndex = static_cast<quint16>(answer.data[1] | answer.data[2] << 8);
    if (answerIndex != onBus || answer.data[3] != request.data[3]) {
        answerRefused(start);
        Util::reportParameterError(state_, index, subindex,
                                   state_.str(str::kForeignSdoAnswer) + QStringLiteral("0x") +
                                       QString::number(answerIndex, 16).toUpper().rightJustified(4, u'0') +
                                       QStringLiteral(" sub ") + QString::number(answer.data[3]));
        return {};
    }
    const quint8 reply = answer.data[0];
    if (reply == kAbort) {
        Util::reportParameterError(state_, index, subindex, Util::valueToHex(fromBytes(answer.data + 4, 4), 8));
        return {};
    }
    if (write && reply == kWriteConfirmed) return value;
    if (!write && (reply == kRead1 || reply == kRead2 || reply == kRead4)) {
        const int bytes = reply == kRead1 ? 1 : reply == kRead2 ? 2 : 4;
        gSdoUploadSize = bytes;
        return Util::valueToHex(fromBytes(answer.data + 4, bytes), 8);
    }
    answerRefused(start);
    Util::showMessage(state_, state_.str(str::kCanInvalidCcd) + QString::number(reply, 16).toUpper().rightJustified(2, u'0'),
                      QString(), 0);
    return {};
}

QString Schicht4can::readNodeGuardState()
{
    // The node-guard request and its answer are an exchange like any other:
    // a poll that comes while it waits finds the link busy.
    const ExchangeGuard::Hold exchange(guard_);
    if (!exchange.granted()) {
        // Its caller, the connection test, skips a busy link anyway.
        Util::traceText(state_.str(str::kCanLinkBusy));
        return {};
    }
    emptyQueue();
    PcanLightMsg request{};
    request.id = kNodeGuard + static_cast<quint32>(gCanNodeId);
    request.msgType = PCANLIGHT_MSGTYPE_RTR;
    request.len = 0;
    if (!send(request)) return {};
    const qint64 start = clock_();
    PcanLightMsg answer{};
    const Wait outcome = awaitFrame(request.id, answer, start, kGuardReads);
    if (outcome == Wait::TimedOut) reportTimeout();
    if (outcome != Wait::Frame) return {};
    // A guarding answer without its state byte says nothing: the byte the
    // record still holds would pass for the node's state (a plainly wrong
    // result).
    if (answer.len < 1) return {};
    return QString::number(answer.data[0]);
}

QString Schicht4can::readObject(qint16 index, qint16 subindex, const QString&)
{
    return canTransferObj(false, index, subindex, QStringLiteral("00000000"), 4);
}

QString Schicht4can::writeObject(qint16 index, qint16 subindex, const QString& hex8)
{
    // The object is read first: its answer tells the size the drive keeps it
    // in, and the download carries that size. An object whose read is not
    // answered is not written at all.
    if (canTransferObj(false, index, subindex, QStringLiteral("00000000"), 4).isEmpty()) return {};
    const int size = gSdoUploadSize;
    // A value wider than the object is refused, not cut to its low bytes.
    if (!takeForSize(state_, index, subindex, hex8, size, listedType(index, subindex).sign)) return {};
    return canTransferObj(true, index, subindex, hex8, size);
}

} // namespace qoma::gui
