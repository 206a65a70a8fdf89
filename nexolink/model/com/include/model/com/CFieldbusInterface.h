#pragma once
// The COM class of one fieldbus interface. It owns the model's interface and
// the source of its events. The node guard and the network scan run on
// worker threads and only post to the object's message window, which
// belongs to the thread that made the object (the client's apartment): the
// events fire there, and the devices a scan finds get their COM objects
// (and with them their own windows) there too.

#include "com/Apartment.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/ErrorInfo.h"
#include "model/com/CFieldbusDevice.h"
#include "model/com/HandOut.h"
#include "model/com/ObjectDirectory.h"
#include "typelib/IFieldbusInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Nexolink {

class CFieldbusInterface;
class FieldbusInterface;
using InterfaceObjects = ObjectDirectory<FieldbusInterface, CFieldbusInterface>;

class CFieldbusInterface : public qoma::com::DispatchImpl<IFieldbusInterface>,
                           public ISupportErrorInfo,
                           public qoma::com::ConnectionPointContainerImpl {
public:
    using ComInterfaces = qoma::com::Interfaces<IFieldbusInterface, qoma::com::As<IDispatch, IFieldbusInterface>,
                                                ISupportErrorInfo, IConnectionPointContainer>;

    // Component error numbers of the class.
    static constexpr uint16_t kNoDeviceObject = 0x0303; // the COM object of a new device could not be made
    static constexpr uint16_t kNoSuchDevice = 0x0304;   // no connected device has the unique id

    CFieldbusInterface();
    ~CFieldbusInterface();

    // Makes the message window on the calling thread.
    HRESULT finalConstruct();
    void finalRelease();

    // Takes the interface once and points its messages (node guard, scan
    // steps) at this object's window.
    void setFieldbusInterface(std::unique_ptr<FieldbusInterface> fieldbusInterface);
    FieldbusInterface* getFieldbusInterface() const { return interface_.get(); }
    qoma::com::WindowHandle getWindowHandle() const;
    // The COM objects of the interfaces of the process.
    static InterfaceObjects& objects();
    // How the device objects are made (a test stands in a failing one).
    void setDeviceMaker(ObjectMaker<CFieldbusDevice> maker) { deviceMaker_ = maker; }

    HRESULT get_versionstring(BSTR* pVal) override;
    HRESULT connectDevice(IFieldbusDevice** fieldbusDevice) override;
    HRESULT connectDeviceWithId(LONG uniqueId, IFieldbusDevice** fieldbusDevice) override;
    HRESULT get_numberOfFieldbusDevices(LONG* pVal) override;
    // 0x80040407 for a device that is not one of this interface's.
    HRESULT enableNodeGuard(IFieldbusDevice* fieldbusDevice, LONG interval) override;
    HRESULT disableNodeGuard(IFieldbusDevice* fieldbusDevice) override;
    HRESULT get_forceShowDialog(LONG* pVal) override;
    HRESULT put_forceShowDialog(LONG newVal) override;
    // E_FAIL and a null out argument while no hardware is selected.
    HRESULT get_interfaceInfo(IInterfaceInfo** pVal) override;
    HRESULT setCommunicationParameters() override;
    HRESULT get_nodeGuardStatus(LONG* pVal) override;
    HRESULT get_communicationParameters(BSTR* pVal) override;
    HRESULT put_dontShowDialog(LONG newVal) override;
    // 0x8004040B while a scan of any interface runs; the steps and the end
    // arrive as events.
    HRESULT startNetworkScan() override;
    // 0x8004040C when no scan was made in the process yet.
    HRESULT stopNetworkScan() override;
    // *pVal is replaced by the range the dialog left (the given one after a cancel).
    HRESULT editScanRange(BSTR* pVal) override;
    HRESULT get_scanRange(BSTR* pVal) override;
    HRESULT put_scanRange(BSTR newVal) override;
    HRESULT startNetworkScanWithDialog() override;
    HRESULT get_fieldbusDevice(LONG uniqueId, IFieldbusDevice** pVal) override;
    // E_FAIL outside 1 to the number of devices.
    HRESULT get_fieldbusDeviceByIndex(LONG index, IFieldbusDevice** pVal) override;
    HRESULT checkLastSettings() override;
    // The scan range of the interface is the same afterwards, whatever happened.
    HRESULT get_DeviceList(BSTR range, IFieldbusDeviceList** pVal) override;
    HRESULT get_RangeIds(BSTR range, VARIANT* pVal) override;
    HRESULT get__NewEnum(IUnknown** pVal) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT connect(int32_t address, IFieldbusDevice** out);
    // Gives a device its COM object. A device of a client's connect is then
    // listed on the interface and guarded when guarding is on; the scan has
    // done both for the devices it found.
    HRESULT adoptDevice(std::unique_ptr<FieldbusDevice> device, bool foundByScan,
                        qoma::com::ComPtr<IFieldbusDevice>& object);
    // The devices a scan found, given COM objects on this thread (so their
    // windows are this thread's too); the interface's object holds them
    // until it dies.
    void adoptScannedDevices();
    // The COM objects of the listed devices, in connect order.
    std::vector<CFieldbusDevice*> deviceObjects();
    // Runs work with the scan range set to range, then restores the range
    // that was set before: E_FAIL when the protocol refuses range.
    HRESULT withScanRange(BSTR range, const std::function<HRESULT(const std::vector<int32_t>& ids)>& work);

    qoma::com::ConnectionPoint events_;
    std::unique_ptr<qoma::com::MessageWindow> window_;
    std::shared_ptr<DeviceObjects> devices_ = std::make_shared<DeviceObjects>();
    std::vector<qoma::com::ComPtr<IFieldbusDevice>> scanned_;
    std::unique_ptr<FieldbusInterface> interface_;
    ObjectMaker<CFieldbusDevice> deviceMaker_ = &makeObject<CFieldbusDevice>;
};

} // namespace Nexolink
