// A CANopen drive through a real client, under either device profile: the
// drive answers as node 1 at 250 kbit/s on the vendor bus through the PEAK
// stand-in. The values the device derives from one drive object are no
// values when the drive aborts the object's read: the abort code is neither
// a date nor a flash compatibility.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "fixtures/RowNames.h"
#include "nexolink/server/DriveClient.h"
#include "qoma/sim/RefusedReads.h"
#include "sim/vendor/StandInLibrary.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::IFieldbusDevice;
using qoma::test::PrintTo;

constexpr LONG kCompatibility = 0x2B;
// The drive's answer to a read of an object it does not have.
constexpr uint32_t kAbortNoObject = 0x06020000;

// The settings that select node 1 at 250 kbit/s without a dialog.
std::string canSection(const std::string& protocol)
{
    return "<" + protocol + "><Baudrate>250k</Baudrate><DeviceAddress>1</DeviceAddress><DontShow>1</DontShow></" +
           protocol + ">";
}

std::string compatibilityOf(IFieldbusDevice& device)
{
    LONG value = -1;
    EXPECT_EQ(device.get_flashCompatibilityValue(&value), S_OK);
    return std::to_string(value);
}

std::string dateOf(IFieldbusDevice& device)
{
    Bstr text;
    EXPECT_EQ(device.get_deviceDate(text.out()), S_OK);
    return text.utf8();
}

struct DerivedValueRow {
    const char* name;
    const char* protocol;
    uint16_t subindex; // the drive object 1.subindex the value comes from
    std::function<std::string(IFieldbusDevice&)> read;
    std::string served;  // while the drive serves the object
    std::string refused; // once it aborts the object's read
};

class CanOpenClient : public DriveClient, public ::testing::WithParamInterface<DerivedValueRow> {
protected:
    void SetUp() override
    {
        DriveClient::SetUp();
        vendorBus.drive.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        vendorBus.drive.define(1, 7, {static_cast<uint32_t>(kCompatibility), 2, qoma::sim::Access::ReadOnly});
        writeSettings(canSection("CanOpen_UVO") + canSection("CanOpen_PYR"));
        // The settings are read when the data path is given.
        manager = managerWithDataPath();
        ASSERT_TRUE(manager);
        Bstr protocol(GetParam().protocol);
        ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
        bus.reset();
        ASSERT_EQ(manager->create_emptyFieldbusInterface(bus.put()), S_OK);
        ASSERT_TRUE(bus);
        ASSERT_EQ(bus->put_dontShowDialog(1), S_OK);
    }
    qoma::test::SimulatedBus vendorBus{
        qoma::sim::VendorBusSettings{.socketPath = {}, .canNode = kDrive, .canKbit = 250, .deviceNetMac = kDrive}};
};

TEST_P(CanOpenClient, AnAbortedReadGivesNoValueAndKeepsTheDrive)
{
    const DerivedValueRow& row = GetParam();
    auto device = connectDrive();
    ASSERT_TRUE(device);
    EXPECT_EQ(row.read(*device.get()), row.served);

    // From now on the drive answers the object's read as one of an object it
    // does not have.
    vendorBus.drive.addBehaviour(std::make_shared<qoma::sim::RefusedReads>(
        std::set<std::pair<uint16_t, uint16_t>>{{uint16_t{1}, row.subindex}}));
    EXPECT_EQ(row.read(*device.get()), row.refused);
    // The drive's reason stays with the device for the client to read.
    LONG code = 0;
    ASSERT_EQ(device->get_lastErrorCode(&code), S_OK);
    EXPECT_EQ(static_cast<uint32_t>(code), kAbortNoObject);
    // An abort loses no drive: it still answers.
    LONG value = 0;
    ASSERT_EQ(device->get_Parameter(4, 40, 1, &value), S_OK);
    EXPECT_EQ(value, 7);
}

// Object 1.3 holds the first four characters of the product code, "QSD-".
INSTANTIATE_TEST_SUITE_P(
    Profiles, CanOpenClient,
    ::testing::Values(
        DerivedValueRow{"FlashCompatibilityUvo", "CanOpen_UVO", 7, compatibilityOf, "43", "0"},
        DerivedValueRow{"FlashCompatibilityPyr", "CanOpen_PYR", 7, compatibilityOf, "43", "0"},
        DerivedValueRow{"DeviceDateUvo", "CanOpen_UVO", 3, dateOf, "5153442d", ""},
        DerivedValueRow{"DeviceDatePyr", "CanOpen_PYR", 3, dateOf, "5153442d", ""}),
    qoma::test::RowName());

} // namespace
} // namespace qoma::testing
