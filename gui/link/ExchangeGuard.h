#pragma once
// One exchange at a time on one of the program's own links. Every access of
// the link (object reads and writes, the node-guard read, the connection
// test's read) holds the link's guard for the length of its exchange. The
// own ASCII link's wait lets events run, and any exchange may show a box, so
// a timer or a click may try another access meanwhile: the guard turns it
// away rather than mixing it into the running one (each link names what
// that would do there: on the ASCII link a live link closed as lost). While
// an exchange runs gCommBusy is set, so the polls and the
// connection test skip their tick rather than being turned away; and the
// user's input waits (see core/UserInputWaits.h), so a command the user gives
// meanwhile (a window's load, a menu entry) runs after the exchange with the
// link free rather than being turned away inside it.

#include "core/UserInputWaits.h"

#include <optional>

namespace qoma::gui {

struct AppState;

class ExchangeGuard {
public:
    explicit ExchangeGuard(AppState& state) : state_(state) {}
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

    // True while an exchange runs on the link.
    bool busy() const { return running_; }

    // Held for one exchange, whatever way it ends.
    class Hold {
    public:
        explicit Hold(ExchangeGuard& guard);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // False: another exchange is running and this one must not start.
        bool granted() const { return guard_ != nullptr; }

    private:
        ExchangeGuard* guard_ = nullptr;
        bool busyBefore_ = false;
        std::optional<Util::UserInputWaits> userInput_;
    };

private:
    AppState& state_;
    bool running_ = false;
};

} // namespace qoma::gui
