/*
 * Answers the device link's COM calls in-process, so tests can steer each step and look at what
 * arrived. A call path runs from the manager to its one interface, from there through
 * connectDevice to the device, and from the device's parameter calls into the drive core. Each
 * object holds a reference to the one below it, so they are built from the device upwards. Tests
 * change behaviour through public fields between calls and read the recorded calls afterwards. A
 * failed access leaves its code in the device until the next access that succeeds.
 */
#pragma once
// Small COM objects that implement the component's type-library interfaces
// for the device link's tests: a communication manager that hands out one
// fieldbus interface, which connects one device; the device reads and writes
// the objects of a simulated drive core in-process. The interface posts its
// node-guard event through the apartment queue of the thread that made it,
// as the component does. Members the link does not use answer E_NOTIMPL.

#include "com/Apartment.h"
#include "com/Bstr.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/ErrorInfo.h"
#include "qoma/sim/DriveCore.h"
#include "typelib/Events.h"
#include "typelib/Nexolink.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qoma::guitest {

// Gives each unneeded pure virtual member a body, without which the fakes could not be
// instantiated. Commas inside the signature's own parentheses do not split the macro argument, so
// members with several parameters fit too.
#define QOMA_NOT_USED(signature) \
    HRESULT signature override   \
    {                            \
        return E_NOTIMPL;        \
    }

// What the device was called with.
struct DeviceCall {
    bool write;
    SHORT size;
    SHORT index;
    SHORT subIndex;
    // 0 for a read. A write keeps the signed 32-bit number as passed, so 0xFFFFFFFF is recorded as
    // -1.
    LONG value;
};

// How a failed access shows to the caller.
enum class DeviceFailure {
    Raise,    // the call fails (0x80040501 / 0x80040502), lastErrorCode set
    CodeOnly, // the call succeeds, lastErrorCode set
};

// Both access methods take the same steps: record the call, run the hook, check that the object is
// reachable, ask the drive core, then set or clear the error code.
class FakeDevice : public qoma::com::DispatchImpl<Nexolink::IFieldbusDevice> {
public:
    using ComInterfaces =
        qoma::com::Interfaces<Nexolink::IFieldbusDevice, qoma::com::As<IDispatch, Nexolink::IFieldbusDevice>>;
    // The top bit makes FAILED() true. The cast is explicit because 0x80040501 does not fit the
    // signed HRESULT as a positive number.
    static constexpr HRESULT kReadFailed = static_cast<HRESULT>(0x80040501);
    static constexpr HRESULT kWriteFailed = static_cast<HRESULT>(0x80040502);
    static constexpr LONG kRefusedCode = 0x1021;

    // Only a reference is kept: the drive core must outlive the device.
    explicit FakeDevice(sim::DriveCore& drive) : drive_(drive) {}

    HRESULT get_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG* pValue) override
    {
        // Recorded before anything can fail, so refused accesses appear in calls as well.
        calls.push_back({false, size, index, subIndex, 0});
        // The hook gets a reference into the vector. If it makes another access on this device,
        // the vector may grow and the reference is no longer valid.
        if (onAccess) onAccess(calls.back());
        // An object listed in missing fails before takeAnswer() is asked, as the condition stops
        // at its first true part. On this path *pValue is not written.
        if (missing.count({index, subIndex}) || !drive_.takeAnswer()) return fail(kReadFailed);
        const auto result = drive_.read(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subIndex));
        if (!result.ok()) return fail(kReadFailed);
        // Cleared on success because a client may check the code after a call that returned S_OK;
        // a code left from an earlier refusal would make this read look failed.
        lastCode_ = 0;
        *pValue = static_cast<LONG>(result.value);
        return S_OK;
    }
    HRESULT set_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG value) override
    {
        calls.push_back({true, size, index, subIndex, value});
        if (onAccess) onAccess(calls.back());
        if (missing.count({index, subIndex}) || !drive_.takeAnswer()) return fail(kWriteFailed);
        // The unsigned cast keeps the bit pattern: -7 reaches the drive core as 0xFFFFFFF9.
        const auto result = drive_.write(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subIndex),
                                         static_cast<std::uint32_t>(value));
        if (!result.ok()) return fail(kWriteFailed);
        lastCode_ = 0;
        return S_OK;
    }
    HRESULT get_lastErrorCode(LONG* pVal) override
    {
        // Counts queries for the code and for the text together, which lets a test show that a
        // failure was reported without asking the device.
        ++errorQueries;
        *pVal = lastCode_;
        return S_OK;
    }
    HRESULT get_lastErrorString(BSTR* pVal) override
    {
        // The text follows the code: empty after a successful access, a fixed refusal text after a
        // failed one.
        ++errorQueries;
        *pVal = qoma::com::allocBstrUtf8(lastCode_ ? "object refused" : "");
        return S_OK;
    }

    // The blanks around the vendor name and product code belong to the returned text, so a caller
    // sees them unless it trims.
    HRESULT get_vendorName(BSTR* pVal) override { return text("TARVELIN ", pVal); }
    HRESULT get_productCode(BSTR* pVal) override { return text(" SD2 ", pVal); }
    HRESULT get_deviceVersion(BSTR* pVal) override { return text("1.04", pVal); }
    HRESULT get_uniqueId(LONG* pVal) override
    {
        *pVal = kUniqueId;
        return S_OK;
    }
    HRESULT get_ignoreErrors(LONG* pVal) override
    {
        *pVal = ignoreErrors;
        return S_OK;
    }
    HRESULT put_ignoreErrors(LONG newVal) override
    {
        // Stored for the test to read; accesses behave the same whatever its value.
        ignoreErrors = newVal;
        return S_OK;
    }
    QOMA_NOT_USED(startUpload())
    QOMA_NOT_USED(stopUpload())
    QOMA_NOT_USED(get_uploadBuffer(BSTR*))
    QOMA_NOT_USED(get_uploadErrorText(LONG, BSTR*))
    QOMA_NOT_USED(get_motorType(BSTR*))
    QOMA_NOT_USED(get_serialNumber(BSTR*))
    QOMA_NOT_USED(get_deviceDate(BSTR*))
    QOMA_NOT_USED(get_familyCode(BSTR*))
    QOMA_NOT_USED(get_flashCompatibilityValue(LONG*))

    static constexpr LONG kUniqueId = 5;

    std::vector<DeviceCall> calls;
    // Runs after each access is recorded.
    std::function<void(const DeviceCall&)> onAccess;
    // Objects the device's protocol cannot reach.
    std::set<std::pair<SHORT, SHORT>> missing;
    // Takes effect at the next failing access and may be changed between accesses. lastCode_ is
    // set in both modes.
    DeviceFailure failure = DeviceFailure::Raise;
    // The device's error code of a refused access.
    LONG refusedCode = kRefusedCode;
    // As the client set it (the fake never loses itself).
    LONG ignoreErrors = 0;
    int errorQueries = 0;

private:
    static HRESULT text(const char* value, BSTR* pVal)
    {
        *pVal = qoma::com::allocBstrUtf8(value);
        return S_OK;
    }
    HRESULT fail(HRESULT raised)
    {
        // Set before the mode is looked at, since the client needs the code either way. With
        // CodeOnly the caller gets S_OK and an output value that was not written, so only the code
        // tells it that the read failed.
        lastCode_ = refusedCode;
        return failure == DeviceFailure::Raise ? raised : S_OK;
    }

    sim::DriveCore& drive_;
    LONG lastCode_ = 0;
};

// The hardware of the fake interface: serial port 9.
class FakeInterfaceInfo : public qoma::com::DispatchImpl<Nexolink::IInterfaceInfo> {
public:
    using ComInterfaces =
        qoma::com::Interfaces<Nexolink::IInterfaceInfo, qoma::com::As<IDispatch, Nexolink::IInterfaceInfo>>;

    HRESULT get_name(BSTR* pVal) override
    {
        *pVal = qoma::com::allocBstrUtf8("Serial port COM9");
        return S_OK;
    }
    HRESULT get_nameToOpen(BSTR* pVal) override
    {
        *pVal = qoma::com::allocBstrUtf8("COM9");
        return S_OK;
    }
    HRESULT get_uniqueId(LONG* pVal) override
    {
        *pVal = 9;
        return S_OK;
    }
};

// Besides the interface calls it is a connection point container, through which a client attaches
// its sink for the node-guard event.
class FakeInterface : public qoma::com::DispatchImpl<Nexolink::IFieldbusInterface>,
                      public qoma::com::ConnectionPointContainerImpl {
public:
    using ComInterfaces =
        qoma::com::Interfaces<Nexolink::IFieldbusInterface, qoma::com::As<IDispatch, Nexolink::IFieldbusInterface>,
                              IConnectionPointContainer>;
    static constexpr UINT kNodeGuardMessage = qoma::com::WM_USER + 1;

    // The window belongs to the thread that runs this constructor, so that thread has to pump its
    // queue for a posted node-guard message to become an event.
    explicit FakeInterface(Nexolink::IFieldbusDevice* device)
        : device_(device),
          events_(*this, Nexolink::IID_IFieldbusInterfaceEvent),
          window_(std::make_unique<qoma::com::MessageWindow>([this](UINT message, WPARAM wParam, LPARAM) {
              // wParam carries the unique id that loseDevice() posted; it is cast back to LONG for
              // the event.
              if (message == kNodeGuardMessage) Nexolink::fire_onNodeGuardTimeout(events_, static_cast<LONG>(wParam));
          }))
    {
        addConnectionPoint(events_);
    }

    HRESULT connectDevice(Nexolink::IFieldbusDevice** fieldbusDevice) override
    {
        // Counted before the outcome is known, so refused attempts are included.
        ++connects;
        if (FAILED(connectResult)) {
            // The error info is set before the failing result is returned, so that the caller can
            // fetch the text that belongs to it.
            qoma::com::setErrorInfo(Nexolink::IID_IFieldbusInterface, u"Nexolink.FieldbusInterface",
                                    u"the interface refused");
            return connectResult;
        }
        // An interface built with a null device fails here, without error info of its own.
        if (!device_) return E_FAIL;
        // COM rule: the returned pointer carries a reference the caller must release. Without the
        // AddRef the caller's release would take away the one device_ holds.
        device_->AddRef();
        *fieldbusDevice = device_.get();
        return S_OK;
    }
    HRESULT put_forceShowDialog(LONG newVal) override
    {
        // Only recorded. The starting value -1 tells a client that set 0 from one that never made
        // the call.
        forceShowDialog = newVal;
        return S_OK;
    }
    HRESULT put_dontShowDialog(LONG newVal) override
    {
        dontShowDialog = newVal;
        return S_OK;
    }
    HRESULT get_interfaceInfo(Nexolink::IInterfaceInfo** pVal) override
    {
        return qoma::com::createInstance<FakeInterfaceInfo>(Nexolink::IID_IInterfaceInfo,
                                                            reinterpret_cast<void**>(pVal));
    }
    HRESULT get_communicationParameters(BSTR* pVal) override
    {
        *pVal = qoma::com::allocBstrUtf8("38400");
        return S_OK;
    }
    // As the guard thread reports a lost device: posted from any thread,
    // fired when the apartment queue of the interface's thread is pumped.
    void loseDevice(LONG uniqueId) { qoma::com::postMessage(window_->handle(), kNodeGuardMessage, uniqueId, 0); }
    // Sinks connected now.
    std::size_t sinkCount() const { return events_.sinks().size(); }
    HRESULT enableNodeGuard(Nexolink::IFieldbusDevice* fieldbusDevice, LONG interval) override
    {
        // Recorded even when guardResult is a failure. The pointer is kept without a reference, so
        // it serves for comparison and must not be used once the device may be gone.
        guarded.emplace_back(fieldbusDevice, interval);
        return guardResult;
    }

    QOMA_NOT_USED(get_versionstring(BSTR*))
    QOMA_NOT_USED(connectDeviceWithId(LONG, Nexolink::IFieldbusDevice**))
    QOMA_NOT_USED(get_numberOfFieldbusDevices(LONG*))
    QOMA_NOT_USED(disableNodeGuard(Nexolink::IFieldbusDevice*))
    QOMA_NOT_USED(get_forceShowDialog(LONG*))
    QOMA_NOT_USED(setCommunicationParameters())
    QOMA_NOT_USED(get_nodeGuardStatus(LONG*))

    QOMA_NOT_USED(startNetworkScan())
    QOMA_NOT_USED(stopNetworkScan())
    QOMA_NOT_USED(editScanRange(BSTR*))
    QOMA_NOT_USED(get_scanRange(BSTR*))
    QOMA_NOT_USED(put_scanRange(BSTR))
    QOMA_NOT_USED(startNetworkScanWithDialog())
    QOMA_NOT_USED(get_fieldbusDevice(LONG, Nexolink::IFieldbusDevice**))
    QOMA_NOT_USED(get_fieldbusDeviceByIndex(LONG, Nexolink::IFieldbusDevice**))
    QOMA_NOT_USED(checkLastSettings())
    QOMA_NOT_USED(get_DeviceList(BSTR, Nexolink::IFieldbusDeviceList**))
    QOMA_NOT_USED(get_RangeIds(BSTR, VARIANT*))
    QOMA_NOT_USED(get__NewEnum(IUnknown**))

    std::vector<std::pair<Nexolink::IFieldbusDevice*, LONG>> guarded;
    HRESULT guardResult = S_OK;
    // A failing value makes each connectDevice() call refuse until it is set back; S_OK lets it go
    // on to the device.
    HRESULT connectResult = S_OK;
    int connects = 0;
    LONG forceShowDialog = -1; // not set
    LONG dontShowDialog = -1;

private:
    qoma::com::ComPtr<Nexolink::IFieldbusDevice> device_;
    qoma::com::ConnectionPoint events_;
    // Declared after events_ because its handler fires through it: the window is built last and
    // destroyed first, so the connection point exists as long as the handler can run.
    std::unique_ptr<qoma::com::MessageWindow> window_;
};

// The component's debug manager: the log files it was asked to open.
class FakeDebugManager : public qoma::com::DispatchImpl<Nexolink::IDebugManager> {
public:
    using ComInterfaces =
        qoma::com::Interfaces<Nexolink::IDebugManager, qoma::com::As<IDispatch, Nexolink::IDebugManager>>;
    HRESULT openFile(SHORT debugLevel, BSTR fileName) override
    {
        // One entry per call, level and name with a blank between: level 3 with a.log becomes "3
        // a.log".
        openedFiles.push_back(std::to_string(debugLevel) + ' ' + qoma::com::toUtf8(fileName));
        return S_OK;
    }
    QOMA_NOT_USED(write(SHORT, BSTR, BSTR))

    std::vector<std::string> openedFiles;
};

class FakeManager : public qoma::com::DispatchImpl<Nexolink::ICommunicationManager> {
public:
    using ComInterfaces = qoma::com::Interfaces<Nexolink::ICommunicationManager,
                                                qoma::com::As<IDispatch, Nexolink::ICommunicationManager>>;

    explicit FakeManager(Nexolink::IFieldbusInterface* fieldbus) : fieldbus_(fieldbus)
    {
        // Created up front, so get_DebugManager has an object to hand out from the first call on
        // and its entries collect in one place.
        qoma::com::ComObject<FakeDebugManager>::create(debug);
    }

    HRESULT get_protocolName(BSTR* pVal) override
    {
        *pVal = qoma::com::allocBstrUtf8(protocol);
        return S_OK;
    }
    HRESULT put_protocolName(BSTR newVal) override
    {
        // Taken as it is, without a check against the protocols list, so a test can also set a
        // name that is not listed.
        protocol = qoma::com::toUtf8(newVal);
        return S_OK;
    }
    HRESULT put_lastSettingsPath(BSTR newVal) override
    {
        lastSettingsPath = qoma::com::toUtf8(newVal);
        return S_OK;
    }
    HRESULT create_emptyFieldbusInterface(Nexolink::IFieldbusInterface** fieldbusInterface) override
    {
        // Hands out the same interface on each call, with a reference for the caller. What a test
        // sets on it therefore holds for later connections too, and its counters run on.
        fieldbus_->AddRef();
        *fieldbusInterface = fieldbus_.get();
        return S_OK;
    }

    QOMA_NOT_USED(get_versionstring(BSTR*))
    QOMA_NOT_USED(get_numberOfInterfaceInfos(BSTR, LONG*))
    QOMA_NOT_USED(get_numberOfFieldbusInterfaces(LONG*))
    HRESULT put_dataPath(BSTR newVal) override
    {
        dataPath = qoma::com::toUtf8(newVal);
        return S_OK;
    }
    HRESULT get_DebugManager(Nexolink::IDebugManager** debugManager) override
    {
        debug->AddRef();
        *debugManager = debug.get();
        return S_OK;
    }
    QOMA_NOT_USED(get_dataPath(BSTR*))
    HRESULT get_numberOfFieldbusProtocols(LONG* pVal) override
    {
        *pVal = static_cast<LONG>(protocols.size());
        return S_OK;
    }
    HRESULT get_fieldbusProtocolName(LONG number, BSTR* pVal) override
    {
        // Numbers run from 1 to the list's size. With three protocols, 1 gives the first entry and
        // 3 the last, while 0 and 4 are refused before the index is formed.
        if (number < 1 || number > static_cast<LONG>(protocols.size())) return E_INVALIDARG;
        *pVal = qoma::com::allocBstrUtf8(protocols[static_cast<std::size_t>(number - 1)]);
        return S_OK;
    }
    QOMA_NOT_USED(get_lastSettingsPath(BSTR*))
    QOMA_NOT_USED(get_errorTextFor(LONG, BSTR*))
    QOMA_NOT_USED(get_interfaceInfo(LONG, Nexolink::IInterfaceInfo**))
    QOMA_NOT_USED(create_emptyNetworkScanFieldbusInterface(Nexolink::IFieldbusInterface**))
    QOMA_NOT_USED(displaySelectProtocolDialog(BSTR, BSTR*))
    QOMA_NOT_USED(get__NewEnum(IUnknown**))

    std::string protocol = "ModbusRS485";
    // The protocols listed, numbered from 1.
    std::vector<std::string> protocols = {"ModbusRS485", "ModbusTCP", "DeviceNetCan"};
    std::string lastSettingsPath;
    std::string dataPath;
    qoma::com::ComPtr<qoma::com::ComObject<FakeDebugManager>> debug;

private:
    qoma::com::ComPtr<Nexolink::IFieldbusInterface> fieldbus_;
};

#undef QOMA_NOT_USED

// The three objects over one drive core, as the component would hand them out.
struct FakeComponent {
    explicit FakeComponent(sim::DriveCore& drive)
    {
        // The order matters: the interface takes the device's pointer and the manager takes the
        // interface's, so each must exist before the next is created.
        qoma::com::ComObject<FakeDevice>::create(device, drive);
        qoma::com::ComObject<FakeInterface>::create(fieldbus, device.get());
        qoma::com::ComObject<FakeManager>::create(manager, fieldbus.get());
    }
    // Gives the link the plain interface type, while the test reaches the same object's extra
    // fields through manager.
    qoma::com::ComPtr<Nexolink::ICommunicationManager> managerPtr() const
    {
        return qoma::com::ComPtr<Nexolink::ICommunicationManager>(manager.get());
    }

    // Kept as concrete types, so tests can reach fields such as missing or connectResult that the
    // COM interfaces do not offer.
    qoma::com::ComPtr<qoma::com::ComObject<FakeDevice>> device;
    qoma::com::ComPtr<qoma::com::ComObject<FakeInterface>> fieldbus;
    qoma::com::ComPtr<qoma::com::ComObject<FakeManager>> manager;
};

} // namespace qoma::guitest
