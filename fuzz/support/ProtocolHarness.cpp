#include "support/ProtocolHarness.h"

#include "environment/ComponentFolders.h"
#include "environment/ErrorTextTable.h"
#include "support/FuzzCheck.h"
#include "support/TransportScript.h"

#include <algorithm>
#include <vector>

namespace qoma::fuzz {
namespace {

using corvane::WString;

// Longer block transfers than any protocol carries, to see them refused.
constexpr std::int32_t kLengthScale = 3;

ProtocolOperation readOperation(FuzzInput& input)
{
    ProtocolOperation op;
    op.code = input.u8();
    op.address = input.u8();
    op.index = input.u16();
    if (op.code & 0x80) op.index = -op.index - 1;
    op.subindex = input.u8();
    op.size = input.u8();
    op.value = static_cast<std::int32_t>(input.u32());
    return op;
}

void perform(const ProtocolTarget& target, Nexolink::FieldbusProtocol& protocol, const ProtocolOperation& op)
{
    std::int32_t value = op.value;
    WString texts[5];
    switch (op.code & 0x0F) {
        case 0:
            protocol.readParameter(op.address, op.size, op.index, op.subindex, value);
            break;
        case 1:
            protocol.writeParameter(op.address, op.size, op.index, op.subindex, op.value);
            break;
        case 2:
            protocol.readIdentification(op.address, texts[0], texts[1], texts[2], texts[3], texts[4]);
            break;
        case 3:
            protocol.initUpload(op.address);
            break;
        case 4: {
            std::int32_t finished = 0;
            protocol.getUpload(op.address, op.value & 0xFFFF, (op.value >> 16) & 0xFFFF, texts[0], finished);
            break;
        }
        case 5:
            protocol.finishUpload(op.address, op.value & 0xFFFF);
            break;
        case 6: {
            // Exactly the length asked for, so a write past it is seen.
            const std::int32_t length = op.size * kLengthScale;
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length));
            protocol.readData(op.address, op.index, op.subindex, buffer.data(), length);
            break;
        }
        case 7: {
            const std::int32_t length = op.size * kLengthScale;
            std::vector<std::uint8_t> data(static_cast<std::size_t>(length), static_cast<std::uint8_t>(op.value));
            protocol.sendData(op.address, op.index, op.subindex, data.data(), length);
            break;
        }
        case 8:
            protocol.ping(op.address, op.value);
            break;
        case 9:
            protocol.detectBaudrate(op.address);
            break;
        case 10:
            protocol.readStringParameter(op.address, op.index, op.subindex, op.size, texts[0]);
            break;
        case 11:
            protocol.getErrorMessage(WString(op.value & 1 ? "Modbus" : "CanOpen"));
            break;
        default:
            if (target.extra) target.extra(protocol, op);
            break;
    }
    // Whatever happened, the last error reads back whole.
    protocol.getLastErrorString().toUtf8();
}

} // namespace
} // namespace qoma::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using corvane::WString;
    // No dictionaries (our data folder holds none): a look-up in the protocol
    // error dictionary costs milliseconds and would slow every refused answer
    // tenfold; the xml_dom target searches documents. The error file is our
    // own, filled before the first protocol object looks for one.
    Nexolink::setModuleDirectoryOverride(WString(QOMA_FUZZ_DATA_DIR "/"));
    Nexolink::ErrorTextTable::getInstance().fillFromFile(QOMA_FUZZ_DATA_DIR "/errcodes.ini");
    // The first look-up builds the communication manager (which looks for
    // the dictionaries): done here, not within the first input.
    Nexolink::FieldbusProtocol::errorText(WString("Modbus"), 1);
    return 0;
}

namespace qoma::fuzz {

void runProtocol(const ProtocolTarget& target, const std::uint8_t* data, std::size_t size)
{
    const ResourceGuard resources;
    FuzzInput input(data, size);
    const std::uint8_t header = input.u8();
    const int count = (header & 3) + 1;
    std::vector<ProtocolOperation> operations;
    for (int i = 0; i < count; ++i) operations.push_back(readOperation(input));
    auto transport = std::make_shared<qoma::testing::FakeTransport>();
    loadScript(input, *transport);
    auto protocol = target.make((header & 8) ? 1 : 0, (header & 4) != 0);
    protocol->setHardwareInterface(transport);
    for (const auto& op : operations) perform(target, *protocol, op);
}

} // namespace qoma::fuzz
