#include "link/Schicht2ser.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/TextHelpers.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "link/AsciiAnswer.h"
#include "link/SerialLine.h"

#include <algorithm>
#include <thread>

namespace qoma::gui {

namespace {

constexpr int kWakeUpCharacters = 10;
// The pause after each wake-up character: a few characters' time at the slowest rate.
constexpr std::chrono::milliseconds kWakeUpPause{2};
// How long the wait sleeps on the port before it lets window events run again.
constexpr std::chrono::milliseconds kWaitSlice{20};
// A line this long without a carriage return is noise in front of an answer
// at most: only the last characters that could hold one are kept.
constexpr qsizetype kLongestLine = 256;
constexpr qsizetype kLongestAnswer = 16;
constexpr char kCarriageReturn = '\r';
constexpr int kErrorDuringAddressing = 3052;

// The hourglass while an exchange waits for its answer, when the main window
// asked for it (gWaitCursorEnabled); the default pointer again whichever way
// the wait ends.
class WaitCursor {
public:
    WaitCursor(const AppState& state, const std::function<void(bool)>& set) : state_(state), set_(set) { show(); }
    ~WaitCursor() { hide(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void show()
    {
        if (shown_ || !state_.gWaitCursorEnabled || !set_) return;
        set_(true);
        shown_ = true;
    }
    void hide()
    {
        if (!shown_) return;
        set_(false);
        shown_ = false;
    }

private:
    const AppState& state_;
    const std::function<void(bool)>& set_;
    bool shown_ = false;
};

} // namespace

Schicht2ser::Schicht2ser(AppState& state, SerialLine& line) : state_(state), line_(line), guard_(state) {}

bool Schicht2ser::openComPort(qint16 port, const QString& settings)
{
    line_.close();
    if (port <= 0) return true;
    const QString error = line_.open(port, settings);
    if (error.isEmpty()) return true;
    if (state_.messages)
        state_.messages->show(MessageIcon::None, state_.gAppName, QStringLiteral("ERROR: open com port") + error,
                              MessageButtons::Ok);
    return false;
}

bool Schicht2ser::isOpen() const
{
    return line_.isOpen();
}

void Schicht2ser::wakeUpDevice()
{
    for (int i = 0; i < kWakeUpCharacters; ++i) {
        if (!line_.send(QByteArrayLiteral("#"))) {
            if (state_.messages)
                state_.messages->show(MessageIcon::None, state_.gAppName, QString::fromLatin1(asciitext::kSendFailed),
                                      MessageButtons::Ok);
            return;
        }
        // The drive needs a pause between the characters; no events run meanwhile.
        std::this_thread::sleep_for(kWakeUpPause);
    }
}

QString Schicht2ser::checkDeviceAddress(qint16 address)
{
    QString frame = QString::number(address);
    if (frame.size() == 1) frame.prepend(u'0');
    frame.prepend(u'#');
    wakeUpDevice();
    QString answer;
    const QString result = serialTransfer(frame, answer);
    if (!result.isEmpty()) return result;
    if (answer == frame) return {};
    answerRefused();
    return state_.str(kErrorDuringAddressing);
}

QString Schicht2ser::serialTransfer(const QString& request, QString& answer)
{
    answer.clear();
    const ExchangeGuard::Hold exchange(guard_);
    if (!exchange.granted()) {
        // Called from an event handled while an exchange waits: it would drop
        // the running exchange's answer, or take it and refuse it, and the
        // running exchange would wait in vain and close a live link as lost
        // (plainly wrong result); no wrong value is kept, every answer is
        // checked against its request.
        Util::traceText(QString::fromLatin1(asciitext::kBusy));
        return QString::fromLatin1(asciitext::kBusy);
    }
    if (const auto lineError = line_.takeLineError()) Util::traceText(*lineError);
    dropLateAnswer();
    dropStaleInput();
    Util::traceText(QStringLiteral("G<") + request);
    if (!line_.send(request.toLatin1() + '\r')) {
        // No box here: the layer above ends the link as lost before it says
        // anything. A box on every failed send, with the link left up, would
        // come back at every poll tick for good (a hang only a kill ends).
        Util::traceText(QString::fromLatin1(asciitext::kSendFailed));
        return QString::fromLatin1(asciitext::kSendFailed);
    }
    return awaitAnswer(request, answer);
}

QString Schicht2ser::awaitAnswer(const QString& request, QString& answer)
{
    using Clock = SerialLine::Clock;
    auto deadline = Clock::now() + answerTimeout;
    answerDeadline_ = deadline;
    WaitCursor cursor(state_, setWaitCursor);
    QByteArray line;
    for (;;) {
        const QByteArray input = line_.receive(std::min(deadline, Clock::now() + kWaitSlice));
        if (line_.hungUp()) {
            // Nothing more can come, and nothing more can be sent.
            Util::traceText(QString::fromLatin1(asciitext::kSendFailed));
            return QString::fromLatin1(asciitext::kSendFailed);
        }
        for (const char c : input) {
            if (c != kCarriageReturn) {
                line.append(c);
                if (line.size() > kLongestLine) line.remove(0, line.size() - kLongestAnswer);
                continue;
            }
            const QString received = QString::fromLatin1(line);
            line.clear();
            if (const auto taken = asciiAnswer(received)) {
                // What came behind it answers nothing: the next request drops it.
                answer = *taken;
                Util::traceText(QStringLiteral("G>") + answer);
                return {};
            }
            Util::traceText(QStringLiteral("WARNING: invalid response character rejected"));
        }
        // Rejected lines, too, come past the deadline and let the window's
        // events run: a line that keeps sending must not hold the wait for ever.
        if (Clock::now() >= deadline) {
            const QString seconds = QString::number(static_cast<double>(answerTimeout.count()) / 1000.0);
            cursor.hide();
            const int choice =
                state_.messages
                    ? state_.messages->show(MessageIcon::None, QStringLiteral("Timeout"),
                                            QStringLiteral("Timeout after ") + seconds + QStringLiteral(" seconds"),
                                            MessageButtons::YesNo)
                    : answer::kYes;
            if (choice == answer::kNo) {
                deadline = Clock::now() + answerTimeout;
                answerDeadline_ = deadline;
                cursor.show();
                continue;
            }
            Util::traceText(QString::fromLatin1(asciitext::kTimeout));
            // Plainly wrong result otherwise: the answer may still come, and
            // the next request for the same object would take it for its own.
            lateUntil_ = Clock::now() + answerTimeout;
            return QString::fromLatin1(asciitext::kTimeout);
        }
        Util::letEventsRun();
    }
}

void Schicht2ser::dropLateAnswer()
{
    using Clock = SerialLine::Clock;
    // A closed port waits for nothing; the next one opened still waits.
    if (!line_.isOpen()) return;
    while (!line_.hungUp() && Clock::now() < lateUntil_) {
        const QByteArray dropped = line_.receive(std::min(lateUntil_, Clock::now() + kWaitSlice));
        if (!dropped.isEmpty())
            Util::traceText(QStringLiteral("WARNING: late answer dropped: ") + QString::fromLatin1(dropped));
        Util::letEventsRun();
    }
    lateUntil_ = {};
}

void Schicht2ser::answerRefused()
{
    // Plainly wrong result otherwise: a foreign line taken first leaves the
    // request's own answer on its way, and the next request for the same
    // object would take it for its own. It is waited out as an answer that
    // did not come is: up to one answer time-out after the request's own ran
    // out (counted from the refused line alone, an answer later than one
    // time-out would be dropped when nothing came before it, but taken by
    // the next request when a refused line did).
    lateUntil_ = std::max(SerialLine::Clock::now(), answerDeadline_) + answerTimeout;
}

void Schicht2ser::dropStaleInput()
{
    const QByteArray dropped = line_.discardInput();
    if (!dropped.isEmpty())
        Util::traceText(QStringLiteral("WARNING: input waiting before the request dropped: ") +
                        QString::fromLatin1(dropped));
}

QString Schicht2ser::serialRequest(const QString& request, QString& answer, QString& abortCode)
{
    abortCode.clear();
    QString result = serialTransfer(request, answer);
    if (result.isEmpty()) {
        bool ok = false;
        const uint sent = request.left(2).toUInt(&ok, 16) & 7;
        const uint received = answer.left(2).toUInt(&ok, 16) & 7;
        if (!ok || sent != received) {
            if (ok && received == 7) {
                abortCode = answer.mid(12, 4);
                result = QString::fromLatin1(asciitext::kAbort);
            } else {
                result = QString::fromLatin1(asciitext::kWrongCcs);
                answerRefused();
            }
        }
    }
    if (!result.isEmpty()) Util::traceText(result);
    return result;
}

} // namespace qoma::gui
