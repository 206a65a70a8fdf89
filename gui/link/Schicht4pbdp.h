#pragma once
// The program's own PROFIBUS-DP link (connection kind 3): one drive object
// read or written through the parameter channel in the first 8 bytes of the
// 20-byte output and input telegrams (request code, subindex, index high and
// low byte, 4 data bytes most significant first), through the DP master
// library. A request is preceded by an all-zero request the drive must
// answer with code 0 (a channel not cleared in time fails the access); the
// answer is awaited until it echoes the object's address. Both waits poll
// the library without a pause and let no window event run, for 5 s at most.
// Only one transaction runs at a time (the link's exchange guard): an
// access started by an event while a transaction shows a box is refused
// (reported) rather than mixed into the running one. A failed library call or a slave out of data exchange ends
// the link as lost, a master out of OPERATE ends it in order; a time-out, an
// error answer (0x70) or a wrong answer code fails only the access.

#include "core/Wait.h"
#include "link/DpLibrary.h"
#include "link/ExchangeGuard.h"
#include "link/OwnLink.h"

#include <QString>

#include <array>
#include <functional>

namespace qoma::gui {

struct AppState;

class Schicht4pbdp : public OwnLink {
public:
    Schicht4pbdp(AppState& state, DpLibrary& library, Util::MillisecondClock clock = Util::steadyClock());

    // Link state, filled by the connect of the PROFIBUS-DP dialog.
    dpn_interface gPbdpInterface{};
    std::array<quint8, 2> gPbdpReference{};
    bool gPbdpLoggedOn = false;
    qint16 gPbdpSlaveAddress = 0;
    quint16 gPbdpResult = 0;
    // The object of the last matched answer: its subindex and index in
    // decimal, one after the other (28.2 is "228").
    QString gPbdpLastKey;
    // 1: the last read answered a word, 2: a double word; the size of the
    // write that follows (every write reads its object just before).
    quint8 gPbdpLastSize = 2;
    qint32 timeoutMilliseconds = kTimeoutMilliseconds;

    // The dialog's parts the channel uses.
    std::function<void(bool linkLost)> verbindungTrennenPBDP;
    std::function<void(const QString& text)> setCaptionState;
    std::function<bool()> dialogActive;
    std::function<bool()> initEnd;

    QString pbdpReadWriteObj(bool isWrite, qint16 index, qint16 subindex, const QString& value, int sizeCode);
    // False when the channel could not be cleared: the link ended, or the
    // slave did not answer the all-zero request in time (the link stays).
    bool pbdpClearChannel();
    bool pbdpCheckDiagnosis();
    bool pbdpReadBusParameters();
    // Each connect starts the activity dots afresh (their counters go on).
    void clearActivityDots() { dots_.clear(); }
    // A short pause of n passes of conversion work; no window event runs.
    void delayLoop(qint32 n);
    // One library call: the reference written back first (except for reset
    // and init), the result kept in gPbdpResult. A missing library raises
    // LinkFailure.
    quint16 call(DpFunction function);

    QString readObject(qint16 index, qint16 subindex, const QString& requestValue) override;
    QString writeObject(qint16 index, qint16 subindex, const QString& hex8) override;

    static QString objectKey(qint16 index, qint16 subindex);
    // True while a transaction runs.
    bool busy() const override { return guard_.busy(); }

    static constexpr qint32 kTimeoutMilliseconds = 5000;
    static constexpr quint8 kTelegramLength = 20;

private:
    // Step checks of a call: false (reported, disconnected) when it failed.
    bool checkCall(int firstLineId);
    void plainBox(const QString& text, const QString& title = QString());
    void disconnect(bool linkLost);
    void showActivity();
    QString transaction(bool isWrite, qint16 index, qint16 subindex, const QString& value, int sizeCode);
    // Before a request for the object last answered: a read of the program
    // number. False when that read ended the connection.
    bool separateFromLastRequest(qint16 index, qint16 subindex);
    static constexpr qint16 kSeparatorIndex = 1;
    static constexpr qint16 kSeparatorSubindex = 1;

    AppState& state_;
    DpLibrary& library_;
    Util::MillisecondClock clock_;
    QString dots_;
    qint16 dotCounter_ = 0;
    qint16 callCounter_ = 0;
    // Every transaction of this channel, the connection test's included.
    ExchangeGuard guard_;
};

} // namespace qoma::gui
