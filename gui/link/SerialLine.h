#pragma once
// The serial port under the program's own RS485 link, as that link uses it:
// open a COM number with a settings text, send, take what has come, and the
// line errors seen since the last look. The program's one is the termios
// port (TermiosLine); tests put in a scripted line.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace qoma::gui {

// Baud rate, parity and character format of a settings text "19200,E,8,1".
struct SerialSettings {
    quint32 baud = 0;
    QChar parity; // N, E or O
    int dataBits = 8;
    int stopBits = 1;
};
// Nothing when the text is not four fields of those kinds.
std::optional<SerialSettings> parseSerialSettings(const QString& settings);

class SerialLine {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~SerialLine() = default;
    // Empty on success, else why the port could not be opened.
    virtual QString open(int comNumber, const QString& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // False when not everything could be sent.
    virtual bool send(const QByteArray& bytes) = 0;
    // Waits, sleeping, until input has come or the time is reached; returns
    // what has come (empty when nothing did).
    virtual QByteArray receive(Clock::time_point until) = 0;
    // Takes, without waiting, every byte that has come and not yet been
    // received, and returns it (for the trace): input waiting before a
    // request answers nothing that is sent next.
    virtual QByteArray discardInput() = 0;
    // The other end has hung up (the drive's end of a pseudo-terminal
    // closed, an adapter pulled): nothing can be sent or received any more.
    // Seen by a send, a receive or a discard; cleared by the next open.
    virtual bool hungUp() const = 0;
    // A text for the line errors seen since the last call (a break, framing,
    // overrun, parity), nothing when there were none; pending bytes are
    // dropped when there were.
    virtual std::optional<QString> takeLineError() = 0;
};

} // namespace qoma::gui
