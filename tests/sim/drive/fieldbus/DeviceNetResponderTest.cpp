/*
 * Sends DeviceNet attribute requests to the responder and checks the general status and data of
 * its answers. The helpers get and set build the requests; the class is the drive object's index
 * plus 100, the attribute its subindex, and values travel least significant byte first. Status 0
 * means success, and the refusals tested carry no data. Faults come either from the drive's
 * switches or from an argument to a single answer call.
 */
#include "qoma/sim/DeviceNetResponder.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::sim;
using Bytes = std::vector<std::uint8_t>;

// The MAC ID matches the responder of the fixture. Instance 1 is the default because another
// instance is refused with 0x16.
wire::DnRequest get(std::uint16_t classId, std::uint16_t attribute, std::uint16_t instance = 1)
{
    wire::DnRequest r;
    r.macId = 63;
    r.service = DeviceNetResponder::kGetAttributeSingle;
    r.classId = classId;
    r.instance = instance;
    r.attribute = attribute;
    return r;
}

// Starts from a read request for the same attribute and replaces the service, so both kinds share
// the MAC ID and instance 1.
wire::DnRequest set(std::uint16_t classId, std::uint16_t attribute, Bytes data)
{
    auto r = get(classId, attribute);
    r.service = DeviceNetResponder::kSetAttributeSingle;
    r.data = std::move(data);
    return r;
}

class DeviceNetResponderTest : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(3, 1, {0x1234, 2, Access::ReadWrite});
        drive_.define(22, 6, {0, 4, Access::ReadWrite, 0, 100000});
    }
    DriveCore drive_;
    DeviceNetResponder responder_{drive_, 63};
};

TEST_F(DeviceNetResponderTest, AttributesAreDriveObjectsLeastSignificantByteFirst)
{
    auto answer = responder_.answer(get(103, 1));
    EXPECT_EQ(answer.generalStatus, 0);
    EXPECT_EQ(answer.data, (Bytes{0x34, 0x12})) << "as many bytes as the object has";
    answer = responder_.answer(set(122, 6, {0x04, 0x03, 0x01, 0x00}));
    EXPECT_EQ(answer.generalStatus, 0);
    EXPECT_TRUE(answer.data.empty());
    EXPECT_EQ(drive_.value(22, 6), 0x00010304u);
    // The one byte replaces the whole two-byte value: 0x1234 becomes 0x007F, with nothing left of
    // the old high byte.
    EXPECT_EQ(responder_.answer(set(103, 1, {0x7F})).generalStatus, 0) << "shorter data is zero-extended";
    EXPECT_EQ(drive_.value(3, 1), 0x7Fu);
}

TEST_F(DeviceNetResponderTest, RefusalsAnswerGeneralStatusCodes)
{
    struct Case {
        const char* name;
        wire::DnRequest request;
        std::uint8_t status;
    };
    // Class 199 stands for object 99.9, which is not defined, and class 101 for the read-only 1.1.
    // Class 99 lies below the offset and so has no object index. The five data bytes are one more
    // than object 22.6 holds.
    const Case cases[] = {
        {"unknown object", get(199, 9), 0x16},
        {"instance other than 1", get(103, 1, 2), 0x16},
        {"class below 100", get(99, 1), 0x16},
        {"read-only", set(101, 1, {1, 0, 0, 0}), 0x0E},
        {"out of range", set(122, 6, {0xA1, 0x86, 0x01, 0x00}), 0x09}, // 100001
        {"upload not running", get(104, 12), 0x0C},
        {"no data", set(122, 6, {}), 0x13},
        {"too much data", set(122, 6, {1, 2, 3, 4, 5}), 0x15},
    };
    for (const auto& c : cases) {
        const auto answer = responder_.answer(c.request);
        EXPECT_EQ(answer.generalStatus, c.status) << c.name;
        EXPECT_TRUE(answer.data.empty()) << c.name;
    }
    auto other = get(103, 1);
    other.service = 0x4B;
    EXPECT_EQ(responder_.answer(other).generalStatus, 0x08);
    EXPECT_EQ(drive_.value(22, 6), 0u);
}

TEST_F(DeviceNetResponderTest, VendorSpecificErrorsLeaveTheirNumberInObjectZeroOne)
{
    FaultSwitches refuse;
    refuse.exceptionCode = 4;
    refuse.exceptionDiagnostic = 0x2310;
    drive_.setFaults(refuse);
    EXPECT_EQ(responder_.answer(get(103, 1)).generalStatus, 0x1F);
    // Class 100 is object 0.1. It still answers while the drive refuses other reads, or the client
    // could not learn the number behind status 0x1F.
    auto number = responder_.answer(get(100, 1));
    EXPECT_EQ(number.generalStatus, 0);
    EXPECT_EQ(number.data, (Bytes{0x10, 0x23}));

    // Clears the drive's own switches so that the answers below are shaped only by the faults
    // passed with the call.
    drive_.setFaults({});
    DeviceNetFaults faults;
    faults.generalStatus = 0x1F;
    faults.errorNumber = 0x0042;
    EXPECT_EQ(responder_.answer(get(103, 1), faults).generalStatus, 0x1F);
    EXPECT_EQ(responder_.answer(get(100, 1), faults).data, (Bytes{0x42, 0x00}));
    faults.errorNumberFails = true;
    EXPECT_EQ(responder_.answer(get(100, 1), faults).generalStatus, 0x1F) << "the follow-up read fails too";
    faults = {};
    faults.generalStatus = 0x10;
    EXPECT_EQ(responder_.answer(get(103, 1), faults).generalStatus, 0x10);
}

TEST_F(DeviceNetResponderTest, UploadThroughObjects)
{
    drive_.setRecorderData({0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02});
    EXPECT_EQ(responder_.answer(set(104, 9, {0x32, 0x00, 0x17, 0x00})).generalStatus, 0);
    // The counter is in 16-bit words: 6 bytes are 3 words, and a read of 4.12 takes two of them,
    // which leaves 1 and then 0.
    EXPECT_EQ(responder_.answer(get(104, 11)).data, (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(responder_.answer(get(104, 12)).data, (Bytes{0xEF, 0xBE, 0xAD, 0xDE}));
    EXPECT_EQ(responder_.answer(get(104, 11)).data, (Bytes{1, 0, 0, 0}));
    // The tail 01 02 is filled up to 0x01020000 and then sent lowest byte first.
    EXPECT_EQ(responder_.answer(get(104, 12)).data, (Bytes{0x00, 0x00, 0x02, 0x01}));
    EXPECT_EQ(responder_.answer(get(104, 11)).data, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(responder_.answer(set(150, 1, {0, 0})).generalStatus, 0);
    const auto log = drive_.accessLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), (AccessRecord{AccessKind::Write, 50, 1, 0, 0}));
}

} // namespace
