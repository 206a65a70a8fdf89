#pragma once
// The program's own CANopen link (connection kind 2): one drive object read
// or written by expedited SDO transfer, and the node-guarding poll, over a
// PEAK adapter through its CAN light library. Drive objects below index
// 0x1000 and from 8000 to 8099 travel at index + 0x3000. Each wait polls the
// adapter in a tight loop that lets no window event run, until the answer,
// an adapter error or the time-out. Only one exchange runs at a time (the
// link's exchange guard): an access started by an event while an exchange
// shows a box is refused (reported) rather than mixed into the running one.
// A failed write or read of the adapter or a time-out ends the link (through
// verbindungTrennenCAN, as lost); an abort, a foreign answer or an unknown
// command byte fails only the access.

#include "core/Wait.h"
#include "link/CanLightLibrary.h"
#include "link/ExchangeGuard.h"
#include "link/OwnLink.h"

#include <QString>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;

class Schicht4can : public OwnLink {
public:
    Schicht4can(AppState& state, CanLightLibrary& library, Util::MillisecondClock clock = Util::steadyClock());

    // Chosen by the CAN connection dialog.
    int gCanHardware = canhardware::kUsb;
    int gCanNodeId = 127;
    // Size (1, 2 or 4) of the last upload's answer: the size of the download
    // that follows (every write reads its object just before).
    int gSdoUploadSize = 4;
    // How long an answer is awaited.
    qint32 timeoutMilliseconds = kTimeoutMilliseconds;

    // The dialog's error report and disconnect.
    std::function<void(quint32 status, const QString& text)> showCanError;
    std::function<void(bool linkLost)> verbindungTrennenCAN;

    // write false reads; value: 8 hexadecimal digits; size 1, 2 or else 4
    // (writes only). The value read or written, or "" on failure.
    QString canTransferObj(bool write, qint16 index, qint16 subindex, const QString& value, int size);
    // The node's guarding answer byte in decimal, "" on failure.
    QString readNodeGuardState();

    QString readObject(qint16 index, qint16 subindex, const QString& requestValue) override;
    QString writeObject(qint16 index, qint16 subindex, const QString& hex8) override;

    // The index an object travels at.
    static quint16 busIndex(qint16 index);
    // True while an exchange waits for its answer.
    bool busy() const override { return guard_.busy(); }

    static constexpr qint32 kTimeoutMilliseconds = 2000;
    static constexpr quint32 kSdoRequest = 0x600;
    static constexpr quint32 kSdoAnswer = 0x580;
    static constexpr quint32 kNodeGuard = 0x700;

private:
    enum class Wait { Frame, Failed, TimedOut };
    // An access turned away because another exchange is running.
    void reportRefused(qint16 index, qint16 subindex);
    void emptyQueue();
    // Sends the record; false (reported) when the adapter refused it.
    bool send(PcanLightMsg& message);
    // Reads until a frame with the identifier arrives, the adapter fails
    // (reported) or the time is up. Each round reads the adapter again while
    // it gives the bus-light warning, readsPerRound times at most; a warning
    // left after them is an adapter error.
    Wait awaitFrame(quint32 id, PcanLightMsg& answer, qint64 start, int readsPerRound);
    void reportTimeout();
    void lose();
    // An answer was refused (another object's, another command's, short):
    // the request's own answer (sent at sentAt, on clock_) may still come,
    // and the next transfer first waits it out.
    void answerRefused(qint64 sentAt);
    // Drops what comes until a refused answer's own answer can no longer come.
    void waitOutLateAnswer();

    AppState& state_;
    CanLightLibrary& library_;
    Util::MillisecondClock clock_;
    // Every exchange of this link, the node-guard read's included.
    ExchangeGuard guard_;
    // Until then (on clock_) the own answer of a request whose answer was
    // refused may still come.
    std::optional<qint64> lateUntil_;
};

} // namespace qoma::gui
