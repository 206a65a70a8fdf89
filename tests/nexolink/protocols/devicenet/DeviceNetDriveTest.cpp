// The DeviceNet protocol end to end: protocol, master transport, the stand-in
// master and VCI libraries and the simulated drive on the vendor bus.
#include "DeviceNetTestSupport.h"
#include "nexolink/hardware/devicenet/DeviceNetSimulation.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/FieldbusProtocolFactory.h"

#include <gtest/gtest.h>

using namespace Nexolink;
using corvane::WString;

namespace {

// The base class provides the drive, the bus and the libraries; this one adds two objects and a
// protocol that is already open, so the tests start with their first access.
class DeviceNetDrive : public devicenettest::DeviceNetSimulation {
protected:
    void SetUp() override
    {
        // Has to run first, since the lines below already use the simulation.
        DeviceNetSimulation::SetUp();
        drive.define(22, 6, {0, 4, qoma::sim::Access::ReadWrite});
        // Two bytes with the limits 0 and 1000: the tests write 999, which is taken, and 1001,
        // which is refused.
        drive.define(22, 7, {0, 2, qoma::sim::Access::ReadWrite, 0, 1000});
        made = FieldbusProtocolFactory::create(WString("DeviceNetCan"), 0);
        protocol = std::dynamic_pointer_cast<FieldbusProtocolDeviceNet>(made);
        ASSERT_NE(protocol, nullptr);
        const auto transport = listedTransport();
        ASSERT_NE(transport, nullptr);
        protocol->setHardwareInterface(transport);
        ASSERT_EQ(protocol->openInterface(kDriveMac), 1);
        // Reached only when opening succeeded, because a failed assertion above leaves SetUp.
        opened = transport;
    }
    // Replaces the whole set of bus faults: whatever an earlier call set and this one does not
    // name is back at its default.
    void setBusFaults(const qoma::sim::DeviceNetFaults& faults)
    {
        qoma::sim::VendorBusFaults all;
        all.deviceNet = faults;
        bus->setFaults(all);
    }
    std::string lastText() const { return protocol->getLastErrorString().toUtf8(); }

    // Both pointers share one object; made keeps it under the type the factory returns.
    std::shared_ptr<FieldbusProtocol> made;
    std::shared_ptr<FieldbusProtocolDeviceNet> protocol;
};

TEST_F(DeviceNetDrive, IdentificationOfTheDrive)
{
    WString vendor, product, version, motor, serial;
    ASSERT_EQ(protocol->readIdentification(kDriveMac, vendor, product, version, motor, serial), 1);
    // The names have a fixed length, 16 characters here and 12 for the product, and keep their
    // trailing zeros. Comparing units() makes those zeros count.
    EXPECT_EQ(vendor.units(), std::u16string(u"TARVELIN") + std::u16string(8, u'\0'));
    EXPECT_EQ(product.units(), std::u16string(u"QSD-SIM") + std::u16string(5, u'\0'));
    EXPECT_EQ(version.toUtf8(), "P21249V0260"); // program 0x5301, version 0x0104
    EXPECT_EQ(motor.toUtf8(), "00001001");
    EXPECT_EQ(serial.toUtf8(), "20240017");
}

TEST_F(DeviceNetDrive, ReadsAndWritesObjects)
{
    // The top bit is set, so the number is negative as int32_t; reading it back shows that all 32
    // bits survive both ways.
    ASSERT_EQ(protocol->writeParameter(kDriveMac, 4, 22, 6, static_cast<int32_t>(0xCAFE1234)), 1);
    EXPECT_EQ(drive.value(22, 6), 0xCAFE1234u);
    int32_t value = 0;
    ASSERT_EQ(protocol->readParameter(kDriveMac, 4, 22, 6, value), 1);
    EXPECT_EQ(static_cast<uint32_t>(value), 0xCAFE1234u);
    ASSERT_EQ(protocol->writeParameter(kDriveMac, 2, 22, 7, 999), 1);
    ASSERT_EQ(protocol->readParameter(kDriveMac, 2, 22, 7, value), 1);
    EXPECT_EQ(value, 999);
    EXPECT_EQ(protocol->getLastErrorCode(), 0);
    EXPECT_TRUE(protocol->getLastErrorString().empty());
}

// Here a refused access returns 0, and the code and text tell why. The general error travels from
// the drive through the bus and the master library before the protocol turns it into a code from
// 0x1100 on.
TEST_F(DeviceNetDrive, RefusedAccessGivesTheProtocolErrorAndText)
{
    struct Case {
        const char* what;
        bool write;
        int32_t index, subindex, value;
        int32_t code;
        const char* text;
    } cases[] = {
        {"unknown object", false, 77, 7, 0, 0x1101, "Object does not exist"},
        {"read-only object", true, 1, 23, 5, 0x1103, "Attribute not settable"},
        {"value above the limit", true, 22, 7, 1001, 0x1100, "Invalid attribute value"},
        {"upload word without an upload", false, 4, 12, 0, 0x1107, "Object state conflict"},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        // The writes use 2 bytes and the reads 4, whatever the row; in read rows the value column
        // is not used.
        const int32_t result = c.write ? protocol->writeParameter(kDriveMac, 2, c.index, c.subindex, c.value)
                                       : protocol->readParameter(kDriveMac, 4, c.index, c.subindex, value);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(protocol->getLastErrorCode(), c.code) << c.what;
        EXPECT_EQ(lastText(), c.text) << c.what;
    }
}

TEST_F(DeviceNetDrive, VendorSpecificErrorsGiveTheDrivesErrorNumber)
{
    // Status 0x1F only says "vendor specific", so the protocol reads the drive's error number in a
    // second request and reports 0x2310 in its place.
    setBusFaults({.generalStatus = 0x1F, .errorNumber = 0x2310});
    int32_t value = 0;
    EXPECT_EQ(protocol->readParameter(kDriveMac, 4, 22, 6, value), 0);
    EXPECT_EQ(protocol->getLastErrorCode(), 0x2310);
    EXPECT_EQ(lastText(), "Overcurrent");

    // The error number cannot be read either: that read's error stands.
    setBusFaults({.generalStatus = 0x1F, .errorNumber = 0x2310, .errorNumberFails = true});
    // Called to empty the call record: the follow-up read of the first access must not be counted
    // below.
    dncCalls();
    EXPECT_EQ(protocol->writeParameter(kDriveMac, 4, 22, 6, 1), 0);
    EXPECT_EQ(protocol->getLastErrorCode(), 0x1F);
    EXPECT_EQ(lastText(), "Vendor specific error");
    const std::string calls = dncCalls();
    // The fields are node, service, class, instance and attribute: object 22.6 is attribute 6 of
    // class 122, written with service 0x10.
    EXPECT_NE(calls.find(",63,0x10,122,1,6,"), std::string::npos) << calls;
    EXPECT_NE(calls.find(",63,0x0E,100,1,1,"), std::string::npos) << calls;
    // First and last match are the same place, so the failed follow-up did not set off another
    // one.
    EXPECT_EQ(calls.find(",63,0x0E,100,1,1,"), calls.rfind(",63,0x0E,100,1,1,")) << "one follow-up only: " << calls;
}

TEST_F(DeviceNetDrive, NoAnswerFromTheDrive)
{
    auto faults = drive.faults();
    faults.noAnswer = true;
    drive.setFaults(faults);
    // Shortened so that the missing answer is reported soon.
    dnc.get<QomaSimDncResponseTimeoutFn>("qomasim_dnc_response_timeout")(100);
    int32_t value = 0;
    EXPECT_EQ(protocol->readParameter(kDriveMac, 4, 22, 6, value), 0);
    EXPECT_EQ(protocol->getLastErrorCode(), -1);
    EXPECT_EQ(lastText(), "No response from the device");

    // A loaded machine may answer later than the short wait above allowed.
    faults.noAnswer = false;
    drive.setFaults(faults);
    dnc.get<QomaSimDncResponseTimeoutFn>("qomasim_dnc_response_timeout")(10000);
    EXPECT_EQ(protocol->readParameter(kDriveMac, 4, 22, 6, value), 1);
}

// Ten bytes make three words of four, the last filled up with two zero bytes. Each call appends
// one word to data, and a fourth finds nothing left and sets finished, hence four packets.
TEST_F(DeviceNetDrive, UploadOfTheRecorderBuffer)
{
    drive.setRecorderData({0x01, 0x02, 0x03, 0x04, 0xA5, 0xB6, 0xC7, 0xD8, 0xEE, 0xFF});
    ASSERT_EQ(protocol->initUpload(kDriveMac), 1);
    WString data;
    int32_t finished = 0;
    int packets = 0;
    // The bound of ten ends the loop should finished never be set.
    while (finished == 0 && packets < 10) {
        ASSERT_EQ(protocol->getUpload(kDriveMac, 256, ++packets, data, finished), 0);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(packets, 4);
    EXPECT_EQ(data.toUtf8(), "01020304A5B6C7D8EEFF0000");
    const auto log = drive.accessLog();
    ASSERT_FALSE(log.empty());
    // The last access to the drive is the write of 0 to object 50.1, which closes the upload.
    EXPECT_EQ(std::make_tuple(log.back().kind, log.back().index, log.back().subindex, log.back().value),
              std::make_tuple(qoma::sim::AccessKind::Write, uint16_t{50}, uint16_t{1}, 0u));
}

// Two words are still waiting when the drive falls silent. The packet must report an error and
// leave finished at 0, or the caller would keep a cut recording as a whole one.
TEST_F(DeviceNetDrive, UploadWhoseLinkDiesFailsInsteadOfEndingComplete)
{
    drive.setRecorderData({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(protocol->initUpload(kDriveMac), 1);
    auto faults = drive.faults();
    faults.noAnswer = true;
    drive.setFaults(faults);
    dnc.get<QomaSimDncResponseTimeoutFn>("qomasim_dnc_response_timeout")(100);
    WString data;
    int32_t finished = 0;
    EXPECT_EQ(protocol->getUpload(kDriveMac, 256, 1, data, finished), ProtocolError::kUploadFailed);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(protocol->getLastErrorCode(), -1);
}

} // namespace
