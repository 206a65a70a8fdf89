#pragma once
// The drive's end of a pseudo-terminal line: the master side it serves, the
// device path clients open, a kept-open device side so the line stays up
// between clients, and a stop event that ends every wait of the serving thread.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace qoma::sim {

class PtyLine {
public:
    PtyLine(); // throws std::runtime_error when the system gives no line
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    int master() const { return master_; }
    int stopEvent() const { return stopEvent_; }
    const std::filesystem::path& devicePath() const { return devicePath_; }

    // Ends every wait below, now and later.
    void requestStop();
    // Waits until the master is readable (true), or a stop was requested or
    // the line hung up (false).
    bool waitReadable();
    // Whether poll()'s events for the master tell a line that hung up with
    // nothing left to read. The kept-open device side keeps that from
    // happening while clients come and go; should it happen all the same,
    // every wait on the master would end at once, for ever.
    static bool lineGone(short revents);
    // Waits out the delay; false when a stop was requested meanwhile.
    bool waitFor(std::chrono::nanoseconds delay);
    // Writes every byte unless a stop is requested or the line fails.
    void writeAll(const void* bytes, std::size_t count);
    // Waits, at most the time given, until the device side holds input: what
    // was written has crossed the line (a pseudo-terminal hands it over in a
    // kernel worker of its own) and the client has not read it yet.
    bool waitDeviceReadable(std::chrono::milliseconds timeout) const;

private:
    void closeAll();

    int master_ = -1;
    int deviceKeeper_ = -1;
    int stopEvent_ = -1;
    std::filesystem::path devicePath_;
};

} // namespace qoma::sim
