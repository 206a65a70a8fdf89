#pragma once
// A periodic job of a window (the connection test, the status poll, the IO
// and recorder polls) as the code that starts and stops it sees it: no Qt timer
// crosses a seam, so tests step such jobs by hand.

namespace qoma::gui {

class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;
};

} // namespace qoma::gui
