// The Modbus RS485 transport over librtulink.so, loaded from the program
// folder, against the simulated drive on a pseudo-terminal.
#include "environment/ComponentFolders.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "hardware/serial/SerialKeys.h"
#include "qoma/loader/Module.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "rtulink/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Nexolink;
using corvane::WString;

namespace {

// The COM number that most tests open. SetUp links it to the simulated drive's pseudo-terminal.
constexpr int kCom = 5;

// Puts a simulated drive behind two COM names and remembers the transport a test has opened, so
// that TearDown can close it even after a failed ASSERT.
class ModbusRs485Dll : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any transport is built, because the folder set here is where the library is
        // loaded from.
        setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
        rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive_, qoma::sim::RtuSettings{});
        ports_.link(kCom, rtu_->devicePath());
        // A second name for the same device. The listing test needs a number with two digits to
        // tell character order from numeric order.
        ports_.link(12, rtu_->devicePath());
    }
    void TearDown() override
    {
        if (opened_) opened_->closeInterface();
    }
    // The listed interface of a COM number, opened with the line format.
    std::shared_ptr<HardwareInterface> open(int com, const char* parity, const char* stopBits)
    {
        HardwareInterfaceModbusRs485Dll prototype;
        std::vector<std::shared_ptr<HardwareInterface>> list;
        prototype.getAvailableInterfaces(list);
        // The machine may list ports of its own, so the entry is found by its COM number and not
        // by its position.
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const auto& i) { return i->getUniqueId() == com; });
        if (found == list.end()) return nullptr;
        // Line format and baud rate are handed over before the open, which sets up the port with
        // them.
        GenericParameters settings;
        settings.setString(SerialKeys::kParity, WString(parity));
        settings.setString(SerialKeys::kDataBits, WString("8"));
        settings.setString(SerialKeys::kStopBits, WString(stopBits));
        (*found)->setParameters(settings);
        (*found)->setBaudrate(38400);
        // A failed open gives null and leaves opened_ empty, so TearDown closes nothing. Callers
        // check for null before they use the result.
        if ((*found)->openInterface() != 1) return nullptr;
        opened_ = *found;
        return opened_;
    }

    // Members are destroyed in reverse order: the transport first, then the front end, then the
    // drive it was built on, and the port links last.
    qoma::testing::PortFolder ports_;
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
    std::shared_ptr<HardwareInterface> opened_;
};

TEST_F(ModbusRs485Dll, LineModeFromTheSettings)
{
    // Even parity gives 4, odd gives 6, and two stop bits add 1, so E with 2 is 5. An unknown
    // parity counts as none and an unknown stop bit count as one: X,1 gives 0 and E,3 gives 4.
    const std::tuple<const char*, const char*, uint16_t> cases[] = {
        {"N", "1", 0}, {"E", "1", 4}, {"O", "1", 6}, {"E", "2", 5}, {"N", "2", 1}, {"X", "1", 0}, {"E", "3", 4},
    };
    // One transport serves all the rows, so each setParameters has to replace what the row before
    // it left.
    HardwareInterfaceModbusRs485Dll transport;
    for (const auto& [parity, stopBits, mode] : cases) {
        GenericParameters settings;
        settings.setString(SerialKeys::kParity, WString(parity));
        settings.setString(SerialKeys::kStopBits, WString(stopBits));
        transport.setParameters(settings);
        EXPECT_EQ(transport.lineMode(), mode) << parity << "," << stopBits;
    }
}

TEST_F(ModbusRs485Dll, ListsPortsByNameWithTheirNumbers)
{
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    EXPECT_EQ(prototype.getAvailableInterfaces(list), 0);
    std::vector<std::string> names;
    for (const auto& entry : list) {
        names.push_back(entry->getName().toUtf8());
        EXPECT_EQ(entry->getName().toUtf8(), "COM" + std::to_string(entry->getUniqueId()));
        EXPECT_EQ(entry->getNameToOpen().toUtf8(), entry->getName().toUtf8());
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Gives the position of a name, or the size of the list if the name is missing. The two
    // ASSERTs therefore rule out missing names before positions are compared.
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("COM12"), static_cast<long>(names.size()));
    ASSERT_LT(at("COM5"), static_cast<long>(names.size()));
    EXPECT_LT(at("COM12"), at("COM5")); // ordered by characters
}

TEST_F(ModbusRs485Dll, ExchangeAndTimeoutsAfterOpen)
{
    auto transport = open(kCom, "E", "1");
    ASSERT_NE(transport, nullptr);
    // The same library instance the transport loaded.
    auto library = qoma::loader::Module::load(QOMA_PROGRAM_DIR "/librtulink.so");
    ASSERT_NE(library, nullptr);
    // The cast is not checked by anything, so this signature has to match the exported function
    // exactly.
    auto getTimeout =
        reinterpret_cast<const char* (*)(uint32_t*, uint32_t*, uint32_t*)>(library->symbol("_GetTimeout@12"));
    uint32_t interval = 0, readTotal = 0, writeTotal = 0;
    getTimeout(&interval, &readTotal, &writeTotal);
    EXPECT_EQ(readTotal, HardwareInterfaceModbusRs485Dll::kReadTotalTimeoutMs);
    EXPECT_EQ(writeTotal, HardwareInterfaceModbusRs485Dll::kWriteTotalTimeoutMs);

    // The request below asks slave 01 with function 03 for two registers from 0x2802; the high
    // byte 0x28 is the 40 defined here. The reply 01 03 04 12345678 carries four data bytes.
    drive_.define(40, 1, {0x12345678, 4, qoma::sim::Access::ReadWrite});
    GenericParameters request, answer;
    const std::string text = "010328020002";
    std::vector<uint8_t> data(text.begin(), text.end());
    // The request is handed over as text with its terminating zero, which the string's iterators
    // do not include.
    data.push_back(0);
    request.setData(data);
    ASSERT_EQ(transport->sendMessage(request, answer), 1);
    // The answer has the size of the whole buffer however short the reply is. The 14 digits end at
    // a zero, so they are compared as a C string.
    ASSERT_EQ(answer.getData().size(), HardwareInterfaceModbusRs485Dll::kAnswerBufferBytes);
    EXPECT_STREQ(reinterpret_cast<const char*>(answer.getData().data()), "01030412345678");
    EXPECT_EQ(transport->getLastErrorCode(), 0);
}

TEST_F(ModbusRs485Dll, FailedExchangeKeepsTheLibraryTextAndItsNumber)
{
    auto transport = open(kCom, "N", "1");
    ASSERT_NE(transport, nullptr);
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    GenericParameters request, answer;
    const char text[] = "010301140002";
    // sizeof counts the terminating zero, so nothing has to be appended here.
    request.setData({text, text + sizeof text});
    EXPECT_EQ(transport->sendMessage(request, answer), 0);
    // The number is the one at the end of the library's text, which is why the checks below find
    // the same 65535 there.
    EXPECT_EQ(transport->getLastErrorCode(), 65535);
    const auto message = transport->getLastErrorString().toUtf8();
    EXPECT_EQ(message.substr(0, 7), "ERRDLL:");
    EXPECT_EQ(message.substr(message.size() - 6), " 65535");
    // A failed exchange leaves the bag empty and does not hand up an unused buffer.
    EXPECT_TRUE(answer.getData().empty());
}

// The answer buffer holds 116 digits: a reply of 58 bytes (without CRC)
// fills it, with no zero behind its digits, and comes up whole; one byte more
// does not fit and fails with the library's text.
TEST_F(ModbusRs485Dll, AReplyThatFillsTheAnswerBufferComesUpWhole)
{
    auto transport = open(kCom, "N", "1");
    ASSERT_NE(transport, nullptr);
    const auto exchange = [&](const std::string& text, GenericParameters& answer) {
        GenericParameters request;
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        request.setData(data);
        return transport->sendMessage(request, answer);
    };
    // Upload blocks of 49 and 50 bytes behind a head of 9.
    for (const std::size_t block : {std::size_t{49}, std::size_t{50}}) {
        SCOPED_TRACE(block);
        drive_.setRecorderBlockBytes(block);
        drive_.setRecorderData(std::vector<uint8_t>(block, 0xAB));
        GenericParameters begun;
        // The upload has to be begun anew in each round before the second request can fetch a
        // block. The answer to this step is not looked at.
        ASSERT_EQ(exchange("015A0000335152322E00000020", begun), 1);
        GenericParameters answer;
        const int32_t result = exchange("015A00003401000001", answer);
        if (block == 49) {
            ASSERT_EQ(result, 1);
            const auto& digits = answer.getData();
            // The head is 18 digits for 9 bytes, and its last two bytes, 0031, are the block
            // length 49. With 98 digits of data this makes 116.
            std::string expected = "015A0000FE00010031";
            for (std::size_t i = 0; i < block; ++i) expected += "AB";
            ASSERT_EQ(expected.size(), HardwareInterfaceModbusRs485Dll::kAnswerBufferBytes);
            // Built from the iterators and not from the pointer: with the buffer full there is no
            // zero to stop at.
            EXPECT_EQ(std::string(digits.begin(), digits.end()), expected);
        } else {
            // A block of 50 makes 59 bytes, or 118 digits, which is two more than the buffer
            // holds.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(transport->getLastErrorString().toUtf8(), "ERRDLL:response buffer to small");
        }
    }
}

TEST_F(ModbusRs485Dll, OpenFailsForAPortWithoutDevice)
{
    HardwareInterfaceModbusRs485Dll transport; // unique id 0: no COM port
    transport.setBaudrate(19200);
    EXPECT_EQ(transport.openInterface(), 0);
}

// The number the library's failure texts end in, as the transport hands it up.
struct NumberedText {
    // Also becomes the name of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* text;
    int32_t number;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// NumberedText. Failures then show the row's name and not its raw bytes.
void PrintTo(const NumberedText& row, std::ostream* out)
{
    *out << row.name;
}

class LibraryTextNumber : public testing::TestWithParam<NumberedText> {};

TEST_P(LibraryTextNumber, IsTheNumberBehindTheLastBlank)
{
    // Calls the parser directly, so these cases need neither a port nor a drive.
    EXPECT_EQ(rtulink::errorNumberOf(GetParam().text), GetParam().number);
}

// Only digits that directly follow the last blank count. In "refused EXCEPTIONCODE:2" a word
// follows that blank, so the result is 0 in spite of the final 2. A null text gives 0 as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, LibraryTextNumber,
    testing::Values(NumberedText{"Numbered", "ERRDLL:got no response  65535", 65535},
                    NumberedText{"OpenFailedWithErrno", "ERRDLL:Error while opening serial interface.  2", 2},
                    NumberedText{"WithoutNumber", "ERRDLL:COM-Port not opened", 0},
                    NumberedText{"ExceptionCodeIsNoTrailingNumber", "ERRDLL:refused EXCEPTIONCODE:2", 0},
                    NumberedText{"NoText", nullptr, 0}),
    [](const testing::TestParamInfo<NumberedText>& info) { return std::string(info.param.name); });

} // namespace
