// The client, node-guard and upload threads share one protocol object: each
// caller reads back the code and text of its own request, never those of
// another thread's request that failed in between.
#include "ProtocolTestSupport.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Nexolink;
using corvane::WString;

namespace {

constexpr int32_t kTimeout = 0x1205;
constexpr int32_t kReceiveFailed = 0x1206;
constexpr const char* kTimeoutText = "The drive did not answer in time.";
constexpr const char* kReceiveFailedText = "The connection to the drive was closed or failed while receiving.";

// Fails every request with an error of its own: objects of index 40
// (registers 0x28xx) time out, all others fail while receiving. It counts
// exchanges without a lock of its own, as the protocol hands it one exchange
// at a time. Having made its failure it gives a second exchange, should one
// be let in meanwhile, a bounded chance to fail over it before the first is
// kept as the transport's last error.
class FailingTransport : public HardwareInterface {
public:
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }
    TransportResult transfer(const GenericParameters& request, GenericParameters&) override
    {
        ++exchanges;
        const std::string text(reinterpret_cast<const char*>(request.getData().data()));
        const TransportResult result = text.substr(4, 2) == "28"
                                           ? TransportResult::failed(kTimeout, WString("line A timed out"))
                                           : TransportResult::failed(kReceiveFailed, WString("line B broke"));
        inside.fetch_add(1);
        for (int i = 0; i < kPatience && inside.load() < 2; ++i) std::this_thread::yield();
        inside.fetch_sub(1);
        return result;
    }
    static constexpr int kPatience = 100;
    int exchanges = 0;
    std::atomic<int> inside{0};
};

TEST(ConcurrentErrors, EachCallerGetsTheCodeAndTextOfItsOwnRequest)
{
    FieldbusProtocolModbusRtu protocol(0);
    const auto transport = std::make_shared<FailingTransport>();
    protocol.setHardwareInterface(transport);
    constexpr int kRounds = 2000;
    struct Tally {
        int own = 0;
        int foreign = 0;
    };
    const auto worker = [&](int32_t index, int32_t code, const std::string& text, Tally& tally) {
        for (int i = 0; i < kRounds; ++i) {
            int32_t value = 0x5555;
            const int32_t result = protocol.readParameter(1, 4, index, 1, value);
            const int32_t readCode = protocol.getLastErrorCode();
            const std::string readText = protocol.getLastErrorString().toUtf8();
            const bool own = result == 0 && value == 0x5555 && readCode == code && readText == text;
            ++(own ? tally.own : tally.foreign);
        }
    };
    Tally client;
    Tally guard;
    std::thread clientThread(worker, 40, kTimeout, kTimeoutText, std::ref(client));
    std::thread guardThread(worker, 41, kReceiveFailed, kReceiveFailedText, std::ref(guard));
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The scan range is set and read while the others fail.
            protocol.setScanRange(WString(i % 2 ? "1-5" : "7"));
            const auto ids = protocol.getScanRangeIds();
            EXPECT_TRUE(ids == std::set<int32_t>({1, 2, 3, 4, 5}) || ids == std::set<int32_t>({7}));
        }
    });
    clientThread.join();
    guardThread.join();
    reader.join();
    EXPECT_EQ(client.own, kRounds);
    EXPECT_EQ(client.foreign, 0);
    EXPECT_EQ(guard.own, kRounds);
    EXPECT_EQ(guard.foreign, 0);
    EXPECT_EQ(transport->exchanges, 2 * kRounds);
    // A thread that made no request reads the last one's, code and text together.
    const auto code = protocol.getLastErrorCode();
    const auto text = protocol.getLastErrorString().toUtf8();
    EXPECT_TRUE((code == kTimeout && text == kTimeoutText) || (code == kReceiveFailed && text == kReceiveFailedText))
        << code << " " << text;
}

TEST(ConcurrentErrors, AThreadKeepsItsOwnErrorWhenAnotherThreadsRequestFollows)
{
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(std::make_shared<FailingTransport>());
    int32_t value = 0;
    ASSERT_EQ(protocol.readParameter(1, 4, 40, 1, value), 0);
    // Another thread's refused request (out of range, nothing sent) comes after.
    std::thread other([&] { EXPECT_EQ(protocol.readParameter(1, 4, 300, 1, value), 0); });
    other.join();
    EXPECT_EQ(protocol.getLastErrorCode(), kTimeout);
    EXPECT_EQ(protocol.getLastErrorString().toUtf8(), kTimeoutText);
}

} // namespace
