#pragma once
// The parts (logic, form, timer) of a polled window that was unloaded while
// its poll or one of its handlers still ran: a lost link closes the
// connection, and so unloads the window, from inside a read that window
// started. The parts are kept, hidden and stopped by their owner, until
// nothing of them runs any more; then they go, from the event loop, outside
// every handler. Calls a holder makes into its loaded window are counted
// (`enter`): while one runs, nothing kept goes, since the window it entered
// may be among the kept ones by then. While a kept window still runs (its
// poll waits under a box), it is looked at again after a pause, not at
// every round of the event loop.

#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qoma::gui {

class UnloadedWindows {
public:
    UnloadedWindows();
    // What is still kept goes with the holder, in the order it was kept.
    ~UnloadedWindows();
    UnloadedWindows(const UnloadedWindows&) = delete;
    UnloadedWindows& operator=(const UnloadedWindows&) = delete;

    // Keeps parts until running(parts) is false. Parts is a struct whose
    // members are destroyed in reverse order of declaration: declare the
    // form last, so that it goes before the logic it draws.
    template <typename Parts, typename Running> void keep(Parts parts, Running running)
    {
        auto held = std::make_shared<Parts>(std::move(parts));
        const Parts* kept = held.get();
        keepErased(std::move(held), [kept, running] { return running(*kept); });
    }

    // A counted call into a window of the holder, for the length of a scope.
    class Entered {
    public:
        explicit Entered(UnloadedWindows& windows);
        ~Entered();
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;

    private:
        UnloadedWindows& windows_;
    };
    Entered enter() { return Entered(*this); }

    bool empty() const { return kept_.empty(); }

    // The pause before a kept window that still ran is looked at again.
    static constexpr int kLookAgainMilliseconds = 50;

private:
    struct Kept {
        std::shared_ptr<void> parts;
        std::function<bool()> running;
    };
    void keepErased(std::shared_ptr<void> parts, std::function<bool()> running);
    // Lets go of every kept window that no longer runs; looks again later
    // while one still does.
    void release();

    std::vector<Kept> kept_;
    int entered_ = 0;
    QTimer later_;
};

} // namespace qoma::gui
