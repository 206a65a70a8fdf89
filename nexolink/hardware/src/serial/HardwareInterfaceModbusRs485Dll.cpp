#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ComponentFolders.h"
#include "serial/ComPortEnumerator.h"
#include "DllWrapper.h"
#include "hardware/serial/SerialKeys.h"
#include "rtulink/ErrorText.h"
#include "rtulink/rtulink.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace Nexolink {

using corvane::WString;

namespace {

// Compile-time check that our pointer types match the library's exports.
template <typename Ours, typename Theirs>
constexpr bool sameType = std::is_same_v<Ours, Theirs>;

} // namespace

HardwareInterfaceModbusRs485Dll::HardwareInterfaceModbusRs485Dll()
{
    library = std::make_shared<DllWrapper>(WString(kLibraryName), getModuleDirectory());
    enumerator = std::make_shared<ComPortEnumerator>();
    mbOpen = library->getFunction<decltype(mbOpen)>(WString("mbOpen"));
    mbClose = library->getFunction<decltype(mbClose)>(WString("mbClose"));
    mbDirect = library->getFunction<decltype(mbDirect)>(WString("mbDirect"));
    mbWriteObj = library->getFunction<decltype(mbWriteObj)>(WString("mbWriteObj"));
    mbReadObj = library->getFunction<decltype(mbReadObj)>(WString("mbReadObj"));
    getTimeout = library->getFunction<decltype(getTimeout)>(WString("_GetTimeout@12"));
    setTimeout = library->getFunction<decltype(setTimeout)>(WString("SetTimeout"));
    mbGetVersionLib = library->getFunction<decltype(mbGetVersionLib)>(WString("mbGetVersionLib"));
    static_assert(sameType<decltype(mbOpen), decltype(&::mbOpen)>);
    static_assert(sameType<decltype(mbClose), decltype(&::mbClose)>);
    static_assert(sameType<decltype(mbDirect), decltype(&::mbDirect)>);
    static_assert(sameType<decltype(mbWriteObj), decltype(&::mbWriteObj)>);
    static_assert(sameType<decltype(mbReadObj), decltype(&::mbReadObj)>);
    static_assert(sameType<decltype(getTimeout), decltype(&::GetTimeout)>);
    static_assert(sameType<decltype(setTimeout), decltype(&::SetTimeout)>);
    static_assert(sameType<decltype(mbGetVersionLib), decltype(&::mbGetVersionLib)>);
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("VersionInfo: ") + kLibraryName + "(" + library->getVersionText() + ")");
}

HardwareInterfaceModbusRs485Dll::HardwareInterfaceModbusRs485Dll(const HardwareInterfaceModbusRs485Dll& other)
    : HardwareInterface(other),
      mbOpen(other.mbOpen),
      mbClose(other.mbClose),
      mbDirect(other.mbDirect),
      mbWriteObj(other.mbWriteObj),
      mbReadObj(other.mbReadObj),
      getTimeout(other.getTimeout),
      setTimeout(other.setTimeout),
      mbGetVersionLib(other.mbGetVersionLib),
      library(other.library),
      enumerator(other.enumerator)
{}

HardwareInterfaceModbusRs485Dll::~HardwareInterfaceModbusRs485Dll() = default;

WString HardwareInterfaceModbusRs485Dll::getLibraryVersionText() const
{
    return library->getVersionText();
}

int32_t HardwareInterfaceModbusRs485Dll::getAvailableInterfaces(
    std::vector<std::shared_ptr<HardwareInterface>>& interfaces)
{
    CORVANE_TRACE("getAvailableInterfaces()");
    std::vector<WString> names;
    const int32_t result = enumerator->getInterfaceInfos(names);
    if (result < 0) return result;
    for (const auto& portName : names) {
        const auto number = ComPortEnumerator::portNumber(portName);
        if (!number) continue; // digits only: not a port name
        name = portName;
        nameToOpen = portName;
        uniqueId = *number;
        interfaces.push_back(std::make_shared<HardwareInterfaceModbusRs485Dll>(*this));
    }
    return result;
}

uint16_t HardwareInterfaceModbusRs485Dll::lineMode() const
{
    uint16_t mode = 0;
    WString parity;
    settings.getString(SerialKeys::kParity, parity);
    CORVANE_TRACE(WString("Parity: ") + parity);
    if (parity == WString("E")) {
        mode = 4;
    } else if (parity == WString("O")) {
        mode = 6;
    } else if (!(parity == WString("N"))) {
        CORVANE_TRACE_LINE(corvane::TraceFatal, "Parity error");
    }
    WString stopBits;
    settings.getString(SerialKeys::kStopBits, stopBits);
    CORVANE_TRACE(WString("StopBits: ") + stopBits);
    if (stopBits == WString("2")) {
        mode |= 1;
    } else if (!(stopBits == WString("1"))) {
        CORVANE_TRACE_LINE(corvane::TraceFatal, "Stopbits error");
    }
    return mode;
}

int32_t HardwareInterfaceModbusRs485Dll::openInterface()
{
    CORVANE_TRACE("openInterface()");
    const uint16_t mode = lineMode();
    if (mbOpen(static_cast<uint16_t>(uniqueId), static_cast<uint32_t>(baudrate), mode) != nullptr) return 0;
    uint32_t readInterval = 0;
    uint32_t readTotal = 0;
    uint32_t writeTotal = 0;
    getTimeout(&readInterval, &readTotal, &writeTotal);
    setTimeout(readInterval, kReadTotalTimeoutMs, kWriteTotalTimeoutMs);
    return 1;
}

int32_t HardwareInterfaceModbusRs485Dll::closeInterface()
{
    CORVANE_TRACE("closeInterface()");
    return mbClose() == nullptr ? 1 : 0;
}

void HardwareInterfaceModbusRs485Dll::answerRefused()
{
    // Plainly wrong result otherwise: the library took a whole frame of the
    // slave that the protocol refused (another register count, another
    // echo); the request's own reply may still come, and a read reply does
    // not name its registers, so the next request would take it. Its rest is
    // waited out as the library waits out a reply that did not come: up to
    // one read time after the request's own ran out (plainly wrong result
    // otherwise: a reply between the two would still pass for the next
    // request's). Counted from the request, as the library counts: counted
    // from a refused frame that came late, the next request would wait up to
    // one read time longer. A request the library may have held back went
    // out later than it was handed over, at most when its frame came.
    std::lock_guard lock(getMutex());
    const auto now = std::chrono::steady_clock::now();
    const auto sentAt = handedAt.value_or(now);
    const std::chrono::milliseconds readTotal(kReadTotalTimeoutMs);
    lateUntil = std::max(now, sentAt + readTotal) + readTotal;
}

TransportResult HardwareInterfaceModbusRs485Dll::transfer(const GenericParameters& request, GenericParameters& answer)
{
    CORVANE_TRACE("sendMessage()");
    std::chrono::steady_clock::time_point waitUntil;
    {
        std::lock_guard lock(getMutex());
        waitUntil = std::exchange(lateUntil, {});
    }
    // The library drops the input waiting before it sends, so what comes
    // until then is no reply to this request.
    std::this_thread::sleep_until(waitUntil);
    // The request is a zero-terminated text; a bag without the zero is cut
    // at its end rather than read past (a crash; only then is it copied).
    const auto& data = request.getData();
    const char* requestText = reinterpret_cast<const char*>(data.data());
    std::string terminated;
    if (data.empty() || std::memchr(data.data(), 0, data.size()) == nullptr) {
        terminated.assign(data.begin(), data.end());
        requestText = terminated.c_str();
    }
    CORVANE_TRACE(WString(std::string(requestText)));

    uint8_t buffer[kAnswerBufferBytes] = {};
    const auto handed = std::chrono::steady_clock::now();
    const char* failed = mbDirect(requestText, reinterpret_cast<char*>(buffer), kAnswerBufferBytes, 1);
    {
        // The exchanges of one link take turns (the protocol's lock); the
        // library holds one back beyond that only while it waits out a reply
        // it did not take, which a failed exchange may leave behind.
        std::lock_guard lock(getMutex());
        handedAt = heldBackMaybe ? std::nullopt : std::optional(handed);
        heldBackMaybe = failed != nullptr;
    }
    if (failed == nullptr) {
        CORVANE_TRACE(bufferText(buffer, buffer + kAnswerBufferBytes));
        // The bag keeps its buffer from one exchange to the next.
        answer.getData().assign(buffer, buffer + kAnswerBufferBytes);
        return TransportResult::answered();
    }
    const WString text(std::string(failed, strnlen(failed, rtulink::kMaxTextLength)));
    CORVANE_TRACE_LINE(corvane::TraceError, text);
    return TransportResult::failed(rtulink::errorNumberOf(failed), text);
}

} // namespace Nexolink
