#pragma once
// Drive objects over CANopen expedited SDO (at most 4 data bytes per object):
// requests on 0x600 + node, answers from 0x580 + node. Drive objects below
// 0x1000 and 8000 to 8099 are reached at index + 0x3000; other indices
// (0x1018 and the like) as they are.
//
// An abort from the drive returns 1 (an answer came) with the abort code as
// the last error code and its text from the "CanOpen" family; a missing
// answer leaves 0x1101. An answer is matched to its request before a field is
// read: an upload takes only an expedited upload response, a download only a
// download response, each for the request's index and subindex, or an abort
// of that object; anything else (a segmented transfer, another object's or
// another service's answer: a plainly wrong result if taken) fails with
// ProtocolError::kInvalidAnswer, as does
// an answer too short for what it announces, which is never read past its
// end. Each request names the answer's identifier (CanKeys::kAnswerId), so
// the transport can pass over frames of other nodes.

#include "protocols/FieldbusProtocol.h"
#include "protocols/ProtocolErrors.h"

#include <array>

namespace Nexolink {

class FieldbusProtocolCanOpenBase : public FieldbusProtocol {
public:
    static constexpr const char* kDefaultBaudrate = "125k";
    static constexpr const char* kErrorFamily = "CanOpen";
    static constexpr int32_t kNoAnswer = 0x1101;
    static constexpr uint32_t kRequestBase = 0x600;
    static constexpr uint32_t kAnswerBase = 0x580;
    static constexpr uint8_t kUploadRequest = 0x40;
    static constexpr uint8_t kDownloadRequest = 0x23;
    static constexpr uint8_t kAbortBit = 0x80;

    using Frame = std::array<uint8_t, 8>;

    explicit FieldbusProtocolCanOpenBase(int32_t networkScan);
    ~FieldbusProtocolCanOpenBase() override;

    int32_t readParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;
    int32_t writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t value) override;
    int32_t getMaxDataLength() override { return 4; }
    int32_t ping(int32_t address, int32_t baudrate) override;
    // Sets the last error code and text from an SDO answer.
    virtual void checkResponse(const GenericParameters& answer);

    // The index on the wire for a drive object's index.
    static int32_t mapIndex(int32_t index);
    static Frame uploadRequest(int32_t mappedIndex, int32_t subindex);
    static Frame downloadRequest(int32_t mappedIndex, int32_t subindex, int32_t value, int32_t dataBytes);

protected:
    // True when an object value was read without an abort (an abort code
    // is no value: a plainly wrong result otherwise).
    bool readObject(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) override;
    // A write the drive accepted: an aborted one taken as done would be a
    // failure reported as success.
    bool writeObject(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t value);

private:
    int32_t transfer(int32_t node, const Frame& frame, GenericParameters& answer);
    bool validRequest(int32_t node, int32_t index, int32_t subindex);
};

} // namespace Nexolink
