// Requests of a hostile master to the simulated drive's request handlers,
// all on one drive so state carries from one to the next (indirect access,
// the recorder upload, the ASCII selection). An input:
//   fault flags (1: bit 0 refuses objects, bit 1 refuses the diagnostic
//   read), exception code (1), its diagnostic (2), diagnostic exception (1)
//   recorder data (length byte, bytes), recorder block size (1)
//   requests: kind (1), length byte, bytes. Kind modulo 4: 0 Modbus RTU
//   (without CRC), 1 ASCII telegram, 2 CANopen SDO, 3 DeviceNet explicit;
//   for the last two bit 4 decodes the bytes as a vendor-bus message and
//   otherwise builds the request to node 1 from them.
#include "qoma/sim/AsciiResponder.h"
#include "qoma/sim/DeviceNetResponder.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuRequest.h"
#include "qoma/sim/ModbusResponder.h"
#include "qoma/sim/SdoResponder.h"
#include "qoma/sim/VendorWire.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"

#include <algorithm>
#include <string>

namespace {

using namespace qoma::sim;
using qoma::fuzz::check;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNode = 1;
// Address, function and at most 252 bytes of data: what an RTU frame of
// 256 bytes carries besides its CRC.
constexpr std::size_t kMaxRtuAnswer = 254;
constexpr std::size_t kMaxRequests = 32;

void defineObjects(DriveCore& drive)
{
    drive.define(40, 1, {0x12345678, 4, Access::ReadWrite});
    drive.define(40, 2, {7, 2, Access::ReadWrite, 0, 1000});
    drive.define(40, 3, {1, 1, Access::ReadWrite, -5, 5});
    drive.define(41, 1, {0xCAFE, 4, Access::ReadOnly});
    drive.define(8000, 1, {3, 4, Access::ReadWrite});
}

void rtuRequest(ModbusResponder& responder, const Bytes& bytes)
{
    rtuRequestLength(bytes);
    rtuCrcValid(bytes);
    const auto answer = responder.answer(bytes);
    check(answer.size() <= kMaxRtuAnswer, "RTU answer longer than a frame carries");
}

void sdoRequest(SdoResponder& responder, const Bytes& bytes, bool asMessage)
{
    wire::CanFrame frame;
    if (asMessage) {
        const auto decoded = wire::decodeCanFrame(bytes);
        if (!decoded) return;
        frame = *decoded;
    } else {
        frame.id = SdoResponder::kRequestBase + kNode;
        frame.length = 8;
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 8), frame.data);
    }
    if (const auto answer = responder.answer(frame)) {
        check(answer->length <= 8, "SDO answer longer than a CAN frame");
        check(wire::decodeCanFrame(wire::encode(*answer)).has_value(), "SDO answer the wire cannot carry");
    }
}

void deviceNetRequest(DeviceNetResponder& responder, const Bytes& bytes, bool asMessage)
{
    wire::DnRequest request;
    if (asMessage) {
        const auto decoded = wire::decodeDnRequest(bytes);
        if (!decoded) return;
        request = *decoded;
    } else {
        qoma::fuzz::FuzzInput fields(bytes.data(), bytes.size());
        request.macId = kNode;
        request.service = fields.u8();
        request.classId = fields.u16();
        request.instance = fields.u16();
        request.attribute = fields.u16();
        request.data = fields.rest();
    }
    const auto answer = responder.answer(request);
    check(answer.data.size() <= wire::kMaxDeviceNetData, "DeviceNet answer longer than the wire carries");
    check(wire::decodeDnAnswer(wire::encode(answer)).has_value(), "DeviceNet answer the wire cannot carry");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qoma::fuzz::FuzzInput input(data, size);
    DriveCore drive;
    defineObjects(drive);
    FaultSwitches faults;
    const std::uint8_t flags = input.u8();
    const std::uint8_t exceptionCode = input.u8();
    const std::uint16_t exceptionDiagnostic = input.u16();
    const std::uint8_t diagnosticException = input.u8();
    if (flags & 1) {
        faults.exceptionCode = exceptionCode;
        faults.exceptionDiagnostic = exceptionDiagnostic;
    }
    if (flags & 2) faults.diagnosticExceptionCode = diagnosticException;
    drive.setFaults(faults);
    drive.setRecorderData(input.piece());
    drive.setRecorderBlockBytes(input.u8());

    ModbusResponder rtu(drive);
    AsciiResponder ascii(drive, kNode);
    SdoResponder sdo(drive, kNode);
    DeviceNetResponder deviceNet(drive, kNode);
    for (std::size_t n = 0; n < kMaxRequests && !input.empty(); ++n) {
        const std::uint8_t kind = input.u8();
        const Bytes bytes = input.piece();
        const bool asMessage = (kind & 0x10) != 0;
        switch (kind % 4) {
            case 0:
                rtuRequest(rtu, bytes);
                break;
            case 1:
                ascii.answer(std::string(bytes.begin(), bytes.end()));
                break;
            case 2:
                sdoRequest(sdo, bytes, asMessage);
                break;
            default:
                deviceNetRequest(deviceNet, bytes, asMessage);
                break;
        }
    }
    for (const auto& record : drive.accessLog()) toString(record);
    return 0;
}
