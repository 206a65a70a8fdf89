#include "link/Schicht4pbdp.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/MessageRelay.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "link/OwnFieldbusStrings.h"
#include "link/PbdpErrors.h"
#include "link/ValueSize.h"

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr quint8 kRequestRead = 0x10;
constexpr quint8 kRequestWord = 0x20;
constexpr quint8 kRequestDouble = 0x30;
constexpr quint8 kAnswerWord = 0x10;
constexpr quint8 kAnswerDouble = 0x20;
constexpr quint8 kAnswerError = 0x70;
// No answer code received: not the cleared channel's 0 (an empty input read
// as the record's old 0 would pass for a cleared channel: a failure reported
// as success).
constexpr quint8 kNoInput = 0xFF;
constexpr quint8 kMasterOperate = DPN_SYS_OPERATE;
constexpr quint8 kDiagnosisLength = 255;
constexpr int kSoftwareMismatchByte = 9;
constexpr quint8 kSoftwareMismatchBit = 0x10;
// The activity dots: a new dot every sixth call, back to one after twenty.
constexpr qint16 kCallsPerDot = 5;
constexpr qint16 kMostDots = 19;
const QString kLineBreak = QStringLiteral("\r\n");
// One pass of the delay loop: this decimal text into 20 hexadecimal digits.
const QString kDelayNumber = QStringLiteral("10000000000000000000");
constexpr int kDelayDigits = 20;

quint32 bigEndian(const quint8* bytes)
{
    return static_cast<quint32>(bytes[0]) << 24 | static_cast<quint32>(bytes[1]) << 16 |
           static_cast<quint32>(bytes[2]) << 8 | bytes[3];
}

bool inDataExchange(quint8 slaveState)
{
    return slaveState == DPN_SLV_DATA_EXCHANGE || slaveState == DPN_SLV_DATA_EXCHANGE_DIAG;
}

} // namespace

Schicht4pbdp::Schicht4pbdp(AppState& state, DpLibrary& library, Util::MillisecondClock clock)
    : state_(state), library_(library), clock_(std::move(clock)), guard_(state)
{}

QString Schicht4pbdp::objectKey(qint16 index, qint16 subindex)
{
    // Subindex then index, no separator: 11.1 and 1.11 share a key, which
    // costs at most one needless read in between.
    return QString::number(subindex) + QString::number(index);
}

quint16 Schicht4pbdp::call(DpFunction function)
{
    if (function != DpFunction::Reset && function != DpFunction::Init) {
        gPbdpInterface.board = gPbdpReference[0];
        gPbdpInterface.access = gPbdpReference[1];
    }
    gPbdpResult = library_.call(function, gPbdpInterface);
    return gPbdpResult;
}

void Schicht4pbdp::plainBox(const QString& text, const QString& title)
{
    if (state_.messages)
        state_.messages->show(MessageIcon::None, title.isEmpty() ? state_.gAppName : title, text, MessageButtons::Ok);
}

void Schicht4pbdp::disconnect(bool linkLost)
{
    if (verbindungTrennenPBDP) verbindungTrennenPBDP(linkLost);
}

void Schicht4pbdp::delayLoop(qint32 n)
{
    // Each pass converts a number too large for the conversion, which then
    // takes its fallback; the result is thrown away.
    for (qint32 pass = 0; pass < n; ++pass) (void)Util::textToHex(kDelayNumber, kDelayDigits);
}

bool Schicht4pbdp::checkCall(int firstLineId)
{
    QString second;
    bool linkLost = true;
    if (gPbdpResult != 0) {
        second = pbdpErrorText(gPbdpResult);
    } else if (!inDataExchange(gPbdpInterface.slv_state)) {
        second = state_.str(str::kDpNotProductive);
    } else if (gPbdpInterface.sys_state != kMasterOperate) {
        second = state_.str(str::kDpNotOperate);
        linkLost = false;
    } else {
        return true;
    }
    plainBox(state_.str(firstLineId) + kLineBreak + second);
    disconnect(linkLost);
    return false;
}

void Schicht4pbdp::showActivity()
{
    if (dialogActive && dialogActive()) {
        if (callCounter_ > kCallsPerDot) {
            ++dotCounter_;
            if (dotCounter_ <= kMostDots) {
                dots_ += u'.';
            } else {
                dots_ = QStringLiteral(".");
                dotCounter_ = 0;
            }
            if (setCaptionState) setCaptionState(dots_);
            callCounter_ = 0;
        }
        ++callCounter_;
    }
}

QString Schicht4pbdp::pbdpReadWriteObj(bool isWrite, qint16 index, qint16 subindex, const QString& value,
                                       int sizeCode)
{
    const ExchangeGuard::Hold exchange(guard_);
    if (!exchange.granted()) {
        // Called from an event handled while a transaction shows a box: its
        // request would overwrite the running one's in the output telegram
        // and take its answer (corrupted data).
        Util::reportParameterError(state_, index, subindex, state_.str(str::kDpLinkBusy));
        return {};
    }
    return transaction(isWrite, index, subindex, value, sizeCode);
}

QString Schicht4pbdp::transaction(bool isWrite, qint16 index, qint16 subindex, const QString& value, int sizeCode)
{
    showActivity();
    if (!pbdpClearChannel()) return {};
    quint8 request = kRequestRead;
    quint8 expected = 0;
    if (isWrite) {
        request = sizeCode == 1 ? kRequestWord : kRequestDouble;
        expected = sizeCode == 1 ? kAnswerWord : kAnswerDouble;
    }
    if (!gPbdpLoggedOn) {
        plainBox(state_.str(str::kDpNotLoggedOn));
        return {};
    }
    const QString digits = value.rightJustified(8, u'0').right(8);
    std::array<quint8, 8> channel{request, static_cast<quint8>(subindex), static_cast<quint8>(static_cast<quint16>(index) >> 8),
                                  static_cast<quint8>(index)};
    for (int i = 0; i < 4; ++i) {
        const int high = Util::hexDigitValue(digits[2 * i]);
        const int low = Util::hexDigitValue(digits[2 * i + 1]);
        channel[4 + i] = static_cast<quint8>((high < 0 ? 0 : high) << 4 | (low < 0 ? 0 : low));
    }
    std::fill(std::begin(gPbdpInterface.user_data), std::end(gPbdpInterface.user_data), 0);
    std::copy(channel.begin(), channel.end(), gPbdpInterface.user_data);
    gPbdpInterface.station = static_cast<quint8>(gPbdpSlaveAddress);
    gPbdpInterface.length = kTelegramLength;
    call(DpFunction::OutSlv);
    if (!checkCall(str::kDpSendError)) return {};
    if (gPbdpInterface.slv_state == DPN_SLV_DATA_EXCHANGE_DIAG) pbdpCheckDiagnosis();

    const qint64 start = clock_();
    std::array<quint8, kTelegramLength> in{};
    for (;;) {
        gPbdpInterface.station = static_cast<quint8>(gPbdpSlaveAddress);
        gPbdpInterface.length = kTelegramLength;
        call(DpFunction::InSlv);
        if (!checkCall(str::kDpReadError)) return {};
        // Only the bytes received: an input shorter than the channel carries
        // no whole answer, whatever the record still holds (its old bytes
        // would give a value the slave did not send: a plainly wrong result).
        const std::size_t received = std::min<std::size_t>(gPbdpInterface.length, kTelegramLength);
        in.fill(0);
        std::copy(gPbdpInterface.user_data, gPbdpInterface.user_data + received, in.begin());
        if (received >= channel.size() && in[1] == channel[1] && in[2] == channel[2] && in[3] == channel[3]) break;
        if (clock_() - start >= timeoutMilliseconds) {
            plainBox(QStringLiteral("Expected Values SIX: %1 IXH: %2 IXL: %3\r\nRead Val MsgBox SIX: %4 IXH: %5 IXL: %6")
                         .arg(channel[1])
                         .arg(channel[2])
                         .arg(channel[3])
                         .arg(in[1])
                         .arg(in[2])
                         .arg(in[3]),
                     QStringLiteral("Timeout"));
            return {};
        }
    }
    gPbdpLastKey = objectKey(index, subindex);
    if (gPbdpInterface.slv_state == DPN_SLV_DATA_EXCHANGE_DIAG) pbdpCheckDiagnosis();

    const quint8 code = in[0];
    const quint32 data = bigEndian(in.data() + 4);
    if (code == kAnswerError) {
        Util::reportParameterError(state_, index, subindex, Util::valueToHex(data, 8));
        pbdpClearChannel();
        return {};
    }
    const auto wrongCode = [&] {
        Util::showMessage(state_, state_.str(str::kDpWrongAnswerCode) + Util::valueToHex(code, 2), QString(), 0);
        return QString();
    };
    if (isWrite) return code == expected ? value : wrongCode();
    if (code == kAnswerWord) {
        gPbdpLastSize = 1;
        return Util::valueToHex(data & 0xFFFF, 8);
    }
    if (code == kAnswerDouble) {
        gPbdpLastSize = 2;
        return Util::valueToHex(data, 8);
    }
    return wrongCode();
}

bool Schicht4pbdp::pbdpClearChannel()
{
    if (!gPbdpLoggedOn) {
        plainBox(state_.str(str::kDpNotLoggedOn));
        return true;
    }
    std::fill(std::begin(gPbdpInterface.user_data), std::end(gPbdpInterface.user_data), 0);
    gPbdpInterface.station = static_cast<quint8>(gPbdpSlaveAddress);
    gPbdpInterface.length = kTelegramLength;
    call(DpFunction::OutSlv);
    if (!checkCall(str::kDpSendError)) return false;
    const qint64 start = clock_();
    for (;;) {
        gPbdpInterface.station = static_cast<quint8>(gPbdpSlaveAddress);
        gPbdpInterface.length = kTelegramLength;
        call(DpFunction::InSlv);
        if (!checkCall(str::kDpReadError)) return false;
        const quint8 code = gPbdpInterface.length > 0 ? gPbdpInterface.user_data[0] : kNoInput;
        if (code == 0) return true;
        if (clock_() - start >= timeoutMilliseconds) {
            plainBox(QStringLiteral("Expected Values AK: 0Read Val MsgBox AK: ") + QString::number(code),
                     QStringLiteral("Timeout"));
            // The channel still shows the answer before: a request sent now
            // for the same object would take it for its own (a double-word
            // read's answer reads as a double-word write's acknowledgement):
            // a failure reported as success. The time-out fails the access;
            // the link stays.
            return false;
        }
    }
}

bool Schicht4pbdp::pbdpCheckDiagnosis()
{
    const auto diagnose = [this] {
        gPbdpInterface.station = static_cast<quint8>(gPbdpSlaveAddress);
        gPbdpInterface.length = kDiagnosisLength;
        return call(DpFunction::SlvDiag);
    };
    diagnose();
    const bool connected = initEnd && initEnd();
    if (gPbdpInterface.user_data[0] == 0 && connected) return true;
    if (diagnose() != 0) {
        plainBox(state_.str(str::kDpDiagnosisError) + kLineBreak + pbdpErrorText(gPbdpResult));
        disconnect(true);
        return false;
    }
    if (gPbdpInterface.slv_state == DPN_SLV_NOT_ACTIVE || gPbdpInterface.slv_state == DPN_SLV_NO_ANSWER)
        return !connected;
    if (gPbdpInterface.sys_state != kMasterOperate) {
        plainBox(state_.str(str::kDpDiagnosisError) + kLineBreak + state_.str(str::kDpNotOperate));
        disconnect(false);
        return false;
    }
    if (gPbdpInterface.user_data[kSoftwareMismatchByte] & kSoftwareMismatchBit) {
        Util::showMessage(state_, state_.str(str::kDpDiagnosisError) + kLineBreak + state_.str(str::kDpSoftwareMismatch),
                          QString(), 0);
        disconnect(false);
        return false;
    }
    return true;
}

bool Schicht4pbdp::pbdpReadBusParameters()
{
    if (!gPbdpLoggedOn) {
        plainBox(state_.str(str::kDpDiagnosisError) + kLineBreak + state_.str(str::kDpNotOperate));
        disconnect(false);
        return false;
    }
    gPbdpInterface.length = kDiagnosisLength;
    if (call(DpFunction::ReadBusPar) != 0) {
        plainBox(state_.str(str::kDpBusParameterError) + kLineBreak + pbdpErrorText(gPbdpResult));
        disconnect(false);
        return false;
    }
    return true;
}

bool Schicht4pbdp::separateFromLastRequest(qint16 index, qint16 subindex)
{
    // Inside a running exchange the access itself is refused and says so.
    if (guard_.busy() || objectKey(index, subindex) != gPbdpLastKey) return true;
    // The same request again would look to the slave like the one it has
    // answered: the program number's read in between (its answer unused).
    pbdpReadWriteObj(false, kSeparatorIndex, kSeparatorSubindex, QStringLiteral("00000000"), gPbdpLastSize);
    return state_.gConnectionKind == connectionkind::kProfibus;
}

QString Schicht4pbdp::readObject(qint16 index, qint16 subindex, const QString&)
{
    // A separating read that ended the connection fails the access: its
    // answer is the program number's, and given for this object it would be
    // a plainly wrong result.
    if (!separateFromLastRequest(index, subindex)) return {};
    return pbdpReadWriteObj(false, index, subindex, QStringLiteral("00000000"), gPbdpLastSize);
}

QString Schicht4pbdp::writeObject(qint16 index, qint16 subindex, const QString& hex8)
{
    // Before the master's start-up has ended the channel is cleared first;
    // never inside a running transaction, whose request stands in it
    // (corrupted data: the clear would overwrite that request).
    if (!(initEnd && initEnd()) && !busy()) pbdpClearChannel();
    // The object is read first: its answer code tells whether the drive keeps
    // it as a word or a double word, and the write carries that size. An
    // object whose read is not answered is not written at all.
    if (pbdpReadWriteObj(false, index, subindex, QStringLiteral("00000000"), gPbdpLastSize).isEmpty()) return {};
    const quint8 sizeCode = gPbdpLastSize;
    // A value wider than a word object is refused, not cut to its low word
    // (corrupted data: the drive would keep another value than the one written).
    if (!takeForSize(state_, index, subindex, hex8, sizeCode == 1 ? 2 : 4, listedType(index, subindex).sign)) return {};
    separateFromLastRequest(index, subindex);
    return pbdpReadWriteObj(true, index, subindex, hex8, sizeCode);
}

} // namespace qoma::gui
