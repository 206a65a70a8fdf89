/*
 * Gives each thread its own message queue, so that work posted from other threads runs on the
 * thread that created the target window. Posting looks the window up in a process-wide registry,
 * appends to its owner's queue and signals an eventfd; the owner then pumps and calls the handler.
 * Nothing is delivered unless the owning thread pumps. Locks are taken in the order delivery, then
 * registry, and the registry lock is never held while a handler runs.
 */
#include "com/Apartment.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace qoma::com {

namespace {

struct Message {
    WindowHandle window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ApartmentState {
    ApartmentState() : eventFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (eventFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    ~ApartmentState() { ::close(eventFd); }

    void signal() const
    {
        const std::uint64_t one = 1;
        // A full counter still leaves the descriptor readable, so a failed write
        // loses no wake-up.
        [[maybe_unused]] const auto written = ::write(eventFd, &one, sizeof one);
    }
    // One read resets the whole counter, so three posts need a single drain. The descriptor is
    // non-blocking, so reading it at zero fails at once instead of hanging.
    void drainSignal() const
    {
        std::uint64_t count;
        [[maybe_unused]] const auto read = ::read(eventFd, &count, sizeof count);
    }

    const int eventFd;
    std::mutex queueMutex;
    std::deque<Message> queue;
    // Held while a message is delivered; recursive for handlers that pump.
    std::recursive_mutex deliveryMutex;
};

// Sharing the apartment keeps its queue and descriptor alive for a poster even if the owning
// thread has ended. The handler pointer leads into the MessageWindow itself and is valid only
// while the window is registered.
struct Window {
    std::shared_ptr<ApartmentState> apartment;
    MessageWindow::Handler* handler;
};

struct WindowRegistry {
    std::mutex mutex;
    std::unordered_map<WindowHandle, Window> windows;
    WindowHandle next = 1;
};

WindowRegistry& registry()
{
    static WindowRegistry* instance = new WindowRegistry; // outlives every thread's clean-up
    return *instance;
}

// Created on a thread's first use; posting to a window elsewhere does not create one for the
// sender.
const std::shared_ptr<ApartmentState>& currentApartment()
{
    thread_local std::shared_ptr<ApartmentState> apartment = std::make_shared<ApartmentState>();
    return apartment;
}

} // namespace

// Binds the window to the constructing thread, which must be the one that pumps.
MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler))
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    handle_ = reg.next++;
    reg.windows.emplace(handle_, Window{currentApartment(), &handler_});
}

MessageWindow::~MessageWindow()
{
    auto& reg = registry();
    std::shared_ptr<ApartmentState> apartment;
    {
        std::lock_guard lock(reg.mutex);
        const auto it = reg.windows.find(handle_);
        // Moved out before the entry is erased, so that the delivery mutex can be locked after the
        // registry lock is released. Holding both here would reverse the pump's lock order and
        // could deadlock.
        apartment = std::move(it->second.apartment);
        reg.windows.erase(it);
    }
    // A delivery that found this window before it was unregistered ends
    // before the handler goes away (immediate on the owning thread).
    std::lock_guard wait(apartment->deliveryMutex);
}

// True means queued, not delivered: if the window is destroyed first, the message is dropped when
// its turn comes. An unknown handle returns false and queues nothing.
bool postMessage(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ApartmentState> apartment;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        const auto it = reg.windows.find(window);
        if (it == reg.windows.end()) return false;
        apartment = it->second.apartment;
    }
    {
        std::lock_guard lock(apartment->queueMutex);
        apartment->queue.push_back({window, message, wParam, lParam});
    }
    // Signalled after the push, so a thread woken by it finds the message in the queue.
    apartment->signal();
    return true;
}

int apartmentEventDescriptor()
{
    return currentApartment()->eventFd;
}

std::size_t pumpMessages()
{
    const std::shared_ptr<ApartmentState> apartment = currentApartment();
    // Drained before the queue is counted. A post arriving later leaves the descriptor readable
    // and at worst causes an empty pump; draining afterwards could swallow its wake-up.
    apartment->drainSignal();
    std::size_t waiting;
    {
        std::lock_guard lock(apartment->queueMutex);
        // The count limits this pass, so a handler that keeps posting cannot hold the loop
        // forever. With three waiting and a nested pump that takes two of them, the outer loop
        // finds the queue empty and returns 1.
        waiting = apartment->queue.size();
    }
    std::size_t taken = 0;
    // One message at a time, so that a nested pump keeps the post order.
    while (taken < waiting) {
        Message next;
        {
            std::lock_guard lock(apartment->queueMutex);
            if (apartment->queue.empty()) break;
            next = apartment->queue.front();
            apartment->queue.pop_front();
        }
        ++taken;
        // Locked before the lookup, so a destructor on another thread cannot finish between
        // finding the handler and calling it.
        std::lock_guard delivering(apartment->deliveryMutex);
        MessageWindow::Handler* handler = nullptr;
        {
            auto& reg = registry();
            std::lock_guard lock(reg.mutex);
            const auto it = reg.windows.find(next.window);
            if (it != reg.windows.end()) handler = it->second.handler;
        }
        if (handler != nullptr && *handler) (*handler)(next.message, next.wParam, next.lParam);
    }
    return taken;
}

// Pumps and tests the condition at least once, even with a zero timeout.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int fd = apartmentEventDescriptor();
    for (;;) {
        pumpMessages();
        if (done()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast truncates, so less than a millisecond left counts as expired. With 1.9 ms left
        // the poll below waits up to 2 ms, and with 2500 ms left it waits at most 1000, so the
        // condition is tested again even when no message arrives.
        if (left.count() <= 0) return done();
        pollfd waitFor{fd, POLLIN, 0};
        ::poll(&waitFor, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
    }
}

} // namespace qoma::com
