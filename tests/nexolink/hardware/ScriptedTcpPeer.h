#pragma once
// A Modbus TCP peer on port 502 of a loopback address that answers one
// request with scripted bytes, whatever the request, and then holds the
// connection open until the client closes it. Every wait is bounded; the
// destructor joins its thread.

#include "fixtures/ModbusTcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace transporttest {

class ScriptedTcpPeer {
public:
    static constexpr int kWaitMs = 5000;

    ScriptedTcpPeer(const char* address, std::vector<uint8_t> answer) : answer_(std::move(answer))
    {
        listener_ = qoma::test::listenOnModbusPort(address, 1);
        if (listener_ < 0) return;
        listening_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedTcpPeer()
    {
        finish();
        if (listener_ >= 0) ::close(listener_);
    }
    ScriptedTcpPeer(const ScriptedTcpPeer&) = delete;
    ScriptedTcpPeer& operator=(const ScriptedTcpPeer&) = delete;

    bool listening() const { return listening_; }
    // Waits for the peer to end: once the client has closed the connection,
    // or when a bounded wait passes.
    void finish()
    {
        if (thread_.joinable()) thread_.join();
    }
    // After finish: whether a request arrived and the whole answer went out.
    bool answered() const { return answered_; }

private:
    static bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, kWaitMs) == 1;
    }

    void serve()
    {
        if (!readable(listener_)) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        uint8_t request[260];
        if (readable(client) && ::recv(client, request, sizeof request, 0) > 0) {
            std::size_t sent = 0;
            while (sent < answer_.size()) {
                const auto n = ::send(client, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            answered_ = sent == answer_.size();
            // Open until the client is done, so it never meets the end of the stream.
            while (readable(client) && ::recv(client, request, sizeof request, 0) > 0) {}
        }
        ::close(client);
    }

    std::vector<uint8_t> answer_;
    int listener_ = -1;
    bool listening_ = false;
    bool answered_ = false;
    std::thread thread_;
};

} // namespace transporttest
