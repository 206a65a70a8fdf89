#pragma once
// DeviceNet explicit messages through the DeviceNet master library ("DNC.dll")
// running on an IXXAT adapter. openInterface starts the master with its own
// MAC id and the baud rate (kbit/s) and opens one explicit connection to the
// drive; sendMessage turns a request bag into an explicit request, waits for
// the library's response event and answers the response data and the
// general status, or the library's text of an error code.
//
// The library reports through one callback, from its own threads, into the
// process-wide DeviceNetEventQueue; so only one master is served at a time.
// Every wait for an event has the bound its step gives. Events left over
// from an earlier request are dropped before each request goes out (stale
// input: a plainly wrong result if taken).
//
// Bags (DeviceNetKeys). Settings: the start time-out in seconds, the
// master's own MAC id, the attempts to open the connection, the drive's MAC
// id. Request: the operation; for an explicit request the MAC id, service,
// class, instance, attribute and the data (at most 512 bytes); for an error
// text the code whose text is wanted, under kGeneralError. Answer: the
// general error (0 success, kNoAnswer for no answer or no response read,
// else the library's code or the drive's general status) and the data.

#include "hardware/devicenet/DeviceNetEventQueue.h"
#include "hardware/HardwareInterface.h"
#include "qoma/vendor/DncApi.h"

#include <chrono>
#include <memory>

namespace Nexolink {

class DeviceNetMasterLibrary;
class IxxatDeviceEnumerator;

class HardwareInterfaceDeviceNetDll : public HardwareInterface {
public:
    static constexpr int32_t kEventResponse = DNC_EVENT_RESPONSE;
    static constexpr int32_t kEventConnected = DNC_EVENT_CONNECTED;
    static constexpr int32_t kEventStarted = DNC_EVENT_STARTED;

    static constexpr int32_t kMaxDataLength = DNC_MAX_DATA;
    static constexpr int32_t kErrorTextSize = 255;
    // Attempts to open the explicit connection, whatever the settings ask:
    // a stored count of millions would hold the connect for months, a hang
    // only a kill ends.
    static constexpr int32_t kMaxConnectAttempts = 10;
    // Waits for the connection's events and for a response.
    static constexpr std::chrono::seconds kConnectTimeout{3};
    static constexpr std::chrono::seconds kResponseTimeout{1000};

    // Throws when "DNC.dll", "vcinpl.dll" or an entry point is missing.
    HardwareInterfaceDeviceNetDll();
    HardwareInterfaceDeviceNetDll(const HardwareInterfaceDeviceNetDll& other);
    // Leaves the master as it is; the library stops it when its last user goes.
    ~HardwareInterfaceDeviceNetDll() override;

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) override;
    // 1 when the master runs and the explicit connection is open, else 0.
    int32_t openInterface() override;
    // Closes the explicit connection and stops the master; 0 in every case.
    int32_t closeInterface() override;

    // 1 when the next event is the expected one; 0 on time-out (nothing is
    // taken) or when another event comes first (it is taken all the same).
    int32_t waitForCallback(std::chrono::milliseconds timeout, int32_t expectedCode);
    static void callbackAdapter(int32_t eventCode, int32_t param1, int32_t param2);

    // Test seam: a shorter wait for a response than kResponseTimeout.
    void setResponseTimeout(std::chrono::milliseconds timeout) { responseTimeout = timeout; }
    int32_t getConnection() const { return connection; }
    DeviceNetEvent getLastEvent() const { return lastEvent; }

protected:
    // A failure carries the library's code when DNC_GetResponse gave one.
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override;

private:
    int32_t startMaster();
    int32_t openConnection();
    TransportResult explicitRequest(const GenericParameters& request, GenericParameters& answer);
    TransportResult errorText(const GenericParameters& request, GenericParameters& answer);

    DeviceNetEvent lastEvent;
    int32_t connection = 0;
    std::chrono::milliseconds responseTimeout = kResponseTimeout;
    std::shared_ptr<DeviceNetMasterLibrary> library;
    std::shared_ptr<IxxatDeviceEnumerator> enumerator;
};

} // namespace Nexolink
