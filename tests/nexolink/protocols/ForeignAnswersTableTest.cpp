// One table of answers that are not the answer, run against every protocol of
// the component with the rows its frames can carry: another node or unit,
// another object, another function or transaction, too short, a refusal with
// code 0, and the late answer of the request before. Each access fails: it
// never reads as a value or a write done.
//
// What a frame cannot carry is held where it can be told apart: a Modbus
// answer names no register, so a late Modbus answer is kept from the next
// request by its transport (rtulink's port, the Ethernet transport's new
// connection after a time-out); a DeviceNet answer is fetched by its
// request's handle and names neither node nor object (the master transport's
// tests); a CAN answer's node is its identifier, which the CAN transports
// match.
#include "ProtocolTestSupport.h"
#include "fixtures/FakeTransport.h"
#include "hardware/devicenet/DeviceNetKeys.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Nexolink;
using qoma::testing::FakeTransport;
using Bytes = std::vector<uint8_t>;

namespace {

enum class Link { ModbusRtu, ModbusTcp, DeviceNet, CanOpen, Tarvelin };
enum class Kind { AnotherNode, AnotherObject, AnotherFunction, TooShort, RefusalWithCodeZero, Late };

// The object asked (a), and the one asked before it whose answer comes late (b).
struct Objects {
    int32_t node, aIndex, aSub, bIndex, bSub;
};

Objects objectsOf(Link link)
{
    switch (link) {
        case Link::ModbusRtu:
        case Link::ModbusTcp:
            return {1, 40, 1, 40, 2};
        case Link::DeviceNet:
        case Link::CanOpen:
            return {5, 1, 1, 1, 2};
        case Link::Tarvelin:
            return {1, 0x12AB, 0x1C, 0x12AB, 0x1D};
    }
    return {};
}

std::unique_ptr<FieldbusProtocol> protocolOf(Link link)
{
    switch (link) {
        case Link::ModbusRtu:
            return std::make_unique<FieldbusProtocolModbusRtu>(0);
        case Link::ModbusTcp:
            return std::make_unique<FieldbusProtocolModbusTcp>(0);
        case Link::DeviceNet:
            return std::make_unique<FieldbusProtocolDeviceNet>(0);
        case Link::CanOpen:
            return std::make_unique<FieldbusProtocolCanOpenUvo>(0);
        case Link::Tarvelin:
            return std::make_unique<FieldbusProtocolTarvelin>(0);
    }
    return nullptr;
}

using Step = FakeTransport::Step;

// A serial Modbus answer: the text as the serial library hands it over.
Step rtu(const std::string& text)
{
    return {true, 0, Bytes(text.begin(), text.end())};
}

// A Modbus TCP answer: the header (transaction, protocol 0, length) and the frame.
Step tcp(const std::string& text, uint16_t transaction = 0)
{
    const Bytes frame = FieldbusProtocol::asciiToBin(text);
    Bytes answer{static_cast<uint8_t>(transaction >> 8), static_cast<uint8_t>(transaction), 0, 0,
                 static_cast<uint8_t>(frame.size() >> 8), static_cast<uint8_t>(frame.size())};
    answer.insert(answer.end(), frame.begin(), frame.end());
    return {true, 0, answer};
}

Step bytes(Bytes data)
{
    return {true, 0, std::move(data)};
}

// An SDO answer to the drive object 1.subindex (wire index 0x3001).
Step sdo(uint8_t command, int32_t wireIndex, uint8_t subindex, uint32_t value = 0x11223344)
{
    return bytes({command, static_cast<uint8_t>(wireIndex), static_cast<uint8_t>(wireIndex >> 8), subindex,
                  static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 24)});
}
constexpr uint8_t kUploaded4 = 0x43;
constexpr uint8_t kUploaded2 = 0x4B;
constexpr uint8_t kDownloaded = 0x60;
constexpr uint8_t kAbort = 0x80;

// A DeviceNet request the drive answered with a general error.
Step deviceNetError(int32_t generalError)
{
    return {false, 0, {}, std::make_pair(DeviceNetKeys::kGeneralError, generalError)};
}

struct Row {
    const char* name;
    Link link;
    Kind kind;
    bool write; // else a read
    std::vector<Step> steps;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const Row kRows[] = {
    {"RtuReadFromAnotherUnit", Link::ModbusRtu, Kind::AnotherNode, false, {rtu("0203041234ABCD")}},
    {"RtuReadAnsweredByAnotherFunction", Link::ModbusRtu, Kind::AnotherFunction, false, {rtu("0104041234ABCD")}},
    {"RtuReadTooShort", Link::ModbusRtu, Kind::TooShort, false, {rtu("0103041234")}},
    {"RtuReadRefusedWithCodeZero", Link::ModbusRtu, Kind::RefusalWithCodeZero, false,
     {rtu("018300"), rtu("010800020000")}},
    {"RtuWriteFromAnotherUnit", Link::ModbusRtu, Kind::AnotherNode, true, {rtu("021028020002")}},
    {"RtuWriteEchoOfAnotherRegister", Link::ModbusRtu, Kind::AnotherObject, true, {rtu("011028040002")}},
    {"RtuWriteRefusedWithCodeZero", Link::ModbusRtu, Kind::RefusalWithCodeZero, true,
     {rtu("019000"), rtu("010800020000")}},

    {"TcpReadFromAnotherUnit", Link::ModbusTcp, Kind::AnotherNode, false, {tcp("0203041234ABCD")}},
    {"TcpReadOfAnotherTransaction", Link::ModbusTcp, Kind::AnotherFunction, false, {tcp("0103041234ABCD", 1)}},
    {"TcpReadAnsweredByAnotherFunction", Link::ModbusTcp, Kind::AnotherFunction, false, {tcp("0104041234ABCD")}},
    {"TcpReadTooShort", Link::ModbusTcp, Kind::TooShort, false, {tcp("0103041234")}},
    {"TcpReadRefusedWithCodeZero", Link::ModbusTcp, Kind::RefusalWithCodeZero, false,
     {tcp("018300"), tcp("010800020000")}},
    {"TcpWriteEchoOfAnotherRegister", Link::ModbusTcp, Kind::AnotherObject, true, {tcp("011028040002")}},
    {"TcpWriteRefusedWithCodeZero", Link::ModbusTcp, Kind::RefusalWithCodeZero, true,
     {tcp("019000"), tcp("010800020000")}},

    {"DeviceNetReadTooShort", Link::DeviceNet, Kind::TooShort, false, {bytes({0x34, 0x12})}},
    {"DeviceNetReadRefusedWithCodeZero", Link::DeviceNet, Kind::RefusalWithCodeZero, false, {deviceNetError(0)}},
    {"DeviceNetWriteRefusedWithCodeZero", Link::DeviceNet, Kind::RefusalWithCodeZero, true, {deviceNetError(0)}},

    {"CanOpenReadOfAnotherIndex", Link::CanOpen, Kind::AnotherObject, false, {sdo(kUploaded4, 0x3002, 1)}},
    {"CanOpenReadOfAnotherSubindex", Link::CanOpen, Kind::AnotherObject, false, {sdo(kUploaded4, 0x3001, 2)}},
    {"CanOpenReadAnsweredByADownloadResponse", Link::CanOpen, Kind::AnotherFunction, false,
     {sdo(kDownloaded, 0x3001, 1)}},
    {"CanOpenReadTooShort", Link::CanOpen, Kind::TooShort, false, {bytes({kUploaded4, 0x01, 0x30, 0x01, 0x11, 0x22})}},
    {"CanOpenReadAbortedWithCodeZero", Link::CanOpen, Kind::RefusalWithCodeZero, false, {sdo(kAbort, 0x3001, 1, 0)}},
    {"CanOpenReadGetsTheLateAnswerBeforeIt", Link::CanOpen, Kind::Late, false, {sdo(kUploaded4, 0x3001, 2)}},
    {"CanOpenWriteConfirmedForAnotherSubindex", Link::CanOpen, Kind::AnotherObject, true,
     {sdo(kUploaded2, 0x3001, 1, 3), sdo(kDownloaded, 0x3001, 2)}},
    {"CanOpenWriteAbortedWithCodeZero", Link::CanOpen, Kind::RefusalWithCodeZero, true,
     {sdo(kUploaded2, 0x3001, 1, 3), sdo(kAbort, 0x3001, 1, 0)}},

    {"TarvelinReadOfAnotherIndex", Link::Tarvelin, Kind::AnotherObject, false, {rtu("0A1C12AC0000001F\r")}},
    {"TarvelinReadOfAnotherSubindex", Link::Tarvelin, Kind::AnotherObject, false, {rtu("0A1D12AB0000001F\r")}},
    {"TarvelinReadAnsweredByAWriteEcho", Link::Tarvelin, Kind::AnotherFunction, false, {rtu("091C12AB0000001F\r")}},
    {"TarvelinReadTooShort", Link::Tarvelin, Kind::TooShort, false, {rtu("0A1C12AB0000\r")}},
    {"TarvelinReadRefusedWithReasonZero", Link::Tarvelin, Kind::RefusalWithCodeZero, false,
     {rtu("0F1C12AB00000000\r")}},
    {"TarvelinReadGetsTheLateAnswerBeforeIt", Link::Tarvelin, Kind::Late, false, {rtu("0A1D12AB0000001F\r")}},
    {"TarvelinWriteEchoOfAnotherSubindex", Link::Tarvelin, Kind::AnotherObject, true, {rtu("091D12AB00000005\r")}},
    {"TarvelinWriteRefusedWithReasonZero", Link::Tarvelin, Kind::RefusalWithCodeZero, true,
     {rtu("0F1C12AB00000000\r")}},
};

class ForeignAnswers : public testing::TestWithParam<Row> {};

TEST_P(ForeignAnswers, FailTheAccess)
{
    const Row& row = GetParam();
    const Objects at = objectsOf(row.link);
    auto transport = std::make_shared<FakeTransport>();
    const auto protocol = protocolOf(row.link);
    protocol->setHardwareInterface(transport);
    int32_t value = 77;
    if (row.kind == Kind::Late) {
        // The request before gave up waiting; its answer comes now.
        transport->silence();
        ASSERT_NE(protocol->readParameter(at.node, 4, at.bIndex, at.bSub, value), 1);
    }
    for (const auto& step : row.steps) transport->steps.push_back(step);
    const int32_t result = row.write ? protocol->writeParameter(at.node, 4, at.aIndex, at.aSub, 5)
                                     : protocol->readParameter(at.node, 4, at.aIndex, at.aSub, value);
    // Every protocol tells a failed access by its result or its code.
    EXPECT_FALSE(result == 1 && protocol->getLastErrorCode() == 0)
        << "result " << result << ", code " << protocol->getLastErrorCode();
    // A refusal may leave its code where the value goes; nothing else may.
    if (row.kind != Kind::RefusalWithCodeZero) {
        EXPECT_EQ(value, 77);
    }
    EXPECT_TRUE(transport->steps.empty()) << "every scripted answer was asked for";
}

INSTANTIATE_TEST_SUITE_P(EveryLink, ForeignAnswers, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// The other side of each link's rows: its own answer is taken.
TEST(ForeignAnswersTable, EachLinksOwnAnswerIsTaken)
{
    const struct {
        Link link;
        std::vector<Step> steps;
    } own[] = {
        {Link::ModbusRtu, {rtu("0103041234ABCD")}},
        {Link::ModbusTcp, {tcp("0103041234ABCD")}},
        {Link::DeviceNet, {bytes({0xCD, 0xAB, 0x34, 0x12})}},
        {Link::CanOpen, {sdo(kUploaded4, 0x3001, 1, 0x1234ABCD)}},
        {Link::Tarvelin, {rtu("0A1C12AB1234ABCD\r")}},
    };
    for (const auto& [link, steps] : own) {
        const Objects at = objectsOf(link);
        auto transport = std::make_shared<FakeTransport>();
        const auto protocol = protocolOf(link);
        protocol->setHardwareInterface(transport);
        for (const auto& step : steps) transport->steps.push_back(step);
        int32_t value = 77;
        EXPECT_EQ(protocol->readParameter(at.node, 4, at.aIndex, at.aSub, value), 1);
        EXPECT_EQ(protocol->getLastErrorCode(), 0);
        EXPECT_EQ(value, 0x1234ABCD);
    }
}

} // namespace
