// The client, node-guard and upload threads share one protocol object.
#include "ProtocolTestSupport.h"
#include "protocols/FieldbusProtocolModbusRtu.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Nexolink;
using corvane::WString;

namespace {

// Answers every read; objects of index 41 are refused with register 0x42.
class AlternatingTransport : public HardwareInterface {
public:
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }
    int32_t sendMessage(const GenericParameters& request, GenericParameters& answer) override
    {
        const std::string text(reinterpret_cast<const char*>(request.getData().data()));
        std::string reply;
        if (text.substr(2, 2) == "08")
            reply = "010800020042";
        else if (text.substr(4, 2) == "29")
            reply = "018302";
        else
            reply = "0103040000002A";
        setLastError(0, WString());
        answer.setData({reply.begin(), reply.end()});
        return 1;
    }
};

TEST(ConcurrentErrors, CodeAndTextAlwaysBelongTogether)
{
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(std::make_shared<AlternatingTransport>());
    constexpr int kRounds = 300;
    const auto worker = [&](int index) {
        for (int i = 0; i < kRounds; ++i) {
            int32_t value = 0;
            protocol.readParameter(1, 4, index, 1, value);
            (void)protocol.getLastErrorCode();
            (void)protocol.getLastErrorString();
        }
    };
    std::thread client(worker, 40);
    std::thread guard(worker, 41);
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Texts and scan range are read while the others write them.
            protocol.setScanRange(WString(i % 2 ? "1-5" : "7"));
            (void)protocol.getScanRangeIds();
            (void)protocol.getScanRange();
        }
    });
    client.join();
    guard.join();
    reader.join();
    // Whatever thread wrote last, code and text were set together.
    const auto code = protocol.getLastErrorCode();
    const auto text = protocol.getLastErrorString();
    EXPECT_TRUE((code == 0 && text.empty()) || (code == 0x42 && text.toUtf8() == "Overcurrent"));
}

}  // namespace
