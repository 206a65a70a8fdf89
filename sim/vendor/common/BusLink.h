#pragma once

#include "qoma/sim/VendorWire.h"

#include <functional>
#include <string>
#include <thread>

namespace qoma::simvendor {

// Name of the environment variable that holds the simulated bus's socket.
constexpr const char* kSocketVariable = "QOMA_SIM_SOCKET";

// A stand-in library's connection to the simulated bus: the socket named by
// $QOMA_SIM_SOCKET, read when the link is made. Without it, or when nobody
// listens there, the link is down and what is sent goes nowhere, as on a bus
// without other nodes. Messages that arrive are handed to the handler on the
// link's own reader thread; the destructor ends and joins that thread.
class BusLink {
public:
    using Handler = std::function<void(const sim::wire::Bytes&)>;

    explicit BusLink(Handler handler);
    ~BusLink();
    BusLink(const BusLink&) = delete;
    BusLink& operator=(const BusLink&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const sim::wire::Bytes& message);

private:
    void read();

    Handler handler_;
    int fd_ = -1;
    int stopEvent_ = -1;
    std::thread thread_;
};

} // namespace qoma::simvendor
