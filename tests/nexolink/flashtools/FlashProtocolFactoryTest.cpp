// The flash protocol of each protocol name, and the flash error of a name
// that has none.
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashProcess.h"
#include "flashtools/flashprotocol/FlashProtocolDeviceNet.h"
#include "flashtools/flashprotocol/FlashProtocolFactory.h"
#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/ProtocolNames.h"

#include <gtest/gtest.h>

namespace Nexolink {
namespace {

// Gives each row its device side without building a device; the fixture turns it into a fieldbus
// protocol object.
enum class Bus { ModbusRtu, DeviceNet };
// None stands for a null pointer from the factory, which reports an unsupported combination that
// way and not by throwing.
enum class Made { ModbusRtu, DeviceNet, None };

struct FactoryRow {
    const char* name;
    const char* protocolName;
    Bus bus; // the device's fieldbus protocol
    Made made;
};
// Found by GoogleTest through the row's namespace, so that a failure prints the row's name and not
// the raw bytes of the struct.
void PrintTo(const FactoryRow& row, std::ostream* out)
{
    *out << row.name;
}

class FlashProtocolFactoryRows : public ::testing::TestWithParam<FactoryRow> {
protected:
    // Returns a reference into the fixture, so it stays valid for the whole test body; both
    // protocols are built for each row and only one is used.
    FieldbusProtocol& fieldbus()
    {
        if (GetParam().bus == Bus::DeviceNet) return deviceNet_;
        return modbus_;
    }

    FieldbusProtocolModbusRtu modbus_{0};
    FieldbusProtocolDeviceNet deviceNet_{0};
};

TEST_P(FlashProtocolFactoryRows, MakeTheVariantOfTheNameOrNoneThatAFlashRefuses)
{
    const FactoryRow& row = GetParam();
    const std::shared_ptr<FlashProtocol> made =
        FlashProtocolFactory::create(corvane::WString(row.protocolName), fieldbus(), 1);
    switch (row.made) {
        case Made::ModbusRtu:
            // dynamic_cast of a null pointer gives null, so this fails for an empty result as well
            // as for the wrong variant.
            EXPECT_NE(dynamic_cast<FlashProtocolModbusRtu*>(made.get()), nullptr);
            break;
        case Made::DeviceNet:
            EXPECT_NE(dynamic_cast<FlashProtocolDeviceNet*>(made.get()), nullptr);
            break;
        case Made::None: {
            // Has to be an ASSERT: with a protocol in hand the code below would go on to start a
            // flash with data built on null.
            ASSERT_EQ(made, nullptr);
            FlashProcess process;
            try {
                // The refusal must be thrown by startFlash itself, on this thread; an error
                // published later by the process would end in the ADD_FAILURE.
                process.startFlash(std::make_shared<FlashData>(nullptr), std::make_shared<FlashApiData>(nullptr), made);
                ADD_FAILURE() << "a flash without a flash protocol started";
            } catch (const FlashException& error) {
                EXPECT_EQ(error.getNumber(), FlashError::NO_FLASH_PROTOCOL);
            }
            break;
        }
    }
}

// The third row gives the DeviceNet name to a Modbus device, so the name alone does not decide.
// The lower-case row shows that names are compared with their case. The row names become parts of
// the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, FlashProtocolFactoryRows,
    ::testing::Values(FactoryRow{"ModbusRs485", PROTOCOL_MODBUS_RS485, Bus::ModbusRtu, Made::ModbusRtu},
                      FactoryRow{"DeviceNetCan", PROTOCOL_DEVICENET_CAN, Bus::DeviceNet, Made::DeviceNet},
                      FactoryRow{"DeviceNetNameForADeviceNotOnDeviceNet", PROTOCOL_DEVICENET_CAN, Bus::ModbusRtu,
                                 Made::None},
                      FactoryRow{"ModbusTcp", PROTOCOL_MODBUS_TCP, Bus::ModbusRtu, Made::None},
                      FactoryRow{"TarvelinRs485", PROTOCOL_TARVELIN_RS485, Bus::ModbusRtu, Made::None},
                      FactoryRow{"CanOpenUvo", PROTOCOL_CANOPEN_UVO, Bus::ModbusRtu, Made::None},
                      FactoryRow{"CanOpenPyr", PROTOCOL_CANOPEN_PYR, Bus::ModbusRtu, Made::None},
                      FactoryRow{"ModbusRs485InLowerCase", "modbusrs485", Bus::ModbusRtu, Made::None},
                      FactoryRow{"NoName", "", Bus::ModbusRtu, Made::None}),
    [](const ::testing::TestParamInfo<FactoryRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Nexolink
