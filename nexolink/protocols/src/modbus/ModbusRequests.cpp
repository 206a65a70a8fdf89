#include "modbus/ModbusRequests.h"

#include "rtulink/ModbusCodes.h"

namespace Nexolink::ModbusRequest {

namespace {

namespace codes = rtulink::modbus;

using codes::kUploadBeginService;
using codes::kUploadBlockService;
using codes::kUploadEndService;
// What the begin of an upload asks for: the recorder's "QR2." record and
// its block size of 0x20.
constexpr uint8_t kUploadBeginFields[] = {0x51, 0x52, 0x32, 0x2E, 0x00, 0x00, 0x00, 0x20};
constexpr uint8_t kReadDeviceIdentificationCode = 0x01;
constexpr uint8_t kFirstObjectId = 0x00;

void putWord(Frame& frame, uint16_t word)
{
    frame.push_back(static_cast<uint8_t>(word >> 8));
    frame.push_back(static_cast<uint8_t>(word & 0xFF));
}

Frame begin(uint8_t address, uint8_t function, std::size_t fieldBytes)
{
    Frame frame;
    frame.reserve(2 + fieldBytes);
    frame.push_back(address);
    frame.push_back(function);
    return frame;
}

Frame upload(uint8_t address, uint8_t service, std::size_t fieldBytes)
{
    Frame frame = begin(address, codes::kMakerUpload, 3 + fieldBytes);
    frame.push_back(0x00);
    frame.push_back(0x00);
    frame.push_back(service);
    return frame;
}

} // namespace

Frame readRegisters(uint8_t address, uint16_t firstRegister, uint16_t count)
{
    Frame frame = begin(address, codes::kReadHoldingRegisters, 4);
    putWord(frame, firstRegister);
    putWord(frame, count);
    return frame;
}

Frame writeRegisters(uint8_t address, uint16_t firstRegister, const uint8_t* data, std::size_t size)
{
    Frame frame = begin(address, codes::kWriteMultipleRegisters, 5 + size);
    putWord(frame, firstRegister);
    putWord(frame, static_cast<uint16_t>(size / 2));
    frame.push_back(static_cast<uint8_t>(size));
    frame.insert(frame.end(), data, data + size);
    return frame;
}

Frame diagnostics(uint8_t address, uint16_t subFunction)
{
    Frame frame = begin(address, codes::kDiagnostics, 4);
    putWord(frame, subFunction);
    putWord(frame, 0);
    return frame;
}

Frame identification(uint8_t address)
{
    Frame frame = begin(address, codes::kEncapsulatedInterface, 3);
    frame.push_back(codes::kReadDeviceIdentification);
    frame.push_back(kReadDeviceIdentificationCode);
    frame.push_back(kFirstObjectId);
    return frame;
}

Frame ping(uint8_t address)
{
    return readRegisters(address, kPingRegister, 1);
}

Frame uploadBegin(uint8_t address)
{
    Frame frame = upload(address, kUploadBeginService, sizeof kUploadBeginFields);
    frame.insert(frame.end(), std::begin(kUploadBeginFields), std::end(kUploadBeginFields));
    return frame;
}

Frame uploadBlock(uint8_t address, uint16_t session, uint16_t packet)
{
    Frame frame = upload(address, kUploadBlockService, 4);
    putWord(frame, session);
    putWord(frame, packet);
    return frame;
}

Frame uploadEnd(uint8_t address, uint16_t session)
{
    Frame frame = upload(address, kUploadEndService, 4);
    putWord(frame, session);
    putWord(frame, 0);
    return frame;
}

} // namespace Nexolink::ModbusRequest
