#include "core/UnloadedWindows.h"

namespace qoma::gui {

UnloadedWindows::UnloadedWindows()
{
    // From the event loop: the handler that unloaded the window has returned by then.
    later_.setSingleShot(true);
    QObject::connect(&later_, &QTimer::timeout, [this] { release(); });
}

UnloadedWindows::~UnloadedWindows()
{
    later_.stop();
    for (Kept& kept : kept_) kept.parts.reset();
}

void UnloadedWindows::keepErased(std::shared_ptr<void> parts, std::function<bool()> running)
{
    kept_.push_back({std::move(parts), std::move(running)});
    later_.start(0);
}

void UnloadedWindows::release()
{
    if (entered_ > 0) {
        // The call that runs starts the next look when it returns.
        return;
    }
    // The parts' destructors may let events run: take the finished ones out first.
    std::vector<Kept> finished;
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->running()) {
            ++it;
            continue;
        }
        finished.push_back(std::move(*it));
        it = kept_.erase(it);
    }
    for (Kept& kept : finished) kept.parts.reset();
    // What still runs returns from a handler below this one (a box's loop
    // may run a long time): a look at every round would spin.
    if (!kept_.empty()) later_.start(kLookAgainMilliseconds);
}

UnloadedWindows::Entered::Entered(UnloadedWindows& windows) : windows_(windows)
{
    ++windows_.entered_;
}

UnloadedWindows::Entered::~Entered()
{
    if (--windows_.entered_ == 0 && !windows_.kept_.empty()) windows_.later_.start(0);
}

} // namespace qoma::gui
