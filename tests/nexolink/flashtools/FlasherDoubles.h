#pragma once
// What the flasher tests share: a device double that flashes through a
// scripted flash protocol, COM device objects (the component's kind, which
// hands out its device, and a foreign one, which does not), and a flasher
// made through its class object. The event sink is in FlasherEventLog.h.

#include "FlasherEventLog.h"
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
    // Hands the process no flash protocol, so that the process refuses the start.
    std::atomic<bool> withoutProtocol{false};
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

// A new flasher from its class object, as the component's class table makes it.
qoma::com::ComPtr<IFlasher> makeFlasher();

// Pumps this thread's apartment until done() or the tests' wait limit.
bool pumpUntil(const std::function<bool()>& done);

// The shipped English error texts, for the flash errors' texts.
void loadShippedErrorTexts();

} // namespace Nexolink::testing
