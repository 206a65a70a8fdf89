// The flash target as the Modbus RTU and DeviceNet responders serve it: a
// download in order is kept byte for byte, anything out of order is refused
// and changes nothing, and each fault switch does what it says.
#include "qoma/sim/DeviceNetResponder.h"
#include "fixtures/RowNames.h"
#include "qoma/sim/ModbusResponder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qoma::sim;
using Bytes = std::vector<std::uint8_t>;
using Phase = FlashTarget::Phase;

constexpr std::uint16_t kTestModeRegister = 278;
constexpr std::uint16_t kRequestRegister = 308;
constexpr std::uint16_t kActionRegister = 1050;
constexpr std::uint16_t kDataRegister = 1052;

Bytes be32(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// Function-16 and function-3 requests as the Modbus master sends them.
class RtuDownload {
public:
    explicit RtuDownload(DriveCore& drive) : responder_(drive) {}

    Bytes write(std::uint16_t reg, Bytes data)
    {
        while (data.size() < 4) data.push_back(0);
        const auto count = static_cast<std::uint16_t>(data.size() / 2);
        Bytes request{1,
                      0x10,
                      std::uint8_t(reg >> 8),
                      std::uint8_t(reg),
                      std::uint8_t(count >> 8),
                      std::uint8_t(count),
                      std::uint8_t(data.size())};
        request.insert(request.end(), data.begin(), data.end());
        return responder_.answer(request);
    }
    bool ok(const Bytes& answer) { return answer.size() == 6 && answer[1] == 0x10; }
    bool action(std::uint32_t n) { return ok(write(kActionRegister, be32(n))); }
    bool info(std::uint32_t words, std::uint32_t address)
    {
        Bytes data = be32(words);
        const Bytes a = be32(address);
        data.insert(data.end(), a.begin(), a.end());
        return ok(write(kDataRegister, data));
    }
    Bytes readState()
    {
        return responder_.answer({1, 0x03, std::uint8_t(kDataRegister >> 8), std::uint8_t(kDataRegister), 0, 2});
    }
    // The sections not yet erased, or nothing when the query failed.
    std::optional<std::uint16_t> eraseState()
    {
        if (!action(5)) return std::nullopt;
        const auto answer = readState();
        if (answer.size() != 7 || answer[1] != 0x03) return std::nullopt;
        return static_cast<std::uint16_t>(answer[5] << 8 | answer[6]);
    }
    bool enter()
    {
        return ok(write(kTestModeRegister, be32(FlashTarget::kTestWord))) &&
               ok(write(kRequestRegister, be32(FlashTarget::kFlashRequestCode)));
    }
    bool chunk(std::uint32_t addressAction, std::uint32_t address, const Bytes& bytes)
    {
        return action(addressAction) && info(static_cast<std::uint32_t>((bytes.size() + 1) / 2), address) &&
               action(addressAction + 1) && ok(write(kDataRegister, bytes));
    }
    bool eraseAll()
    {
        if (!action(4) || !ok(write(kDataRegister, be32(FlashTarget::kSectionMask)))) return false;
        for (int poll = 0; poll < 100; ++poll) {
            const auto state = eraseState();
            if (!state) return false;
            if (*state == 0) return true;
        }
        return false;
    }
    bool whole(const Bytes& api, const Bytes& firmware)
    {
        return enter() && chunk(1, 0x100, api) && action(3) && eraseAll() && chunk(6, 0x2000, firmware) &&
               chunk(6, 0x3F7FF4, {0xAB, 0xCD}) && action(8);
    }

private:
    ModbusResponder responder_;
};

FlashTarget::Image imageAt(std::uint32_t wordAddress, const Bytes& bytes)
{
    FlashTarget::Image image;
    for (std::size_t i = 0; i < bytes.size(); ++i) image[wordAddress * 2 + static_cast<std::uint32_t>(i)] = bytes[i];
    return image;
}

class FlashTargetTest : public testing::Test {
protected:
    FlashTargetTest() { drive_.setFlashEraseTimePerSection(std::chrono::milliseconds(0)); }
    void setFlashFaults(const FlashFaults& flash)
    {
        FaultSwitches faults;
        faults.flash = flash;
        drive_.setFaults(faults);
    }
    DriveCore drive_;
    RtuDownload rtu_{drive_};
    const Bytes api_{1, 2, 3, 4, 5, 6};
    const Bytes firmware_{0x10, 0x20, 0x30, 0x40};
};

TEST_F(FlashTargetTest, KeepsTheImagesOfADownloadInOrder)
{
    ASSERT_TRUE(rtu_.whole(api_, firmware_));
    const auto target = drive_.flashTarget();
    EXPECT_EQ(target.phase(), Phase::Finished);
    EXPECT_EQ(target.finishedDownloads(), 1u);
    EXPECT_EQ(target.apiImage(), imageAt(0x100, api_));
    auto expected = imageAt(0x2000, firmware_);
    // The last chunk of one word came padded to two registers: only its word counts.
    expected.merge(imageAt(0x3F7FF4, {0xAB, 0xCD}));
    EXPECT_EQ(target.firmwareImage(), expected);
}

struct OrderCase {
    const char* name;
    // Brings the target to where the refused request comes.
    std::function<bool(RtuDownload&)> before;
    std::function<Bytes(RtuDownload&)> refused;
};

using qoma::test::PrintTo;

class FlashTargetOrder : public FlashTargetTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(FlashTargetOrder, RefusesAndChangesNothing)
{
    ASSERT_TRUE(GetParam().before(rtu_));
    const auto phase = drive_.flashTarget().phase();
    const auto answer = GetParam().refused(rtu_);
    ASSERT_EQ(answer.size(), 3u);
    EXPECT_TRUE(answer[1] & 0x80) << "an exception answer";
    EXPECT_EQ(answer[2], FlashTarget::kRefused);
    const auto after = drive_.flashTarget();
    EXPECT_EQ(after.phase(), phase);
    EXPECT_TRUE(after.firmwareImage().empty());
}

const auto none = [](RtuDownload&) { return true; };
const auto entered = [](RtuDownload& d) { return d.enter(); };
const auto apiLoaded = [](RtuDownload& d) { return d.enter() && d.chunk(1, 0x100, {1, 2}) && d.action(3); };

INSTANTIATE_TEST_SUITE_P(
    Sequence, FlashTargetOrder,
    testing::Values(
        OrderCase{"RequestBeforeTestWord", none,
                  [](RtuDownload& d) { return d.write(kRequestRegister, be32(FlashTarget::kFlashRequestCode)); }},
        OrderCase{"WrongTestWord", none, [](RtuDownload& d) { return d.write(kTestModeRegister, be32(0x41424344)); }},
        OrderCase{"WrongRequestCode",
                  [](RtuDownload& d) { return d.ok(d.write(kTestModeRegister, be32(FlashTarget::kTestWord))); },
                  [](RtuDownload& d) { return d.write(kRequestRegister, be32(0x1234)); }},
        OrderCase{"ChunkWithoutAddressInfo", entered, [](RtuDownload& d) { return d.write(kActionRegister, be32(2)); }},
        OrderCase{"ActionWhileInfoIsDue", [](RtuDownload& d) { return d.enter() && d.action(1); },
                  [](RtuDownload& d) { return d.write(kActionRegister, be32(2)); }},
        OrderCase{"ChunkOfAnotherLength",
                  [](RtuDownload& d) { return d.enter() && d.action(1) && d.info(2, 0x100) && d.action(2); },
                  [](RtuDownload& d) {
                      return d.write(kDataRegister, {1, 2, 3, 4, 5, 6});
                  }},
        OrderCase{"JumpWithoutApi", entered, [](RtuDownload& d) { return d.write(kActionRegister, be32(3)); }},
        OrderCase{"OtherSectionMask", [](RtuDownload& d) { return apiLoaded(d) && d.action(4); },
                  [](RtuDownload& d) { return d.write(kDataRegister, be32(0x1FF)); }},
        OrderCase{"EraseStateReadWithoutQuery",
                  [](RtuDownload& d) {
                      return apiLoaded(d) && d.action(4) &&
                             d.ok(d.write(kDataRegister, be32(FlashTarget::kSectionMask)));
                  },
                  [](RtuDownload& d) { return d.readState(); }},
        OrderCase{"FinishWithoutFirmware", [](RtuDownload& d) { return apiLoaded(d) && d.eraseAll(); },
                  [](RtuDownload& d) { return d.write(kActionRegister, be32(8)); }}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(FlashTargetTest, EraseEndsAtTheChosenPollOrNever)
{
    FlashFaults flash;
    flash.eraseEndsAfterPolls = 4;
    setFlashFaults(flash);
    ASSERT_TRUE(rtu_.enter() && rtu_.chunk(1, 0x100, api_) && rtu_.action(3) && rtu_.action(4));
    ASSERT_TRUE(rtu_.ok(rtu_.write(kDataRegister, be32(FlashTarget::kSectionMask))));
    // Sections 0 and 1 erased after the first of four polls, then 5, 7, 10.
    EXPECT_EQ(rtu_.eraseState(), 0x3FCu);
    EXPECT_FALSE(rtu_.action(6)) << "no firmware before the erase ended";
    EXPECT_EQ(rtu_.eraseState(), 0x3E0u);
    EXPECT_EQ(rtu_.eraseState(), 0x380u);
    EXPECT_EQ(rtu_.eraseState(), 0u);
    EXPECT_TRUE(rtu_.action(6));

    flash = {};
    flash.eraseNeverEnds = true;
    setFlashFaults(flash);
    ASSERT_TRUE(rtu_.enter() && rtu_.chunk(1, 0x100, api_) && rtu_.action(3) && rtu_.action(4));
    ASSERT_TRUE(rtu_.ok(rtu_.write(kDataRegister, be32(FlashTarget::kSectionMask))));
    for (int poll = 0; poll < 20; ++poll) EXPECT_EQ(rtu_.eraseState(), 0x200u);
    EXPECT_FALSE(rtu_.action(6));
}

TEST_F(FlashTargetTest, FaultOnTheNthTelegramLeavesItUndone)
{
    // Telegram 3 is the first action of the API: its address/length info.
    FlashFaults flash;
    flash.exceptionOnTelegram = 3;
    setFlashFaults(flash);
    ASSERT_TRUE(rtu_.enter());
    EXPECT_EQ(rtu_.write(kActionRegister, be32(1)), (Bytes{1, 0x90, FlashTarget::kDeviceFailure}));
    EXPECT_FALSE(rtu_.info(1, 0x100)) << "the refused action was not taken";

    flash = {};
    flash.silenceOnTelegram = 2;
    setFlashFaults(flash);
    EXPECT_TRUE(rtu_.ok(rtu_.write(kTestModeRegister, be32(FlashTarget::kTestWord))));
    EXPECT_TRUE(rtu_.write(kRequestRegister, be32(FlashTarget::kFlashRequestCode)).empty());
    EXPECT_EQ(drive_.flashTarget().phase(), Phase::TestMode);

    flash = {};
    flash.wrongTestWord = true;
    setFlashFaults(flash);
    EXPECT_FALSE(rtu_.enter());
}

TEST_F(FlashTargetTest, TestWordStartsANewDownloadAfterABrokenOne)
{
    ASSERT_TRUE(rtu_.whole(api_, firmware_));
    ASSERT_TRUE(rtu_.enter() && rtu_.chunk(1, 0x100, api_) && rtu_.action(3) && rtu_.action(4));
    // Broken off while the drive waits for the section mask.
    const Bytes otherApi{9, 8};
    ASSERT_TRUE(rtu_.whole(otherApi, firmware_));
    const auto target = drive_.flashTarget();
    EXPECT_EQ(target.finishedDownloads(), 2u);
    EXPECT_EQ(target.apiImage(), imageAt(0x100, otherApi));
}

TEST_F(FlashTargetTest, DeviceNetCarriesValuesLeastSignificantFirst)
{
    DeviceNetResponder responder(drive_, 63);
    const auto set = [&](std::uint16_t classId, std::uint8_t attribute, Bytes data) {
        wire::DnRequest request;
        request.service = DeviceNetResponder::kSetAttributeSingle;
        request.classId = classId;
        request.instance = classId == 5 ? 5 : 1;
        request.attribute = attribute;
        request.data = std::move(data);
        return responder.respond(request).value_or(wire::DnAnswer{0xEE, {}}).generalStatus;
    };
    const auto action = [&](std::uint8_t n) { return set(104, 13, {n, 0}); };
    EXPECT_EQ(set(5, 9, {0, 0}), 0);
    EXPECT_EQ(drive_.expectedPacketRate(), 0u);
    EXPECT_EQ(set(101, 11, {'S', 'L', 'F', 'Q'}), 0);
    EXPECT_EQ(set(101, 26, {0xA5, 0xF1}), 0);
    // One API chunk of 4 bytes at word 0x3F7FF4: info and data as DeviceNet carries them.
    EXPECT_EQ(action(1), 0);
    EXPECT_EQ(set(104, 14, {0x02, 0, 0, 0, 0xF4, 0x7F, 0x3F, 0x00}), 0);
    EXPECT_EQ(action(2), 0);
    EXPECT_EQ(set(104, 14, {0x22, 0x11, 0x44, 0x33}), 0);
    EXPECT_EQ(drive_.flashTarget().apiImage(), imageAt(0x3F7FF4, {0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(action(3), 0);
    EXPECT_EQ(action(4), 0);
    EXPECT_EQ(set(104, 14, {0xFF, 0x03}), 0);
    EXPECT_EQ(action(5), 0);
    wire::DnRequest get;
    get.service = DeviceNetResponder::kGetAttributeSingle;
    get.classId = 104;
    get.instance = 1;
    get.attribute = 14;
    const auto state = responder.respond(get);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->generalStatus, 0);
    EXPECT_EQ(state->data, (Bytes{0, 0})) << "all sections erased, two bytes";
    EXPECT_NE(action(8), 0) << "no finish without firmware";
}

} // namespace
