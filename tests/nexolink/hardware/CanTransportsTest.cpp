// What both CAN transports promise alike, over their stand-in libraries and
// the simulated drive: an answer identifier of 0 is waited for like any
// other, and stale frames beyond what one drain takes fail the exchange
// before anything is sent.
#include "CanStandInHooks.h"
#include "TransportTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Nexolink;
using Bytes = std::vector<uint8_t>;

namespace {

// Drive node 127: requests on 0x67F, answers from 0x5FF.
const Bytes kRead1Point1{0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0};
const Bytes kDriveAnswer{0x43, 0x01, 0x30, 0x01, 0x01, 0x53, 0, 0};

template <typename Hooks>
class CanTransports : public transporttest::CanTransportFixture<typename Hooks::Transport, Hooks> {
protected:
    void inject(uint32_t id, const Bytes& data)
    {
        Hooks::inject(this->hooks, id, static_cast<uint8_t>(data.size()), data);
    }
    bool sent() { return this->callLog().find(Hooks::kSendCall) != std::string::npos; }
};

using Transports = testing::Types<transporttest::CanApi2Hooks, transporttest::VcinplHooks>;

class TransportNames {
public:
    template <typename Hooks>
    static std::string GetName(int)
    {
        return std::is_same_v<Hooks, transporttest::CanApi2Hooks> ? "Peak" : "Ixxat";
    }
};

TYPED_TEST_SUITE(CanTransports, Transports, TransportNames);

TYPED_TEST(CanTransports, AnAnswerIdentifierOfZeroPassesOverFramesOfOtherIdentifiers)
{
    auto can = this->adapter(125);
    ASSERT_EQ(can->openInterface(), 1);
    // The drive takes the request but keeps silent; once it has it, a frame of
    // the drive's own identifier comes first, then the one of identifier 0.
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    this->bus.drive.setFaults(faults);
    this->bus.drive.clearAccessLog();
    const Bytes fromZero{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    std::thread bus([&] {
        this->bus.drive.waitForLog([](const auto& log) { return !log.empty(); }, transporttest::kAnswerWait);
        this->inject(0x5FF, kDriveAnswer);
        this->inject(0x000, fromZero);
    });
    GenericParameters answer;
    const int32_t result = can->sendMessage(this->request(0x67F, kRead1Point1, 0), answer);
    bus.join();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(answer.getData(), fromZero);
}

TYPED_TEST(CanTransports, StaleFramesBeyondOneDrainFailTheExchangeUnsent)
{
    constexpr int kLimit = 3;
    auto can = this->adapter(125);
    can->setStaleFrameLimit(kLimit);
    ASSERT_EQ(can->openInterface(), 1);
    // As many as one drain takes: passed over, the request goes out.
    for (int i = 0; i < kLimit; ++i) this->inject(0x5FF, {0x43, 0x02, 0x30, 0x01, static_cast<uint8_t>(i), 0, 0, 0});
    this->callLog();
    GenericParameters answer;
    ASSERT_EQ(can->sendMessage(this->request(0x67F, kRead1Point1, 0x5FF), answer), 1);
    EXPECT_EQ(answer.getData(), kDriveAnswer);
    EXPECT_TRUE(this->sent());

    // One more: nothing is sent.
    for (int i = 0; i <= kLimit; ++i) this->inject(0x5FF, {0x43, 0x02, 0x30, 0x01, static_cast<uint8_t>(i), 0, 0, 0});
    GenericParameters none;
    EXPECT_EQ(can->sendMessage(this->request(0x67F, kRead1Point1, 0x5FF), none), 0);
    EXPECT_TRUE(none.getData().empty());
    EXPECT_FALSE(this->sent());

    // The drain took them all: the next exchange goes through.
    GenericParameters again;
    ASSERT_EQ(can->sendMessage(this->request(0x67F, kRead1Point1, 0x5FF), again), 1);
    EXPECT_EQ(again.getData(), kDriveAnswer);
}

} // namespace
