#pragma once
// The transport under a fieldbus protocol: one physical access path (a COM
// port, a CAN adapter, a TCP endpoint). It lists the paths of its kind,
// opens and closes its own, and carries one request and its answer at a time.
//
// Return values. Every transport:
// - getAvailableInterfaces: 0 when the paths of the kind could be listed,
//   else a negative code (E_FAIL when the serial transports find no port at
//   all, the vendor library's code for the CAN and DeviceNet adapters); the
//   list gains nothing then.
// - openInterface: 1 when the path is open; a failure is 0 unless the
//   transport's header says otherwise (Ethernet: -1 for a refused connection).
// - exchange: one TransportResult, status 1 when the answer bag holds the
//   answer, else 0 with the code and text of the failure where the
//   transport has them (read back as the last error, another thread's
//   success could pass this failure for success: a failure reported as
//   success). sendMessage gives its
//   status alone. Both keep the code and text as the last error.
// closeInterface has no common convention: each transport's header states
// what its close returns (some always 0, some 1 when closed). Callers take
// nothing from it.
//
// Copies share the mutex of the object they were copied from (so every path
// listed from one prototype serialises on one lock) and get their own copy of
// the settings. The last error is guarded: several threads exchange through
// one transport and read it back (a data race otherwise: a crash).

#include "common/WString.h"
#include "hardware/GenericParameters.h"
#include "hardware/TransportResult.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Nexolink {

class HardwareInterface {
public:
    HardwareInterface();
    HardwareInterface(const HardwareInterface& other);
    HardwareInterface& operator=(const HardwareInterface&) = delete;
    virtual ~HardwareInterface();

    // Appends one new copy of this object per present path of its kind.
    virtual int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) = 0;
    virtual int32_t openInterface() = 0;
    virtual int32_t closeInterface() = 0;
    // One request and its answer; the result of this very exchange.
    TransportResult exchange(const GenericParameters& request, GenericParameters& answer);
    int32_t sendMessage(const GenericParameters& request, GenericParameters& answer);
    // The protocol refused the answer the last exchange carried (another
    // object's, another command's, another request's): the request's own
    // answer may still be on its way, and a transport on which it could
    // pass for the next request's waits it out as after an answer that did
    // not come whole. Nothing by default.
    virtual void answerRefused() {}
    virtual void setBaudrate(int32_t value);

    corvane::WString getName() const { return name; }
    corvane::WString getNameToOpen() const { return nameToOpen; }
    int32_t getUniqueId() const { return uniqueId; }
    int32_t getBaudrate() const { return baudrate; }
    void setParameters(const GenericParameters& parameters);
    corvane::WString getLastErrorString() const;
    int32_t getLastErrorCode() const;
    // Code and text of the last error, read together.
    std::pair<int32_t, corvane::WString> getLastError() const;

    // The lock transports take around one exchange (shared by all copies).
    std::mutex& getMutex() const { return *mutex; }

    // "0x01,0xab," for the bytes 0x01, 0xAB.
    static corvane::WString vecToDebug(const std::vector<uint8_t>& bytes);
    // The bytes up to the first zero byte, one character each.
    static corvane::WString bufferText(const uint8_t* begin, const uint8_t* end);

protected:
    // The exchange each transport carries out.
    virtual TransportResult transfer(const GenericParameters& request, GenericParameters& answer) = 0;
    void setLastError(int32_t code, const corvane::WString& text);

    corvane::WString name;
    corvane::WString nameToOpen;
    int32_t uniqueId = 0;
    int32_t baudrate = 0;
    std::shared_ptr<std::mutex> mutex;
    GenericParameters settings;

private:
    mutable std::mutex errorMutex_;
    corvane::WString lastErrorString_;
    int32_t lastErrorCode_ = 0;
};

} // namespace Nexolink
