#pragma once
// The serving thread the drive's socket front ends share (Modbus TCP and the
// vendor-bus socket). Every socket is non-blocking and one thread serves all
// clients. Answers wait in a queue per client until their time comes and the
// client takes them; a client that lets more than a bound pile up (it sends
// and never reads) is dropped, so it can block neither the others nor stop().
// The listen queue is the system's maximum. When the process runs out of
// descriptors, accepting pauses for a while and connected clients are served
// meanwhile.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace qoma::sim {

struct SocketLimits {
    std::size_t maxUnsentBytes = 64 * 1024;     // per client, queued (the kernel holds as much again)
    std::chrono::milliseconds acceptPause{100}; // after running out of descriptors
};

class SocketServer {
public:
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Ends the serving thread and closes the clients (also done on destruction).
    void stop();
    // Connections that could not be accepted for want of descriptors (each
    // try counts; tries are a pause apart).
    unsigned acceptFailures() const { return acceptFailures_.load(); }

protected:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<std::uint8_t>;

    struct Output {
        Bytes bytes;
        std::size_t sent = 0;
        Clock::time_point when;
        bool answer = false;
    };
    struct Client {
        int fd = -1;
        Bytes received; // the subclass's: a request not complete yet
        std::deque<Output> output;
        std::size_t unsent = 0;
        bool overflowed = false;
    };

    explicit SocketServer(SocketLimits limits); // throws std::system_error
    // A subclass calls stop() in its destructor, before its own members go.
    virtual ~SocketServer();

    // Listens on the bound socket (taken over; closed here when listening
    // fails, then throws std::system_error) and starts the serving thread.
    // The subclass's constructor calls it last.
    void serve(int boundSocket);

    // On the serving thread. The client's socket is readable: take what it
    // sent and answer through send(); false drops the client.
    virtual bool receive(Client& client) = 0;
    // A socket just accepted, to set options on.
    virtual void accepted(int /*fd*/) {}
    // A message queued as an answer has gone out whole.
    virtual void answerSent() {}

    // Queues bytes for the client to go out at `when`, after what is queued
    // already. The drive answers one request at a time: until `when` it reads
    // no further request from any client.
    void send(Client& client, Bytes bytes, Clock::time_point when, bool answer = false);

private:
    void run();
    // Sends what is due; false when the connection failed.
    bool flush(Client& client, Clock::time_point now);
    void acceptAll(Clock::time_point now);
    void close(std::size_t index, bool abort);

    SocketLimits limits_;
    int listener_ = -1;
    int stopEvent_ = -1;
    std::vector<std::unique_ptr<Client>> clients_;
    Clock::time_point busyUntil_{};
    Clock::time_point acceptPausedUntil_{};
    std::atomic<unsigned> acceptFailures_{0};
    std::thread thread_;
};

} // namespace qoma::sim
