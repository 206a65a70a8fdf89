/*
 * Exposes one FieldbusDevice as a COM object and turns what the device posts during an upload into
 * client events. Property reads go through the give template, which checks the out pointer and the
 * device before it calls the model. Upload progress takes another path: the device posts to this
 * object's message window, and onMessage fires the matching event. finalConstruct must therefore
 * run before setImplementation, or the device is given window handle 0. On the way out the device
 * is first cut off from the window and is destroyed later, in the destructor.
 */
#include "model/com/CFieldbusDevice.h"

#include "com/Apartment.h"
#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "model/FieldbusDevice.h"
#include "model/ModelCodes.h"
#include "model/com/ComResults.h"
#include "typelib/ComponentErrors.h"
#include "typelib/Events.h"

#include <type_traits>

namespace Nexolink {

namespace {

HRESULT report(HRESULT result)
{
    return reportResult(result, CLSID_FieldbusDevice, IID_IFieldbusDevice);
}

} // namespace

CFieldbusDevice::CFieldbusDevice() : events_(*this, IID_IFieldbusDeviceEvent)
{
    addConnectionPoint(events_);
    auto& errors = corvane::ErrorHandler::getInstance();
    // These are the codes this class returns through componentHResult; registering them gives the
    // error handler a text for each.
    for (const uint16_t number : {kReadFailed, kWriteFailed, kUploadRefused, kStopRefused})
        errors.registerErrorCode(number);
}

CFieldbusDevice::~CFieldbusDevice()
{
    // Leaves the directory first, so a lookup by model or by object no longer finds this object
    // while its device is being torn down.
    if (directory_) directory_->remove(this);
    // The device stops and joins its upload worker; what it posts from now
    // on finds no window and is dropped.
    device_.reset();
}

HRESULT CFieldbusDevice::finalConstruct()
{
    CORVANE_TRACE("FinalConstruct");
    window_ = std::make_unique<qoma::com::MessageWindow>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) { onMessage(message, wParam, lParam); });
    return S_OK;
}

void CFieldbusDevice::finalRelease()
{
    CORVANE_TRACE("FinalRelease");
    // The device lives on until the destructor, so it must forget the window before the window
    // goes; otherwise it would keep a handle that no longer exists.
    if (device_) device_->setComWindow(0);
    window_.reset();
}

void CFieldbusDevice::setImplementation(std::unique_ptr<FieldbusDevice> device)
{
    // A device that is being replaced loses the window before the assignment destroys it, so
    // nothing it posts while stopping arrives here as if it came from the new one.
    if (device_) device_->setComWindow(0);
    device_ = std::move(device);
    if (device_) device_->setComWindow(getWindowHandle());
}

qoma::com::WindowHandle CFieldbusDevice::getWindowHandle() const
{
    // Gives 0 before finalConstruct and after finalRelease, the same value that detaches a device
    // from its window.
    return window_ ? window_->handle() : 0;
}

void CFieldbusDevice::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The session is the low 16 bits of wParam. Packet numbers are cut the same way below, so
    // packet 65537 reaches the client as 1, while the finished message keeps lParam as a signed
    // 32-bit value and a negative one stays negative.
    const auto session = static_cast<LONG>(wParam & 0xFFFF);
    if (message == ModelMessage::kUploadFinished) {
        CORVANE_TRACE("onUploadFinished");
        fire_onUploadFinished(events_, session, static_cast<LONG>(static_cast<int32_t>(lParam)));
    } else if (message == ModelMessage::kNextPacket) {
        CORVANE_TRACE("nextPacket");
        fire_onNextPacket(events_, session, static_cast<LONG>(lParam & 0xFFFF));
    }
}

// Common path of the property getters: a null out pointer gives E_POINTER, a missing device
// E_FAIL, and only then is the model read. Texts go through giveText, which makes the BSTR;
// numbers are cast to the out type. The choice has to be made at compile time because a text
// cannot be cast to a BSTR.
template <class Out, class Read>
HRESULT CFieldbusDevice::give(Out* out, Read&& read)
{
    if (out == nullptr) return report(E_POINTER);
    if (!device_) return report(E_FAIL);
    if constexpr (std::is_same_v<Out, BSTR>)
        return report(giveText(read(*device_), out));
    else
        *out = static_cast<Out>(read(*device_));
    return S_OK;
}

HRESULT CFieldbusDevice::get_vendorName(BSTR* pVal)
{
    CORVANE_TRACE("get_vendorName");
    return give(pVal, [](FieldbusDevice& d) { return d.getVendorName(); });
}

HRESULT CFieldbusDevice::get_productCode(BSTR* pVal)
{
    CORVANE_TRACE("get_productCode");
    return give(pVal, [](FieldbusDevice& d) { return d.getProductCode(); });
}

HRESULT CFieldbusDevice::get_deviceVersion(BSTR* pVal)
{
    CORVANE_TRACE("get_deviceVersion");
    return give(pVal, [](FieldbusDevice& d) { return d.getDeviceVersion(); });
}

// size, index and subIndex are signed only because of the COM type and are used as 16-bit
// patterns: index 0x9000 arrives as -28672 and is passed on as 36864.
HRESULT CFieldbusDevice::get_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG* pValue)
{
    CORVANE_TRACE("get_Parameter(IDX:" + corvane::toString(static_cast<uint16_t>(index)) +
                  ",SIDX: " + corvane::toString(static_cast<uint16_t>(subIndex)) + ")");
    if (pValue == nullptr) return report(E_POINTER);
    if (!device_) return report(E_FAIL);
    // Read into a local first, so the client's variable keeps its old value when the read fails.
    int32_t value = 0;
    if (device_->getParameter(static_cast<uint16_t>(size), static_cast<uint16_t>(index),
                              static_cast<uint16_t>(subIndex), &value) != 1)
        return report(componentHResult(kReadFailed));
    *pValue = value;
    return report(S_OK);
}

HRESULT CFieldbusDevice::set_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG value)
{
    CORVANE_TRACE("set_Parameter(IDX:" + corvane::toString(static_cast<uint16_t>(index)) +
                  ",SIDX: " + corvane::toString(static_cast<uint16_t>(subIndex)) +
                  "VALUE:" + corvane::toString(static_cast<int32_t>(value)) + ")");
    if (!device_) return report(E_FAIL);
    // The model signals success with 1, not with an HRESULT; whatever else it returns becomes
    // kWriteFailed.
    if (device_->setParameter(static_cast<uint16_t>(size), static_cast<uint16_t>(index),
                              static_cast<uint16_t>(subIndex), value) != 1)
        return report(componentHResult(kWriteFailed));
    return report(S_OK);
}

HRESULT CFieldbusDevice::get_uniqueId(LONG* pVal)
{
    CORVANE_TRACE("get_uniqueId");
    return give(pVal, [](FieldbusDevice& d) { return d.getUniqueId(); });
}

HRESULT CFieldbusDevice::get_ignoreErrors(LONG* pVal)
{
    CORVANE_TRACE("get_ignoreErrors");
    return give(pVal, [](FieldbusDevice& d) { return d.getIgnoreErrors(); });
}

HRESULT CFieldbusDevice::put_ignoreErrors(LONG newVal)
{
    CORVANE_TRACE("set_ignoreErrors");
    if (!device_) return report(E_FAIL);
    device_->setIgnoreErrors(newVal);
    return S_OK;
}

HRESULT CFieldbusDevice::startUpload()
{
    // A missing device and a refusal by the model give the same code, so the client cannot tell
    // them apart from the result.
    if (!device_ || device_->startUpload() != 1) return report(componentHResult(kUploadRefused));
    return S_OK;
}

HRESULT CFieldbusDevice::stopUpload()
{
    if (!device_ || device_->stopUpload() != 1) return report(componentHResult(kStopRefused));
    return S_OK;
}

HRESULT CFieldbusDevice::get_uploadBuffer(BSTR* pVal)
{
    CORVANE_TRACE("get_uploadBuffer");
    return give(pVal, [](FieldbusDevice& d) { return d.getUploadBuffer(); });
}

HRESULT CFieldbusDevice::get_uploadErrorText(LONG errorNumber, BSTR* pVal)
{
    // Asks the process-wide error handler and not the device, so it also works while no device is
    // set.
    return report(giveText(corvane::ErrorHandler::getInstance().getErrorText(errorNumber), pVal));
}

HRESULT CFieldbusDevice::get_lastErrorCode(LONG* pVal)
{
    return give(pVal, [](FieldbusDevice& d) { return d.getLastErrorCode(); });
}

HRESULT CFieldbusDevice::get_lastErrorString(BSTR* pVal)
{
    return give(pVal, [](FieldbusDevice& d) { return d.getLastErrorString(); });
}

HRESULT CFieldbusDevice::get_motorType(BSTR* pVal)
{
    CORVANE_TRACE("get_motorType");
    return give(pVal, [](FieldbusDevice& d) { return d.getMotorType(); });
}

HRESULT CFieldbusDevice::get_serialNumber(BSTR* pVal)
{
    CORVANE_TRACE("get_serialNumber");
    return give(pVal, [](FieldbusDevice& d) { return d.getSerialNumber(); });
}

HRESULT CFieldbusDevice::get_deviceDate(BSTR* pVal)
{
    CORVANE_TRACE("get_deviceDate");
    return give(pVal, [](FieldbusDevice& d) { return d.getDeviceDate(); });
}

HRESULT CFieldbusDevice::get_familyCode(BSTR* pVal)
{
    CORVANE_TRACE("get_familyCode");
    return give(pVal, [](FieldbusDevice& d) { return d.getFamilyCode(); });
}

HRESULT CFieldbusDevice::get_flashCompatibilityValue(LONG* pVal)
{
    return give(pVal, [](FieldbusDevice& d) { return d.getFlashCompatibilityValue(); });
}

HRESULT CFieldbusDevice::getFlashableDevice(FlashableDevice** device)
{
    // dynamic_cast yields null for a missing flash part as well as for one of another type, and
    // both end in E_FAIL. The pointer is handed out without taking a reference, so the caller must
    // not release it.
    if (device == nullptr) return E_POINTER;
    *device = device_ ? dynamic_cast<FlashableDevice*>(device_->getFlashPart()) : nullptr;
    return *device != nullptr ? S_OK : E_FAIL;
}

HRESULT CFieldbusDevice::InterfaceSupportsErrorInfo(REFIID iid)
{
    CORVANE_TRACE("InterfaceSupportsErrorInfo");
    return iid == IID_IFieldbusDevice ? S_OK : S_FALSE;
}

} // namespace Nexolink
