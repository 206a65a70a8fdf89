#pragma once
// What the flasher tests share: a device double that flashes through a
// scripted flash protocol, COM device objects (the component's kind, which
// hands out its device, and a foreign one, which does not), an event sink
// that records each call with the content of its progress-state objects, and
// a flasher made through its class object.

#include "ScriptedFlashProtocol.h"

#include "flashtools/flasher/FlashDeviceAccess.h"
#include "flashtools/flasher/FlashableDevice.h"

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/Dispatch.h"
#include "typelib/Nexolink.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink::testing {

// A small S-record image: 11 22 33 44 AA BB at word address 0.
inline const std::string kTinyImage = "S1070000112233444E\nS1050002AABB93\n";

// Starts its one process with a scripted protocol; never talks to a drive.
class ScriptedDevice : public FlashableDevice {
public:
    ScriptedDevice();
    ~ScriptedDevice();
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    std::shared_ptr<FlashProcess> startFlash(std::shared_ptr<FlashData> flashData,
                                             std::shared_ptr<FlashApiData> flashApiData,
                                             const BeforeStart& beforeStart) override;
    bool cancelFlash() override;
    int32_t getFlashCompatibilityValue() override { return compatibilityValue; }

    // Returns from startFlash only once the worker has reported its first flash state.
    void returnAfterTheFirstState()
    {
        holdAtStart_ = true;
        protocol->holdAt(FlashState::STARTING);
    }
    bool waitForEnd() { return process->waitForEnd(kWaitLimit); }

    std::shared_ptr<FlashProcess> process = std::make_shared<FlashProcess>();
    std::shared_ptr<ScriptedFlashProtocol> protocol = std::make_shared<ScriptedFlashProtocol>(*process);
    int32_t compatibilityValue = 0;
    std::atomic<int> starts{0};
    std::atomic<int> cancels{0};

private:
    bool holdAtStart_ = false;
};

// Stands in for the component's device object: all of IFieldbusDevice fails
// but the compatibility value, and it hands out its device to a flasher.
class ForeignFieldbusDevice : public qoma::com::DispatchImpl<IFieldbusDevice> {
public:
    using ComInterfaces = qoma::com::Interfaces<IFieldbusDevice, qoma::com::As<IDispatch, IFieldbusDevice>>;

    HRESULT get_vendorName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_productCode(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_deviceVersion(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Parameter(SHORT, SHORT, SHORT, LONG*) override { return E_NOTIMPL; }
    HRESULT set_Parameter(SHORT, SHORT, SHORT, LONG) override { return E_NOTIMPL; }
    HRESULT get_uniqueId(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ignoreErrors(LONG*) override { return E_NOTIMPL; }
    HRESULT put_ignoreErrors(LONG) override { return E_NOTIMPL; }
    HRESULT startUpload() override { return E_NOTIMPL; }
    HRESULT stopUpload() override { return E_NOTIMPL; }
    HRESULT get_uploadBuffer(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_uploadErrorText(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_lastErrorCode(LONG*) override { return E_NOTIMPL; }
    HRESULT get_lastErrorString(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_motorType(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_serialNumber(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_deviceDate(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_familyCode(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_flashCompatibilityValue(LONG*) override { return E_NOTIMPL; }
};

class ComFieldbusDevice : public ForeignFieldbusDevice, public IFlashDeviceAccess {
public:
    using ComInterfaces =
        qoma::com::Interfaces<IFieldbusDevice, qoma::com::As<IDispatch, IFieldbusDevice>, IFlashDeviceAccess>;

    explicit ComFieldbusDevice(FlashableDevice* device) : device_(device) {}
    HRESULT getFlashableDevice(FlashableDevice** device) override
    {
        *device = device_;
        return S_OK;
    }

private:
    FlashableDevice* device_;
};

// One device object of the component's kind over the device (null: none).
qoma::com::ComPtr<IFieldbusDevice> comDeviceOf(FlashableDevice* device);
qoma::com::ComPtr<IFieldbusDevice> foreignDevice();

// What a progress-state object reported when its event came.
struct ProgressSnapshot {
    LONG flashState = -1;
    LONG endState = -1;
    LONG major = -1;
    LONG maxMajor = -1;
    LONG minor = -1;
    LONG maxMinor = -1;
    LONG hasMinorSteps = -1;
    std::string flashStateName;
    std::string endStateName;
    const void* object = nullptr; // its identity, to tell two objects apart
};
ProgressSnapshot snapshotOf(IUnknown* state);

// Records the calls of IFlasherEvent, in order, with the thread of each.
class FlasherEventLog final : public IDispatch {
public:
    struct Call {
        DISPID dispid;
        std::vector<LONG> numbers;                // the long arguments in order
        std::string text;                         // the text argument, if any
        std::optional<ProgressSnapshot> progress; // the state argument, if any
        std::thread::id thread;
        qoma::com::ComPtr<IUnknown> kept; // the state object, kept so identities stay apart
    };

    static qoma::com::ComPtr<FlasherEventLog> make() { return qoma::com::ComPtr<FlasherEventLog>(new FlasherEventLog); }

    HRESULT QueryInterface(REFIID iid, void** result) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

    std::vector<Call> calls() const;
    // The end states of the onFlashProgressEndChange calls, in order.
    std::vector<LONG> endStates() const;
    bool hasEndState(LONG endState) const;
    void clear();

    // Runs after each recorded call; its result is the sink's result.
    std::function<HRESULT(const Call&)> onCall;

private:
    FlasherEventLog() = default;

    std::atomic<ULONG> references_{0};
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// A sink connected to a flasher for the life of this object.
class Advised {
public:
    Advised(IFlasher* flasher, IDispatch* sink);
    ~Advised();
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

private:
    qoma::com::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

// A new flasher from its class object, as the component's class table makes it.
qoma::com::ComPtr<IFlasher> makeFlasher();

// Pumps this thread's apartment until done() or the tests' wait limit.
bool pumpUntil(const std::function<bool()>& done);

std::string textOf(BSTR text);

// The shipped English error texts, for the flash errors' texts.
void loadShippedErrorTexts();

} // namespace Nexolink::testing
