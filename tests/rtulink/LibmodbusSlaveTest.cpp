// rtulink against libmodbus as the RTU slave, on two pseudo-terminals that
// socat joins.
#include "ErrorTextOf.h"
#include "fixtures/rtu/PortFolder.h"
#include "rtulink/rtulink.h"

#include "fixtures/rtu/SocatLink.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr std::uint16_t kCom = 7;
constexpr int kSlave = 17;
constexpr int kFirstRegister = 0x2800; // object 40.0
constexpr int kRegisters = 16;
constexpr std::uint32_t kIndicationTimeoutUs = 100000;
// Ample, so a loaded machine's slave thread and socat answer within it; the
// cases that wait for an answer that never comes wait it whole.
constexpr std::uint32_t kReadTotalMs = 3000;
constexpr std::uint32_t kInterCharMs = 200;
constexpr std::uint16_t kStaleDiagnostic = 0xEEEE;

using rtutest::textOf;

// A libmodbus RTU slave serving a block of holding registers from its own thread.
class LibmodbusSlave {
public:
    explicit LibmodbusSlave(const std::string& device)
    {
        ctx_ = modbus_new_rtu(device.c_str(), 38400, 'N', 8, 1);
        mapping_ = modbus_mapping_new_start_address(0, 0, 0, 0, kFirstRegister, kRegisters, 0, 0);
        if (!ctx_ || !mapping_ || modbus_set_slave(ctx_, kSlave) != 0 || modbus_connect(ctx_) != 0)
            throw std::runtime_error("libmodbus slave set-up failed");
        // A bounded wait for each request, so that the thread sees the stop.
        modbus_set_indication_timeout(ctx_, 0, kIndicationTimeoutUs);
        thread_ = std::thread([this] { serve(); });
    }
    ~LibmodbusSlave()
    {
        stop_ = true;
        thread_.join();
        modbus_close(ctx_);
        modbus_free(ctx_);
        modbus_mapping_free(mapping_);
    }
    // Only read after the exchange that wrote it has completed.
    std::uint16_t registerAt(int address) const { return mapping_->tab_registers[address - kFirstRegister]; }

private:
    void serve()
    {
        std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stop_) {
            const int length = modbus_receive(ctx_, query);
            if (length > 0) modbus_reply(ctx_, query, length, mapping_);
        }
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LibmodbusSlaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        link_ = std::make_unique<qoma::testing::SocatLink>(ports_.comPath(kCom), ports_.path() / "slave");
        slave_ = std::make_unique<LibmodbusSlave>((ports_.path() / "slave").string());
        ASSERT_EQ(mbOpen(kCom, 38400, 0), nullptr);
        ASSERT_EQ(SetTimeout(kInterCharMs, kReadTotalMs, 1000), nullptr);
    }
    void TearDown() override
    {
        mbClose();
        slave_.reset();
        link_.reset();
    }

    qoma::testing::PortFolder ports_;
    std::unique_ptr<qoma::testing::SocatLink> link_;
    std::unique_ptr<LibmodbusSlave> slave_;
};

TEST_F(LibmodbusSlaveTest, WriteThenReadBackWithHighWordFirst)
{
    const std::uint32_t words[3] = {0x12345678, 0xFFFFFFFF, 0x00000001};
    std::uint16_t diagnostic = 0xFFFF;
    ASSERT_EQ(mbWriteObj(kSlave, kFirstRegister + 2, 6, words, &diagnostic), nullptr);
    EXPECT_EQ(diagnostic, 0);
    EXPECT_EQ(slave_->registerAt(kFirstRegister + 2), 0x1234);
    EXPECT_EQ(slave_->registerAt(kFirstRegister + 3), 0x5678);
    EXPECT_EQ(slave_->registerAt(kFirstRegister + 7), 0x0001);
    std::uint32_t read[3] = {};
    ASSERT_EQ(mbReadObj(kSlave, kFirstRegister + 2, 6, read, &diagnostic), nullptr);
    EXPECT_EQ(read[0], words[0]);
    EXPECT_EQ(read[1], words[1]);
    EXPECT_EQ(read[2], words[2]);
    char reply[64];
    ASSERT_EQ(mbDirect("1103280200020", reply, sizeof reply, 1) != nullptr, true); // odd text
    ASSERT_EQ(mbDirect("110328020002", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "11030412345678");
}

// libmodbus answers exception 2 for unmapped registers and drops the
// diagnostic request that follows (function 8), so that read gets nothing
// (-2). The dropped request leaves libmodbus out of step for the next frame,
// so each case starts with a fresh slave.
TEST_F(LibmodbusSlaveTest, ExceptionToReadOfUnmappedRegisters)
{
    std::uint32_t word = 0x5A5A5A5A;
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(textOf(mbReadObj(kSlave, 0x1000, 2, &word, &diagnostic)),
              "ERRDLL:Error while reading diagnostic register.  65534");
    // No diagnostic value came: the caller's stays, and so do its words.
    EXPECT_EQ(diagnostic, kStaleDiagnostic);
    EXPECT_EQ(word, 0x5A5A5A5Au);
}

TEST_F(LibmodbusSlaveTest, ExceptionToWriteOfUnmappedRegisters)
{
    const std::uint32_t word = 1;
    std::uint16_t diagnostic = kStaleDiagnostic;
    EXPECT_EQ(textOf(mbWriteObj(kSlave, 0x1000, 2, &word, &diagnostic)),
              "ERRDLL:Error while reading diagnostic register.  65534");
    EXPECT_EQ(diagnostic, kStaleDiagnostic);
}

TEST_F(LibmodbusSlaveTest, DirectReturnsTheExceptionReply)
{
    char reply[64];
    EXPECT_EQ(mbDirect("110310000002", reply, sizeof reply, 1), nullptr);
    EXPECT_STREQ(reply, "118302");
}

TEST_F(LibmodbusSlaveTest, OtherAddressGetsNoResponse)
{
    ASSERT_EQ(SetTimeout(20, 100, 1000), nullptr);
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(textOf(mbReadObj(kSlave + 1, kFirstRegister, 2, &word, &diagnostic)), "ERRDLL:got no response   65535");
}

} // namespace
