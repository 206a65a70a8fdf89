#pragma once
// The lower layer of the program's own link for the maker's ASCII protocol on
// an RS485 line: the port opened and closed, the drive woken and addressed,
// and one request/answer exchange of text frames ended by a carriage return.
// Before each request the input already waiting is dropped (it answers
// nothing sent next); of what comes after it, the first line that can be an
// answer (AsciiAnswer) is taken and checked against the request, shorter
// lines are rejected until the time-out. After a time-out, or an answer that
// failed a check, the next exchange first waits out the answer that may
// still come.
// An exchange waits on a monotonic clock, sleeping on the port between
// looks and letting window events run; only one exchange runs at a time (the
// line's exchange guard), so
// an access started by an event during the wait is turned away rather than
// mixed into the running one. A line that can no longer be written to (or
// has hung up) ends the exchange at once with kSendFailed and shows nothing:
// the link is lost, and the layer above ends it before anything is told.

#include "link/ExchangeGuard.h"

#include <QString>

#include <chrono>
#include <functional>

namespace qoma::gui {

struct AppState;
class SerialLine;

namespace asciitext {
inline constexpr char kTimeout[] = "ERROR: Timeout";
inline constexpr char kUnknownError[] = "unknown error";
inline constexpr char kBusy[] = "ERROR: another exchange is running on the serial link";
inline constexpr char kSendFailed[] = "ERROR: Sending serial data. Is the port open?";
inline constexpr char kAbort[] = "Abort Error";
inline constexpr char kWrongCcs[] = "protocol error: wrong ccs received";
} // namespace asciitext

class Schicht2ser {
public:
    Schicht2ser(AppState& state, SerialLine& line);

    // Closes the port when it is open; opens it when port is above 0. True
    // on success and for port 0; false (told to the user) otherwise.
    bool openComPort(qint16 port, const QString& settings);
    bool isOpen() const;
    // True while an exchange runs on the line.
    bool busy() const { return guard_.busy(); }
    // Empty when the drive answered its address, else an error text.
    QString checkDeviceAddress(qint16 address);
    // One exchange with the command code checked; abortCode is set for an
    // abort answer.
    QString serialRequest(const QString& request, QString& answer, QString& abortCode);
    // One exchange; empty on success.
    QString serialTransfer(const QString& request, QString& answer);
    void wakeUpDevice();
    // An answer was taken but failed a check (command code, echo): the
    // request's own answer may still come behind it, and the next exchange
    // first waits it out.
    void answerRefused();

    // How long an answer may take before the user is asked.
    std::chrono::milliseconds answerTimeout{2000};
    // Shows the hourglass mouse pointer (true) or the default one again
    // (false): while an answer is awaited, when gWaitCursorEnabled is set.
    std::function<void(bool busy)> setWaitCursor;

private:
    // Waits for the line that answers request; empty on success.
    QString awaitAnswer(const QString& request, QString& answer);
    // Drops what comes until a late answer to a request that timed out can
    // no longer come: a read of the same object again would take it for its
    // own (a plainly wrong result).
    void dropLateAnswer();
    // Drops the input waiting before a request: taken for its answer, it
    // would give an earlier request's value (a plainly wrong result).
    void dropStaleInput();

    AppState& state_;
    SerialLine& line_;
    // Every exchange on the line, the address check's included.
    ExchangeGuard guard_;
    // Until when the answer to a request that timed out, or whose answer
    // failed a check, may still come (one more answer time-out); kept while
    // the port is closed and opened again.
    std::chrono::steady_clock::time_point lateUntil_{};
    // When the last exchange's answer time-out ran out, or would have.
    std::chrono::steady_clock::time_point answerDeadline_{};
};

} // namespace qoma::gui
