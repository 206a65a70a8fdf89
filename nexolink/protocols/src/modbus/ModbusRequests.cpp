/*
 * Builds each request by appending to a frame in wire order: begin writes address and function,
 * upload adds the fixed start of function 90, and the public builders append their own fields.
 * templateOf works the other way and finds the trace text for a finished frame from its function
 * code, and for function 90 from the service byte too. A change to a builder's layout therefore
 * has to be carried over to templateOf and its texts.
 */
#include "modbus/ModbusRequests.h"

#include "rtulink/ModbusCodes.h"

#include <algorithm>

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
    frame.pushWord(word);
}

Frame begin(uint8_t address, uint8_t function)
{
    Frame frame;
    frame.push(address);
    frame.push(function);
    return frame;
}

// Leaves five bytes in the frame, with the service at offset 4, which is where templateOf looks
// for it.
Frame upload(uint8_t address, uint8_t service)
{
    Frame frame = begin(address, codes::kMakerUpload);
    frame.push(0x00);
    frame.push(0x00);
    frame.push(service);
    return frame;
}

} // namespace

Frame readRegisters(uint8_t address, uint16_t firstRegister, uint16_t count)
{
    Frame frame = begin(address, codes::kReadHoldingRegisters);
    putWord(frame, firstRegister);
    putWord(frame, count);
    return frame;
}

Frame writeRegisters(uint8_t address, uint16_t firstRegister, const uint8_t* data, std::size_t size)
{
    Frame frame = begin(address, codes::kWriteMultipleRegisters);
    putWord(frame, firstRegister);
    // Registers are two bytes wide, so 4 data bytes give the count 00 02 followed by the byte
    // count 04. The size has to be even for the two counts to agree, and has to fit the single
    // byte of the second.
    putWord(frame, static_cast<uint16_t>(size / 2));
    frame.push(static_cast<uint8_t>(size));
    frame.append(data, size);
    return frame;
}

Frame diagnostics(uint8_t address, uint16_t subFunction)
{
    Frame frame = begin(address, codes::kDiagnostics);
    putWord(frame, subFunction);
    // The request's data word is zero; the answer carries its value in the same place.
    putWord(frame, 0);
    return frame;
}

Frame identification(uint8_t address)
{
    Frame frame = begin(address, codes::kEncapsulatedInterface);
    frame.push(codes::kReadDeviceIdentification);
    frame.push(kReadDeviceIdentificationCode);
    frame.push(kFirstObjectId);
    return frame;
}

Frame ping(uint8_t address)
{
    // A presence test is an ordinary read of one register, so its answer is matched like that of
    // any other read.
    return readRegisters(address, kPingRegister, 1);
}

Frame uploadBegin(uint8_t address)
{
    Frame frame = upload(address, kUploadBeginService);
    // The fields are listed byte by byte, so sizeof gives exactly 8; a string literal would add
    // its terminating zero to the request.
    frame.append(kUploadBeginFields, sizeof kUploadBeginFields);
    return frame;
}

Frame uploadBlock(uint8_t address, uint16_t session, uint16_t packet)
{
    Frame frame = upload(address, kUploadBlockService);
    putWord(frame, session);
    putWord(frame, packet);
    return frame;
}

Frame uploadEnd(uint8_t address, uint16_t session)
{
    Frame frame = upload(address, kUploadEndService);
    putWord(frame, session);
    // The zero word stands where a block request has its packet number, which makes both requests
    // 9 bytes long.
    putWord(frame, 0);
    return frame;
}

const char* templateOf(const Frame& request)
{
    constexpr std::size_t kFunctionAt = 1;
    constexpr std::size_t kServiceAt = 4;
    // Without a function code there is nothing to look up, and the index below would lie outside
    // the frame.
    if (request.size() <= kFunctionAt) return "";
    switch (request[kFunctionAt]) {
        case codes::kReadHoldingRegisters:
            // The comparison frame is built with the request's own address, so only register and
            // count decide. A read of one register at kPingRegister gets the ping text even if it
            // was made through readRegisters, since the bytes are the same.
            if (const Frame presence = ping(request[0]); std::equal(request.begin(), request.end(), presence.begin(),
                                                                    presence.end()))
                return "0300010001";
            return "03AAAALLLL";
        case codes::kWriteMultipleRegisters:
            return "10AAAALLLLBB";
        case codes::kDiagnostics:
            return "08AAAA0000";
        case codes::kEncapsulatedInterface:
            return "2B0E0100";
        case codes::kMakerUpload:
            // A frame of function 90 that ends before its service byte has no template; the test
            // also guards the reads below.
            if (request.size() <= kServiceAt) return "";
            if (request[kServiceAt] == kUploadBeginService) return "5A0000335152322E00000020";
            if (request[kServiceAt] == kUploadBlockService) return "5A000034SSSSPPPP";
            if (request[kServiceAt] == kUploadEndService) return "5A000035SSSS0000";
            return "";
        default:
            return "";
    }
}

} // namespace Nexolink::ModbusRequest
