/*
 * Carries explicit DeviceNet requests through the master library, whose calls are completed by
 * events. The library reports these to callbackAdapter, which puts them in the process-wide event
 * queue, and waitForCallback takes them out one at a time. openInterface starts the master and
 * then opens the connection that transfer sends on; closeInterface undoes both. These three hold
 * the mutex, and the private steps they call rely on that. The queue is emptied before each new
 * exchange so that old events cannot answer it.
 */
#include "hardware/devicenet/HardwareInterfaceDeviceNetDll.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/devicenet/DeviceNetKeys.h"
#include "devicenet/DeviceNetMasterLibrary.h"
#include "DllWrapper.h"
#include "can/IxxatDeviceEnumerator.h"

#include <algorithm>
#include <cstring>

namespace Nexolink {

using corvane::WString;
namespace Keys = DeviceNetKeys;

namespace {

// Arguments the library takes as they are; their meaning is the library's.
constexpr int32_t kInitMode = 3;
constexpr int32_t kInitFlags = 0;
constexpr int32_t kConnectMode = 3;
constexpr int32_t kConnectFlags = 0;
constexpr int32_t kCloseTimeoutMs = 1000;
constexpr uint16_t kReservedField = 0xFFFF;

int32_t intOf(const GenericParameters& bag, uint32_t key)
{
    // Starts at 0, which is the result when getInt leaves it alone.
    int32_t value = 0;
    bag.getInt(key, value);
    return value;
}

WString textOf(const char* field, std::size_t size)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(field);
    return HardwareInterface::bufferText(begin, begin + size);
}

} // namespace

HardwareInterfaceDeviceNetDll::HardwareInterfaceDeviceNetDll()
    : library(std::make_shared<DeviceNetMasterLibrary>()), enumerator(std::make_shared<IxxatDeviceEnumerator>())
{}

// Shares the loaded library and the enumerator instead of loading them again, so listing several
// adapters costs one load.
HardwareInterfaceDeviceNetDll::HardwareInterfaceDeviceNetDll(const HardwareInterfaceDeviceNetDll& other)
    : HardwareInterface(other),
      lastEvent(other.lastEvent),
      connection(other.connection),
      responseTimeout(other.responseTimeout),
      library(other.library),
      enumerator(other.enumerator)
{}

HardwareInterfaceDeviceNetDll::~HardwareInterfaceDeviceNetDll() = default;

int32_t HardwareInterfaceDeviceNetDll::getAvailableInterfaces(
    std::vector<std::shared_ptr<HardwareInterface>>& interfaces)
{
    CORVANE_TRACE("getAvailableInterfaces()");
    std::vector<VciDeviceInfo> infos;
    const int32_t result = enumerator->getInterfaceInfos(infos);
    if (result < 0) return result;
    for (const auto& info : infos) {
        // This object serves as the template: its name and id are set for each device and then
        // copied into a new interface. After the call it still carries the values of the last
        // device listed.
        name = textOf(info.manufacturer, sizeof info.manufacturer) + ":" +
               textOf(info.uniqueHardwareId, sizeof info.uniqueHardwareId);
        nameToOpen = name;
        uniqueId = IxxatDeviceEnumerator::uniqueIdOf(info);
        interfaces.push_back(std::make_shared<HardwareInterfaceDeviceNetDll>(*this));
    }
    return result;
}

// The callback gets no object to work on, hence the process-wide queue. It only queues the event;
// judging it is left to the thread in waitForCallback.
void HardwareInterfaceDeviceNetDll::callbackAdapter(int32_t eventCode, int32_t param1, int32_t param2)
{
    CORVANE_TRACE("callbackAdapter");
    DeviceNetEventQueue::instance().push({eventCode, param1, param2});
}

// Judges only the first event in the queue. Any other code ends the wait with 0 and is used up,
// even if the expected event stands right behind it, so callers must wait for events in the order
// they arrive.
int32_t HardwareInterfaceDeviceNetDll::waitForCallback(std::chrono::milliseconds timeout, int32_t expectedCode)
{
    CORVANE_TRACE("waitForCallback");
    std::vector<int32_t> queued;
    const auto event = DeviceNetEventQueue::instance().takeFirst(std::chrono::steady_clock::now() + timeout, queued);
    if (!event) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("waitForCallback failed -> Timeout"));
        return 0;
    }
    // Stored before the code is checked; openConnection reads the connection handle from it.
    lastEvent = *event;
    if (event->code == expectedCode) return 1;
    CORVANE_TRACE_LINE(corvane::TraceError, WString("waitForCallback failed -> wrong event"));
    for (const int32_t code : queued)
        CORVANE_TRACE_LINE(corvane::TraceError, WString("Event occured: ") + corvane::toString(code));
    return 0;
}

// Gives 0 when the adapter is not found or the start event does not come. A refused init or start
// still gives 1, so openInterface goes on to try the connection.
int32_t HardwareInterfaceDeviceNetDll::startMaster()
{
    int32_t ownMacId = 0;
    int32_t startTimeout = 0;
    settings.getInt(Keys::kOwnMacId, ownMacId);
    settings.getInt(Keys::kStartTimeout, startTimeout);
    VciId adapter{};
    if (enumerator->getVciId(uniqueId, adapter) != 1) return 0;
    // Emptied before the master starts, as a started event from an earlier run would end the wait
    // below too soon.
    DeviceNetEventQueue::instance().clear();
    library->registerEventCallback(&HardwareInterfaceDeviceNetDll::callbackAdapter);
    if (library->init(ownMacId, baudrate & 0xFFFF, kInitMode, &adapter, kInitFlags) != DNC_OK)
        return 1; // the connection attempt decides
    if (library->start() != DNC_OK) return 1;
    // The setting is in seconds. A negative one counts as 0, which accepts only an event already
    // queued.
    return waitForCallback(std::chrono::seconds(std::max(startTimeout, 0)), kEventStarted);
}

int32_t HardwareInterfaceDeviceNetDll::openConnection()
{
    int32_t macId = 0;
    int32_t attempts = 1;
    settings.getInt(Keys::kMacId, macId);
    settings.getInt(Keys::kConnectAttempts, attempts);
    // At least one attempt is made, even when the setting is 0 or negative.
    attempts = std::clamp(attempts, 1, kMaxConnectAttempts);
    bool connected = false;
    for (int32_t attempt = 0; attempt < attempts && !connected; ++attempt) {
        connection = 0;
        // Events of an earlier attempt that gave up are no answer to this one
        // (its handle taken for this connection's: a plainly wrong result).
        DeviceNetEventQueue::instance().clear();
        const int32_t handle = library->openExplCnxn(macId, kConnectMode, kConnectFlags);
        // Values below DNC_FIRST_HANDLE are error codes, not handles; the next attempt follows
        // without a pause.
        if (handle < DNC_FIRST_HANDLE) continue;
        // Two events must come in this order, connected and then response. Each has its own
        // kConnectTimeout, so one attempt can take twice that long.
        if (waitForCallback(kConnectTimeout, kEventConnected) != 1 ||
            waitForCallback(kConnectTimeout, kEventResponse) != 1)
            continue;
        // Fetched but not evaluated: opening needs only the event's parameter.
        DncExplicitResponse response{};
        library->getResponse(handle, &response);
        // lastEvent is now the response event, the second wait having replaced the connected one.
        // Its param2 is the handle that later requests and the close use; the local handle only
        // served to fetch the response.
        connection = lastEvent.param2;
        connected = true;
    }
    DeviceNetEventQueue::instance().clear();
    return connected ? 1 : 0;
}

int32_t HardwareInterfaceDeviceNetDll::openInterface()
{
    CORVANE_TRACE("openConnection");
    // Taken although the exchanges' lock alone would do: a guard or upload
    // thread's request must not meet a half-open connection.
    std::lock_guard lock(getMutex());
    if (startMaster() != 1) return 0;
    return openConnection();
}

int32_t HardwareInterfaceDeviceNetDll::closeInterface()
{
    CORVANE_TRACE("closeInterface");
    std::lock_guard lock(getMutex());
    // The connection is closed while the master still runs, and the handle is zeroed so that a
    // second close skips this step.
    if (connection != 0) {
        // The handle is given up either way: the master's stop ends it too.
        library->closeExplCnxn(connection, kCloseTimeoutMs);
        connection = 0;
    }
    // Stopped even without a connection, since the master may have started before the connection
    // attempt failed.
    library->stop();
    DeviceNetEventQueue::instance().clear();
    return 0;
}

TransportResult HardwareInterfaceDeviceNetDll::transfer(const GenericParameters& request, GenericParameters& answer)
{
    // Held for the whole exchange, waiting included, so no second request under this mutex can
    // take this one's events.
    std::lock_guard lock(getMutex());
    switch (intOf(request, Keys::kOperation)) {
        case Keys::kOperationExplicit:
            return explicitRequest(request, answer);
        case Keys::kOperationErrorText:
            return errorText(request, answer);
        default:
            CORVANE_TRACE_LINE(corvane::TraceFatal, WString("Unknown DeviceNet command"));
            return TransportResult::failed();
    }
}

TransportResult HardwareInterfaceDeviceNetDll::explicitRequest(const GenericParameters& request,
                                                               GenericParameters& answer)
{
    // Set first, so that each early exit without a code of its own, such as a time-out, reads as
    // "no answer".
    answer.setInt(Keys::kGeneralError, Keys::kNoAnswer);
    const auto& data = request.getData();
    if (data.size() > static_cast<std::size_t>(kMaxDataLength)) {
        // The record has room for 512 bytes: a longer request is refused.
        const WString text = WString("DeviceNet request data too long: ") +
                             corvane::toString(static_cast<int32_t>(data.size())) + " bytes";
        CORVANE_TRACE_LINE(corvane::TraceError, text);
        return TransportResult::failed(0, text);
    }
    DncExplicitRequest record{};
    // The casts keep only the low bits, 8 for MAC id and service and 16 for the others, so callers
    // must pass values that fit. The traces below show the values before the cut.
    record.macId = static_cast<uint8_t>(intOf(request, Keys::kMacId));
    record.service = static_cast<uint8_t>(intOf(request, Keys::kService));
    record.classId = static_cast<uint16_t>(intOf(request, Keys::kClass));
    record.instance = static_cast<uint16_t>(intOf(request, Keys::kInstance));
    record.attribute = static_cast<uint16_t>(intOf(request, Keys::kAttribute));
    record.reserved = kReservedField;
    // Fits because of the length check above; the bytes behind the data stay zero.
    std::copy(data.begin(), data.end(), record.data);
    record.dataLength = static_cast<uint16_t>(data.size());

    CORVANE_TRACE(WString("Mac Id   : ") + corvane::toString(intOf(request, Keys::kMacId)));
    CORVANE_TRACE(WString("Service  : ") + corvane::toString(intOf(request, Keys::kService)));
    CORVANE_TRACE(WString("Class Id : ") + corvane::toString(intOf(request, Keys::kClass)));
    CORVANE_TRACE(WString("Instance : ") + corvane::toString(intOf(request, Keys::kInstance)));
    CORVANE_TRACE(WString("Attribute: ") + corvane::toString(intOf(request, Keys::kAttribute)));
    if (!data.empty()) CORVANE_TRACE_LINE(corvane::TraceInfo, WString("Data     : ") + vecToDebug(data));

    // A response or error event left from a request that gave up would be
    // taken as this request's answer (a plainly wrong result).
    DeviceNetEventQueue::instance().clear();
    const int32_t handle = library->sendExplRequest(connection, &record);
    // The return value is either a handle or an error code, and a code is passed on as the general
    // error.
    if (handle < DNC_FIRST_HANDLE) {
        answer.setInt(Keys::kGeneralError, handle);
        return TransportResult::failed();
    }
    if (waitForCallback(responseTimeout, kEventResponse) != 1) {
        CORVANE_TRACE("waitForCallback unsuccessfull");
        return TransportResult::failed();
    }
    DncExplicitResponse response{};
    const int32_t result = library->getResponse(handle, &response);
    if (result != DNC_OK) {
        CORVANE_TRACE("DNC_GetResponse unsucessfull");
        // The library's code travels in the result, while kGeneralError keeps "no answer".
        return TransportResult::failed(result);
    }
    // The device did answer, but with an error. Its status goes into kGeneralError, from which an
    // error text request can fetch the description.
    if (response.generalStatus != 0) {
        answer.setInt(Keys::kGeneralError, response.generalStatus);
        return TransportResult::failed();
    }
    std::size_t length = response.dataLength;
    // The record holds 512 bytes: a longer length read as it stands would
    // read past it (a crash).
    if (length > static_cast<std::size_t>(kMaxDataLength)) {
        CORVANE_TRACE_LINE(corvane::TraceWarn, WString("Response length ") + corvane::toString(response.dataLength) +
                                                   " cut to " + corvane::toString(kMaxDataLength));
        length = kMaxDataLength;
    }
    answer.setData(std::vector<uint8_t>(response.data, response.data + length));
    answer.setInt(Keys::kGeneralError, 0);
    CORVANE_TRACE(WString("Response : ") + vecToDebug(answer.getData()));
    return TransportResult::answered();
}

TransportResult HardwareInterfaceDeviceNetDll::errorText(const GenericParameters& request, GenericParameters& answer)
{
    char buffer[kErrorTextSize] = {};
    library->getCipErrorDescription(intOf(request, Keys::kGeneralError), kErrorTextSize, buffer);
    // The search stays within the buffer, so a text that fills it without a terminator is refused.
    // An empty description still counts as answered, with no bytes.
    const char* end = static_cast<const char*>(std::memchr(buffer, 0, sizeof buffer));
    if (!end) return TransportResult::failed();
    // The cast gives both ends the same pointer type, which the vector's range constructor needs.
    answer.setData(std::vector<uint8_t>(static_cast<const char*>(buffer), end));
    return TransportResult::answered();
}

} // namespace Nexolink
