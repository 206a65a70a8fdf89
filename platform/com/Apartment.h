#pragma once
// The apartment message queue that stands in for a COM object's hidden
// window. A MessageWindow belongs to the thread that made it; any thread may
// post (message, wParam, lParam) to its handle; the owning thread delivers
// the messages in the order they were posted when it pumps its queue. A post
// to a window that is gone is dropped. Each thread's queue has an eventfd
// that becomes readable when messages wait, so an event loop can pump it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "com/WinTypes.h"

namespace qoma::com {

inline constexpr UINT WM_USER = 0x0400;

// Stands in for a window handle; 0 is no window. Handles are never reused.
using WindowHandle = std::uint64_t;

class MessageWindow {
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit MessageWindow(Handler handler);
    // Meant to run on the owning thread (it may run inside its own handler).
    // On another thread it waits for a delivery in progress to end.
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    WindowHandle handle() const { return handle_; }

private:
    WindowHandle handle_;
    Handler handler_;
};

// Thread-safe; false when the window is gone.
bool postMessage(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam);

// The calling thread's queue descriptor (readable while messages wait).
int apartmentEventDescriptor();

// Delivers the messages waiting in the calling thread's queue, in post
// order; returns how many were taken off the queue. A handler may pump
// again (a modal loop): the nested pump goes on with the next message.
std::size_t pumpMessages();

// Pumps until done() holds or the time-out passes; returns done().
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

} // namespace qoma::com
