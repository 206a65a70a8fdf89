#pragma once
// The COM class of one connected drive. It owns the model's device, turns
// each call into a call on it with the component's HRESULT and error info
// convention, and fires the upload events: the upload worker posts to the
// object's message window, which belongs to the thread that made the object
// (the client's apartment), so the events reach the client there.
//
// A class joins another interface by one more entry in ComInterfaces and
// one more base.

#include "com/Apartment.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/ErrorInfo.h"
#include "flashtools/flasher/FlashDeviceAccess.h"
#include "typelib/IFieldbusDevice.h"
#include "typelib/TypeLibrary.h"

#include "model/com/ObjectDirectory.h"

#include <cstdint>
#include <memory>

namespace Nexolink {

class CFieldbusDevice;
class FieldbusDevice;
using DeviceObjects = ObjectDirectory<FieldbusDevice, CFieldbusDevice>;

class CFieldbusDevice : public qoma::com::DispatchImpl<IFieldbusDevice>,
                        public ISupportErrorInfo,
                        public qoma::com::ConnectionPointContainerImpl,
                        public IFlashDeviceAccess {
public:
    using ComInterfaces = qoma::com::Interfaces<IFieldbusDevice, qoma::com::As<IDispatch, IFieldbusDevice>,
                                                ISupportErrorInfo, IConnectionPointContainer, IFlashDeviceAccess>;

    // Component error numbers of the class.
    static constexpr uint16_t kReadFailed = 0x0501;
    static constexpr uint16_t kWriteFailed = 0x0502;
    static constexpr uint16_t kUploadRefused = 0x0503;
    static constexpr uint16_t kStopRefused = 0x0504;

    CFieldbusDevice();
    ~CFieldbusDevice();

    // Makes the message window on the calling thread.
    HRESULT finalConstruct();
    void finalRelease();

    // Takes the device (a device held before is destroyed) and points its
    // upload messages at this object's window.
    void setImplementation(std::unique_ptr<FieldbusDevice> device);
    FieldbusDevice* getImplementation() const { return device_.get(); }
    // The directory of the interface that connected the device; the object
    // leaves it when it dies.
    void setDirectory(std::shared_ptr<DeviceObjects> directory) { directory_ = std::move(directory); }
    qoma::com::WindowHandle getWindowHandle() const;

    HRESULT get_vendorName(BSTR* pVal) override;
    HRESULT get_productCode(BSTR* pVal) override;
    HRESULT get_deviceVersion(BSTR* pVal) override;
    // The index and subindex count as unsigned 16-bit numbers. 0x80040501
    // when the read failed (pValue untouched); the protocol's reason is in
    // lastErrorCode and lastErrorString.
    HRESULT get_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG* pValue) override;
    // 0x80040502 when the write failed.
    HRESULT set_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG value) override;
    HRESULT get_uniqueId(LONG* pVal) override;
    HRESULT get_ignoreErrors(LONG* pVal) override;
    HRESULT put_ignoreErrors(LONG newVal) override;
    // An upload that runs goes on; the events follow on this thread.
    HRESULT startUpload() override;
    // 0x80040504 when no upload was started or the device is lost.
    HRESULT stopUpload() override;
    HRESULT get_uploadBuffer(BSTR* pVal) override;
    HRESULT get_uploadErrorText(LONG errorNumber, BSTR* pVal) override;
    HRESULT get_lastErrorCode(LONG* pVal) override;
    HRESULT get_lastErrorString(BSTR* pVal) override;
    HRESULT get_motorType(BSTR* pVal) override;
    HRESULT get_serialNumber(BSTR* pVal) override;
    HRESULT get_deviceDate(BSTR* pVal) override;
    HRESULT get_familyCode(BSTR* pVal) override;
    HRESULT get_flashCompatibilityValue(LONG* pVal) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // The flasher's way to the device: its flash part, which the device
    // keeps while this object lives; null without one.
    HRESULT getFlashableDevice(FlashableDevice** device) override;

private:
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // E_FAIL (with its error info) while no device is set.
    template <class Out, class Read>
    HRESULT give(Out* out, Read&& read);

    qoma::com::ConnectionPoint events_;
    std::unique_ptr<qoma::com::MessageWindow> window_;
    std::unique_ptr<FieldbusDevice> device_;
    std::shared_ptr<DeviceObjects> directory_;
};

} // namespace Nexolink
