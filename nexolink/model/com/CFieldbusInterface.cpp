/*
 * Wraps one FieldbusInterface for COM clients: it connects devices, runs scans and gives device
 * models their COM objects. Devices come in by two routes, connect and the scan messages, and both
 * end in adoptDevice, which enters model and object in devices_. Scan messages arrive through the
 * message window, where new devices are adopted before the client's event fires. Lookups by id or
 * position and the enumerator share deviceObjects, so they see the same devices in the same order.
 * Window and model must be set up in that order, finalConstruct before setFieldbusInterface.
 */
#include "model/com/CFieldbusInterface.h"

#include "com/Apartment.h"
#include "com/SafeArray.h"
#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "hardware/HardwareInterface.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusDevice.h"
#include "model/FieldbusInterface.h"
#include "model/ModelCodes.h"
#include "model/com/CFieldbusDeviceList.h"
#include "model/com/CInterfaceInfo.h"
#include "model/com/ComResults.h"
#include "protocols/FieldbusProtocol.h"
#include "typelib/ComponentErrors.h"
#include "typelib/Events.h"
#include "typelib/TypeLibrary.h"

namespace Nexolink {

using qoma::com::ComObject;
using qoma::com::ComPtr;

namespace {

HRESULT report(HRESULT result)
{
    return reportResult(result, CLSID_FieldbusInterface, IID_IFieldbusInterface);
}

// A settings save that failed is traced and left as the thread's error
// info, naming the file and why; the call that saved stands. Silent, the
// settings the user chose would be lost without a word (lost data).
void reportFailedSave(const std::optional<SettingsSaveFailure>& failure)
{
    if (!failure) return;
    auto& errors = corvane::ErrorHandler::getInstance();
    // Builds the message from the general text, then the quoted file name and a colon, then one
    // explanation. A given reason wins over the code; the code's own text is used only without a
    // reason, and code 0 adds nothing.
    corvane::WString text = errors.getErrorText(ModelError::kSettingsNotSaved);
    if (!failure->fileName.empty()) text += " '" + failure->fileName + "':";
    if (!failure->reason.empty())
        text += " " + failure->reason;
    else if (failure->code != 0)
        text += " " + errors.getErrorText(failure->code);
    CORVANE_TRACE_LINE(corvane::TraceError, text);
    // The assembled text is passed along explicitly, since the code alone would not carry the file
    // name and the reason.
    updateErrorMessage(componentHResult(ModelError::kSettingsNotSaved), CLSID_FieldbusInterface,
                       IID_IFieldbusInterface, text.units());
}

void saveSettings(FieldbusInterface& fieldbusInterface)
{
    reportFailedSave(fieldbusInterface.writeSettings());
}

// Hands out one more reference on a device's object.
HRESULT giveDevice(CFieldbusDevice* object, IFieldbusDevice** out)
{
    IFieldbusDevice* device = object;
    device->AddRef();
    *out = device;
    return S_OK;
}

} // namespace

// Directory that links a model interface with its COM object. setFieldbusInterface adds the pair,
// the destructor removes it, and the manager's enumerator uses it to find the objects it may hand
// out.
InterfaceObjects& CFieldbusInterface::objects()
{
    // Kept for the process: an interface a client releases at its exit
    // leaves it after the module's statics have gone (crash).
    static auto* const directory = new InterfaceObjects();
    return *directory;
}

CFieldbusInterface::CFieldbusInterface() : events_(*this, IID_IFieldbusInterfaceEvent)
{
    CORVANE_TRACE("Constructor");
    addConnectionPoint(events_);
    auto& errors = corvane::ErrorHandler::getInstance();
    // 0x040D (no progress dialog) is returned unregistered: its text is the
    // handler's unknown-error text.
    for (const uint16_t number :
         {uint16_t{0x0301}, uint16_t{0x0302}, kNoDeviceObject, kNoSuchDevice, ModelError::kSettingsNotSaved})
        errors.registerErrorCode(number);
}

CFieldbusInterface::~CFieldbusInterface()
{
    CORVANE_TRACE("Destructor");
    // Done first, so that the manager's enumerator cannot pick up an object that is already being
    // destroyed.
    objects().remove(this);
    // The devices a scan connected go with the interface unless a client
    // holds them as well.
    scanned_.clear();
    interface_.reset();
}

HRESULT CFieldbusInterface::finalConstruct()
{
    CORVANE_TRACE("FinalConstruct");
    window_ = std::make_unique<qoma::com::MessageWindow>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) { onMessage(message, wParam, lParam); });
    return S_OK;
}

void CFieldbusInterface::finalRelease()
{
    CORVANE_TRACE("FinalRelease");
    // The model outlives the window, as it goes only in the destructor, so it has to drop the
    // handle before the window is destroyed.
    if (interface_) interface_->setComWindow(0);
    window_.reset();
}

void CFieldbusInterface::setFieldbusInterface(std::unique_ptr<FieldbusInterface> fieldbusInterface)
{
    CORVANE_TRACE("setFieldbusInterface");
    // The first interface set stays for the life of the object. A later one is not taken over and
    // is destroyed with the parameter on return.
    if (interface_ || !fieldbusInterface) return;
    interface_ = std::move(fieldbusInterface);
    // Needs the window from finalConstruct; without it the handle is 0 and the model has no window
    // to post to.
    interface_->setComWindow(getWindowHandle());
    objects().add(interface_.get(), this);
}

qoma::com::WindowHandle CFieldbusInterface::getWindowHandle() const
{
    CORVANE_TRACE("getWindowHandle");
    return window_ ? window_->handle() : 0;
}

void CFieldbusInterface::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case ModelMessage::kNodeGuardTimeout:
            CORVANE_TRACE("onNodeGuardTimeout");
            fire_onNodeGuardTimeout(events_, static_cast<LONG>(wParam));
            break;
        case ModelMessage::kScanStepped:
            CORVANE_TRACE("onNetworkScanNextDevice");
            // Adopted before the event fires, so a client that asks for the new device inside its
            // handler finds an object for it.
            adoptScannedDevices();
            fire_onNetworkScanStepped(events_, static_cast<LONG>(wParam), static_cast<LONG>(lParam));
            break;
        case ModelMessage::kScanFinished:
            CORVANE_TRACE("onNetworkScanNextDevice");
            adoptScannedDevices();
            fire_onNetworkScanFinished(events_);
            break;
        default:
            break;
    }
}

void CFieldbusInterface::adoptScannedDevices()
{
    if (!interface_) return;
    // Taking the devices moves their ownership here. Each goes into its COM object, and scanned_
    // keeps a reference on that object, because at this point no client holds one.
    for (auto& device : interface_->takeScannedDevices()) {
        ComPtr<IFieldbusDevice> object;
        // A device without an object cannot reach the client: it goes.
        if (SUCCEEDED(adoptDevice(std::move(device), true, object))) scanned_.push_back(std::move(object));
    }
}

// Gives a device model its COM object, whichever way it was found. A scanned device is already in
// the interface's list, so it is not added again, and node guarding is switched on only for a
// device the client connected itself.
HRESULT CFieldbusInterface::adoptDevice(std::unique_ptr<FieldbusDevice> device, bool foundByScan,
                                        ComPtr<IFieldbusDevice>& object)
{
    ComPtr<ComObject<CFieldbusDevice>> made;
    // On failure the device goes with its holder and leaves no trace.
    if (FAILED(deviceMaker_(made))) return componentHResult(kNoDeviceObject);
    // Kept because device is empty once it has been moved into the object, while the model is
    // still needed after that for guarding.
    FieldbusDevice* model = device.get();
    // Set while the model is still held here, so the object never exposes a device without its
    // protocol.
    model->setFieldbusProtocol(interface_->shareFieldbusProtocol());
    made->setDirectory(devices_);
    devices_->add(model, made.get());
    if (!foundByScan) interface_->addFieldbusDevice(model);
    made->setImplementation(std::move(device));
    // Guarding is optional: a connect succeeds also when it is off.
    if (!foundByScan) interface_->enableNodeGuard(model, 0);
    object = ComPtr<IFieldbusDevice>(static_cast<IFieldbusDevice*>(made.get()));
    return S_OK;
}

// Common body of both connect methods; connectDevice passes address 0. Once the first two checks
// are passed, failures do not return early but fall through to the shared end, so the settings are
// saved and the cursor is restored in either case.
HRESULT CFieldbusInterface::connect(int32_t address, IFieldbusDevice** out)
{
    CORVANE_TRACE("connect");
    if (out == nullptr) return report(E_POINTER);
    *out = nullptr;
    if (!interface_) return report(E_FAIL);
    HRESULT result = interface_->initialize(address);
    if (SUCCEEDED(result)) {
        std::unique_ptr<FieldbusDevice> holder;
        result = interface_->createDevice(holder, address);
        if (SUCCEEDED(result)) {
            // Saved as soon as the device itself has been created, so the settings are written
            // even if making its COM object fails afterwards.
            saveSettings(*interface_);
            ComPtr<IFieldbusDevice> object;
            result = adoptDevice(std::move(holder), false, object);
            // detach hands the reference to the client without releasing it; the client now has to
            // release the device.
            if (SUCCEEDED(result)) *out = object.detach();
        }
    }
    // After a failure the connection dialog shows itself at the next
    // connect, unless the client says otherwise again.
    if (FAILED(result)) interface_->setDontShowDialog(0);
    saveSettings(*interface_);
    interface_->restoreCursor();
    return report(result);
}

// Collects the COM objects in the order of the model's device list and leaves out devices that
// have none. If the second of three devices has no object, the result has two entries and the
// third device moves up to position 2. The pointers carry no reference of their own, so they are
// for immediate use; giveDevice adds one before handing an object out.
std::vector<CFieldbusDevice*> CFieldbusInterface::deviceObjects()
{
    std::vector<CFieldbusDevice*> objects;
    if (!interface_) return objects;
    // A scan lists its devices before their step message arrives here.
    adoptScannedDevices();
    const int32_t count = interface_->getNumberOfFieldbusDevices();
    for (int32_t i = 0; i < count; ++i)
        if (CFieldbusDevice* object = devices_->objectOf(interface_->getFieldbusDevice(static_cast<uint32_t>(i))))
            objects.push_back(object);
    return objects;
}

HRESULT CFieldbusInterface::get_versionstring(BSTR* pVal)
{
    CORVANE_TRACE("get_versionString");
    // The version text is a constant of the class, so it can be given before an interface has been
    // set.
    if (!interface_) return giveText(corvane::WString(FieldbusInterface::kVersionText), pVal);
    return giveText(interface_->getVersionString(), pVal);
}

HRESULT CFieldbusInterface::connectDevice(IFieldbusDevice** fieldbusDevice)
{
    CORVANE_TRACE("connectDevice");
    return connect(0, fieldbusDevice);
}

HRESULT CFieldbusInterface::connectDeviceWithId(LONG uniqueId, IFieldbusDevice** fieldbusDevice)
{
    CORVANE_TRACE("connectDeviceWithId");
    return connect(uniqueId, fieldbusDevice);
}

HRESULT CFieldbusInterface::get_numberOfFieldbusDevices(LONG* pVal)
{
    CORVANE_TRACE("get_numberOfFieldbusDevices");
    // Read from the model's list without adopting scanned devices first, so it may count a device
    // that has no COM object.
    return giveNumber(interface_ ? interface_->getNumberOfFieldbusDevices() : 0, pVal);
}

HRESULT CFieldbusInterface::enableNodeGuard(IFieldbusDevice* fieldbusDevice, LONG interval)
{
    CORVANE_TRACE("enableNodeGuard");
    if (fieldbusDevice == nullptr) return report(E_POINTER);
    // The client's pointer is looked up in the directory filled by adoptDevice rather than cast,
    // so an object that was not entered there gives null and kNotOnThisInterface instead of a
    // wrong model.
    FieldbusDevice* device = devices_->modelOf(fieldbusDevice);
    if (!interface_ || device == nullptr) return report(componentHResult(ModelError::kNotOnThisInterface));
    return report(interface_->enableNodeGuard(device, interval));
}

HRESULT CFieldbusInterface::disableNodeGuard(IFieldbusDevice* fieldbusDevice)
{
    CORVANE_TRACE("disableNodeGuard");
    if (fieldbusDevice == nullptr) return report(E_POINTER);
    FieldbusDevice* device = devices_->modelOf(fieldbusDevice);
    // Unlike enabling, switching the guard off for a device that is not found here is no error:
    // nothing is done and the client gets S_OK.
    if (interface_ && device != nullptr) interface_->disableNodeGuard(device);
    return report(S_OK);
}

HRESULT CFieldbusInterface::get_forceShowDialog(LONG* pVal)
{
    return giveNumber(interface_ ? interface_->getForceShowDialog() : 0, pVal);
}

HRESULT CFieldbusInterface::put_forceShowDialog(LONG newVal)
{
    // Reduces the value to 0 or 1, so a client that passes -1 for true, as VARIANT_TRUE does, sets
    // 1.
    if (interface_) interface_->setForceShowDialog(newVal != 0 ? 1 : 0);
    return S_OK;
}

HRESULT CFieldbusInterface::get_interfaceInfo(IInterfaceInfo** pVal)
{
    // Held in a local so that the object behind the plain pointer stays alive during the call.
    // With no interface set, describeSelected receives null.
    const auto selected = interface_ ? interface_->getSelectedHardwareInterface() : nullptr;
    return CInterfaceInfo::describeSelected(selected.get(), pVal);
}

HRESULT CFieldbusInterface::setCommunicationParameters()
{
    if (!interface_) return report(E_FAIL);
    const HRESULT result = interface_->setCommunicationParameters();
    if (SUCCEEDED(result)) saveSettings(*interface_);
    return report(result);
}

HRESULT CFieldbusInterface::get_nodeGuardStatus(LONG* pVal)
{
    return giveNumber(interface_ ? interface_->getNodeGuardEnabled() : 0, pVal);
}

HRESULT CFieldbusInterface::get_communicationParameters(BSTR* pVal)
{
    CORVANE_TRACE("get_communicationParameters");
    return giveText(interface_ ? interface_->getCommunicationParameters() : corvane::WString(), pVal);
}

HRESULT CFieldbusInterface::put_dontShowDialog(LONG newVal)
{
    if (interface_) interface_->setDontShowDialog(newVal != 0 ? 1 : 0);
    return S_OK;
}

HRESULT CFieldbusInterface::startNetworkScan()
{
    // The scan calls return the model's result as it is, without report, so no error info is set
    // here for them.
    return interface_ ? interface_->startNetworkScan() : E_FAIL;
}

HRESULT CFieldbusInterface::stopNetworkScan()
{
    return interface_ ? interface_->stopNetworkScan() : E_FAIL;
}

HRESULT CFieldbusInterface::startNetworkScanWithDialog()
{
    return interface_ ? interface_->startNetworkScanWithDialog() : E_FAIL;
}

HRESULT CFieldbusInterface::editScanRange(BSTR* pVal)
{
    if (pVal == nullptr) return E_POINTER;
    if (!interface_) return E_FAIL;
    // The string goes in and out: it holds the range to start from and is replaced by the edited
    // one below.
    corvane::WString range = textOf(*pVal);
    std::optional<SettingsSaveFailure> saveFailure;
    const HRESULT result = interface_->editScanRange(range, &saveFailure);
    reportFailedSave(saveFailure);
    BSTR edited = nullptr;
    // The new string is made before the old one is freed, so when memory runs out the client still
    // owns a valid string.
    if (FAILED(giveText(range, &edited))) return E_OUTOFMEMORY;
    SysFreeString(*pVal);
    *pVal = edited;
    // The model's result is returned after the text has been replaced, so the client receives the
    // range text even when the edit reports a failure.
    return result;
}

HRESULT CFieldbusInterface::get_scanRange(BSTR* pVal)
{
    return giveText(interface_ ? interface_->getScanRange() : corvane::WString(), pVal);
}

HRESULT CFieldbusInterface::put_scanRange(BSTR newVal)
{
    if (!interface_) return E_FAIL;
    return interface_->setScanRange(textOf(newVal));
}

HRESULT CFieldbusInterface::get_fieldbusDevice(LONG uniqueId, IFieldbusDevice** pVal)
{
    if (pVal == nullptr) return E_POINTER;
    *pVal = nullptr;
    // Searches the devices already known and connects nothing, unlike connectDeviceWithId. If two
    // devices had the same id, the first in list order would be returned.
    for (CFieldbusDevice* object : deviceObjects()) {
        FieldbusDevice* device = object->getImplementation();
        if (device != nullptr && device->getUniqueId() == uniqueId) return giveDevice(object, pVal);
    }
    return componentHResult(kNoSuchDevice);
}

HRESULT CFieldbusInterface::get_fieldbusDeviceByIndex(LONG index, IFieldbusDevice** pVal)
{
    if (pVal == nullptr) return E_POINTER;
    *pVal = nullptr;
    const auto objects = deviceObjects();
    // Positions start at 1, so 0 is refused before it can be turned into an index. They count
    // devices that have an object and may differ from the model's own positions.
    if (index < 1 || static_cast<std::size_t>(index) > objects.size()) return E_FAIL;
    return giveDevice(objects[static_cast<std::size_t>(index) - 1], pVal);
}

HRESULT CFieldbusInterface::checkLastSettings()
{
    return interface_ && interface_->checkLastSettings() == 1 ? S_OK : E_FAIL;
}

// Runs work with the ids of a range without changing the range the client has set: the current one
// is kept, the given one is put in its place for the call, and the kept one is put back. E_FAIL is
// returned when there is no interface or no protocol to expand the range.
HRESULT CFieldbusInterface::withScanRange(BSTR range, const std::function<HRESULT(const std::vector<int32_t>&)>& work)
{
    if (!interface_ || interface_->getFieldbusProtocol() == nullptr) return E_FAIL;
    const corvane::WString kept = interface_->getScanRange();
    HRESULT result = interface_->setScanRange(textOf(range));
    if (SUCCEEDED(result)) {
        const auto ids = interface_->getFieldbusProtocol()->getScanRangeIds(); // ascending
        // The ids are copied into a vector of their own, so what work keeps does not depend on the
        // protocol's range, which changes again right after.
        result = work(std::vector<int32_t>(ids.begin(), ids.end()));
    }
    // Reached after a failure too. An early return above this line would leave the client's scan
    // range replaced by the temporary one.
    interface_->setScanRange(kept);
    return result;
}

HRESULT CFieldbusInterface::get_DeviceList(BSTR range, IFieldbusDeviceList** pVal)
{
    if (pVal == nullptr) return E_POINTER;
    *pVal = nullptr;
    return withScanRange(range, [&](const std::vector<int32_t>& ids) {
        return handOutNew<CFieldbusDeviceList>(pVal, [&](CFieldbusDeviceList& list) {
            // The list gets a reference on this interface, so the interface stays alive for as
            // long as a client holds the list and can still connect devices through it.
            list.initialize(ComPtr<IFieldbusInterface>(this), ids, textOf(range));
        });
    });
}

HRESULT CFieldbusInterface::get_RangeIds(BSTR range, VARIANT* pVal)
{
    if (pVal == nullptr) return E_POINTER;
    return withScanRange(range, [&](const std::vector<int32_t>& ids) {
        // The array starts at index 0 and has one 32-bit element per id; a range without ids gives
        // an empty array and S_OK.
        SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(ids.size()));
        if (array == nullptr) return E_OUTOFMEMORY;
        for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
            // SafeArrayPutElement takes the element's address and copies the value from there,
            // which is why the id goes through a LONG that matches VT_I4.
            LONG id = ids[static_cast<std::size_t>(i)];
            SafeArrayPutElement(array, &i, &id);
        }
        // VariantInit marks the variant empty without freeing what it held, so the client must
        // pass one that owns nothing. It then owns the array and frees it with VariantClear.
        VariantInit(pVal);
        pVal->vt = VT_ARRAY | VT_I4;
        pVal->parray = array;
        return S_OK;
    });
}

HRESULT CFieldbusInterface::get__NewEnum(IUnknown** pVal)
{
    CORVANE_TRACE("get__NewEnum");
    if (pVal == nullptr) return E_POINTER;
    std::vector<qoma::com::Variant> items;
    // deviceObjects adopts waiting scanned devices first, so the enumerator includes devices whose
    // step message has not been handled yet.
    for (CFieldbusDevice* object : deviceObjects()) items.emplace_back(static_cast<IDispatch*>(object));
    return qoma::com::createVariantEnumerator(items.data(), items.size(), pVal);
}

HRESULT CFieldbusInterface::InterfaceSupportsErrorInfo(REFIID iid)
{
    CORVANE_TRACE("InterfaceSupportsErrorInfo");
    // S_FALSE for other ids, so clients look for error info only after calls on
    // IFieldbusInterface.
    return iid == IID_IFieldbusInterface ? S_OK : S_FALSE;
}

} // namespace Nexolink
