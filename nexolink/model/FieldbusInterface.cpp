#include "model/FieldbusInterface.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "hardware/HardwareInterface.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusDevice.h"
#include "model/ModelCodes.h"
#include "model/NetworkScanThread.h"
#include "model/NodeGuardThread.h"
#include "protocols/FieldbusProtocol.h"
#include "protocols/FieldbusProtocolFactory.h"
#include "typelib/ComponentErrors.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Nexolink {

using corvane::toLong;
using corvane::toString;
using corvane::WString;
using corvane::XmlDom;

HRESULT FieldbusInterface::code(uint16_t number)
{
    return componentHResult(number);
}

FieldbusInterface::FieldbusInterface(const WString& protocolName, bool networkScan)
    : FieldbusInterface(protocolName, networkScan, FieldbusProtocolFactory::create(protocolName, networkScan ? 1 : 0))
{}

FieldbusInterface::FieldbusInterface(const WString& protocolName, bool networkScan,
                                     std::shared_ptr<FieldbusProtocol> protocol)
    : protocolName_(protocolName), networkScan_(networkScan), protocol_(std::move(protocol))
{
    CORVANE_TRACE("Constructor('" + protocolName + "')");
    CORVANE_TRACE("Init");
    auto& errors = corvane::ErrorHandler::getInstance();
    for (uint16_t number = ModelError::kInterfaceError; number <= ModelError::kNoScan; ++number)
        errors.registerErrorCode(number);
    nodeGuardThread_ = std::make_unique<NodeGuardThread>(*this);
}

void FieldbusInterface::completeConstruction()
{
    dialog_ = CommunicationManager::getInstance().getDialogFactory()->createConnectionDialog(*this, protocolName_,
                                                                                             networkScan_);
    readSettings();
}

FieldbusInterface::~FieldbusInterface()
{
    CORVANE_TRACE("Destructor");
    // The scan first: it would start the node guard again.
    endNetworkScan();
    nodeGuardThread_->stop();
    // Found devices nobody took leave the list (the last closes the line).
    takeScannedDevices().clear();
    std::vector<FieldbusDevice*> devices;
    {
        std::lock_guard<std::mutex> lock(devicesMutex_);
        devices.swap(devices_);
    }
    for (FieldbusDevice* device : devices) device->setFieldbusInterface(nullptr);
    CommunicationManager::getInstance().removeFieldbusInterface(this);
    nodeGuardThread_.reset();
    dialog_.reset();
    // The protocol goes with the last share; devices that outlive the
    // interface hold it weakly and fail their accesses from then on.
    protocol_.reset();
    hardwareInterfaces_.clear();
}

void FieldbusInterface::addHardwareInterfaces(HardwareInterface& prototype)
{
    try {
        prototype.getAvailableInterfaces(hardwareInterfaces_);
    } catch (const std::exception& error) {
        CORVANE_TRACE_LINE(corvane::TraceError, "Hardware enumeration failed: " + WString::fromUtf8(error.what()));
    }
}

void FieldbusInterface::addHardwareInterface(std::shared_ptr<HardwareInterface> hardwareInterface)
{
    hardwareInterfaces_.push_back(std::move(hardwareInterface));
}

std::vector<WString> FieldbusInterface::baudrates() const
{
    return protocol_ ? protocol_->getBaudrates() : std::vector<WString>();
}

bool FieldbusInterface::baudrateText(int32_t index, WString& text) const
{
    const auto list = baudrates();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
    text = list[static_cast<std::size_t>(index)];
    return true;
}

void FieldbusInterface::writeBaudrate(XmlDom& document, const WString& branch) const
{
    WString text;
    if (!baudrateText(baudrateIndex_, text)) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("No baud rate at index ") + toString(baudrateIndex_));
        return;
    }
    document.writeValue(branch + kKeyBaudrate, text);
}

bool FieldbusInterface::lineFormatParts(const std::vector<WString>& formats, int32_t index, std::vector<WString>& parts)
{
    if (index < 0 || static_cast<std::size_t>(index) >= formats.size()) return false;
    parts = formats[static_cast<std::size_t>(index)].split(u',');
    return parts.size() == 3;
}

int32_t FieldbusInterface::lineFormatPosition(const std::vector<WString>& formats, const WString& joined,
                                              const WString& fallback)
{
    auto found = std::find(formats.begin(), formats.end(), joined);
    if (found == formats.end()) found = std::find(formats.begin(), formats.end(), fallback);
    return found == formats.end() ? 0 : static_cast<int32_t>(found - formats.begin());
}

std::shared_ptr<XmlDom> FieldbusInterface::settingsDocument(WString& branch) const
{
    branch = CommunicationManager::getSettingsBranch(protocolName_, networkScan_);
    return CommunicationManager::getInstance().getLastSettingsDom();
}

void FieldbusInterface::readSettings()
{
    WString branch;
    auto document = settingsDocument(branch);
    if (!document || !protocol_) return;
    const auto list = baudrates();
    baudrateIndex_ =
        static_cast<int32_t>(std::find(list.begin(), list.end(), protocol_->getDefaultBaudrate()) - list.begin());
    WString value;
    if (document->readValue(branch + kKeyBaudrate, WString(), value)) {
        CORVANE_TRACE(value);
        const auto found = std::find(list.begin(), list.end(), value);
        if (found != list.end()) baudrateIndex_ = static_cast<int32_t>(found - list.begin());
    }
    lastSettingsValid_ = 0;
    selectedInterface_ = 0;
    if (document->readValue(branch + kKeyInterfaceId, WString(), value)) {
        const int32_t id = toLong(value);
        CORVANE_TRACE(toString(static_cast<int32_t>(hardwareInterfaces_.size())));
        for (std::size_t i = 0; i < hardwareInterfaces_.size() && !lastSettingsValid_; ++i) {
            if (hardwareInterfaces_[i]->getUniqueId() != id) continue;
            selectedInterface_ = static_cast<int32_t>(i);
            WString rate;
            if (baudrateText(baudrateIndex_, rate)) hardwareInterfaces_[i]->setBaudrate(toLong(rate));
            lastSettingsValid_ = 1;
        }
    }
    deviceAddress_ = protocol_->getDefaultAddress();
    if (document->readValue(branch + kKeyDeviceAddress, WString(), value)) {
        const auto address = static_cast<uint32_t>(toLong(value));
        if (static_cast<uint32_t>(protocol_->getMinAddress()) <= address &&
            address <= static_cast<uint32_t>(protocol_->getMaxAddress()))
            deviceAddress_ = static_cast<int32_t>(address);
    }
    nodeGuardEnabled_ = 1;
    if (document->readValue(branch + kKeyNodeGuardEnabled, WString(), value)) nodeGuardEnabled_ = toLong(value);
    nodeGuardInterval_ = kDefaultNodeGuardInterval;
    // Seconds whose milliseconds a 32-bit number cannot hold keep the default.
    if (document->readValue(branch + kKeyNodeGuardInterval, WString(), value))
        if (const int32_t seconds = toLong(value); seconds >= INT32_MIN / 1000 && seconds <= INT32_MAX / 1000)
            nodeGuardInterval_ = seconds * 1000;
    dontShow_ = 0;
    if (document->readValue(branch + kKeyDontShow, WString(), value)) dontShow_ = toLong(value);
    protocol_->setScanRange(protocol_->getDefaultScanRange());
    if (document->readValue(branch + kKeyScanRange, WString(), value)) protocol_->setScanRange(value);
}

void FieldbusInterface::writeSettings()
{
    WString branch;
    auto document = settingsDocument(branch);
    if (!document) return;
    if (auto selected = getSelectedHardwareInterface())
        document->writeValue(branch + kKeyInterfaceId, toString(selected->getUniqueId()));
    if (networkScan_) {
        document->writeValue(branch + kKeyScanRange, getScanRange());
    } else {
        document->writeValue(branch + kKeyDeviceAddress, toString(deviceAddress_));
        document->writeValue(branch + kKeyNodeGuardInterval, toString(nodeGuardInterval_ / 1000));
        document->writeValue(branch + kKeyNodeGuardEnabled, toString(nodeGuardEnabled_));
        document->writeValue(branch + kKeyDontShow, toString(dontShow_));
    }
    document->updateFile();
}

HRESULT FieldbusInterface::applySelection()
{
    auto selected = getSelectedHardwareInterface();
    WString rate;
    if (!selected || !protocol_ || !baudrateText(baudrateIndex_, rate)) return E_FAIL;
    selected->setBaudrate(toLong(rate));
    protocol_->setHardwareInterface(selected);
    return S_OK;
}

HRESULT FieldbusInterface::initialize(int32_t address)
{
    CORVANE_TRACE("initialize");
    return prepareConnect(address, true);
}

HRESULT FieldbusInterface::prepareConnect(int32_t address, bool mayShowDialog)
{
    if (getNumberOfFieldbusDevices() == 0 && interfaceOpen_) connected_ = false;
    if (address != 0) deviceAddress_ = address;
    if (!connected_ || address == 0) {
        HRESULT result = S_OK;
        if (mayShowDialog && (dontShow_ == 0 || forceShowDialog_ == 1)) {
            const int answer =
                dialog_ ? dialog_->displayDialog(forceShowDialog_, kShowCommand) : ConnectionDialog::kNotShown;
            if (answer == ConnectionDialog::kNotShown)
                result = code(ModelError::kDialogNotShown);
            else if (answer != ConnectionDialog::kOk)
                result = code(ModelError::kDialogCancelled);
        }
        if (result == S_OK) {
            if (selectedInterface_ == -1)
                result = code(ModelError::kNoHardwareSelected);
            else if (networkScan_)
                deviceAddress_ = address;
        }
        if (!connected_ && dialog_) dialog_->setDisplayedFirstTime(1);
        // A cancelled or failed dialog counts also while devices are
        // connected: the user said no to this connect.
        if (result != S_OK) return result;
    }
    if (applySelection() != S_OK) return E_FAIL;
    setHardwareParameters();
    return S_OK;
}

HRESULT FieldbusInterface::createDevice(std::unique_ptr<FieldbusDevice>& holder, int32_t address)
{
    CORVANE_TRACE("createDevice('" + toString(address) + "')");
    HRESULT result = code(ModelError::kInterfaceError);
    if (address != 0) deviceAddress_ = address;
    if (!protocol_) return E_FAIL;
    if (!interfaceOpen_) {
        WString rate;
        if (!baudrateText(baudrateIndex_, rate)) return E_FAIL;
        if (toLong(rate) == 0) { // "AUTO", or the one empty text of Modbus TCP
            const int32_t found = protocol_->detectBaudrate(deviceAddress_);
            auto selected = getSelectedHardwareInterface();
            WString foundRate;
            if (!selected || !baudrateText(found, foundRate)) return E_FAIL;
            selected->setBaudrate(toLong(foundRate));
        }
        if (protocol_->openInterface(deviceAddress_) == 1) {
            result = S_OK;
            connected_ = true;
            interfaceOpen_ = true;
        } else {
            protocol_->closeInterface();
            connected_ = false;
            result = code(ModelError::kOpenFailed);
        }
    }
    if (interfaceOpen_) {
        if (findFieldbusDeviceUniqueId(deviceAddress_) == 1) {
            result = code(ModelError::kAddressInUse);
        } else {
            auto device = std::make_unique<FieldbusDevice>();
            device->setFieldbusProtocol(protocol_);
            device->setFieldbusInterface(this);
            device->setUniqueId(deviceAddress_);
            if (device->readIdentification() == 1) {
                holder = std::move(device);
                result = S_OK;
            } else {
                holder.reset();
                result = code(ModelError::kNoIdentification);
            }
        }
    }
    return result;
}

void FieldbusInterface::addFieldbusDevice(FieldbusDevice* device)
{
    CORVANE_TRACE("addFieldbusDevice");
    std::lock_guard<std::mutex> lock(devicesMutex_);
    devices_.push_back(device);
}

int32_t FieldbusInterface::getNumberOfFieldbusDevices() const
{
    std::lock_guard<std::mutex> lock(devicesMutex_);
    return static_cast<int32_t>(devices_.size());
}

FieldbusDevice* FieldbusInterface::getFieldbusDevice(uint32_t index) const
{
    CORVANE_TRACE("getFieldbusDevice('index:" + toString(static_cast<int32_t>(index)) + "')");
    std::lock_guard<std::mutex> lock(devicesMutex_);
    return index < devices_.size() ? devices_[index] : nullptr;
}

int32_t FieldbusInterface::findFieldbusDeviceUniqueId(int32_t id) const
{
    CORVANE_TRACE("findFieldbusDeviceUniqueId('ID:" + toString(id) + "')");
    std::lock_guard<std::mutex> lock(devicesMutex_);
    return std::any_of(devices_.begin(), devices_.end(), [id](FieldbusDevice* d) { return d->getUniqueId() == id; })
               ? 1
               : 0;
}

void FieldbusInterface::removeFieldbusDevice(FieldbusDevice* device)
{
    CORVANE_TRACE("removeFieldbusDevice");
    bool close = false;
    {
        std::lock_guard<std::mutex> lock(devicesMutex_);
        const auto found = std::find(devices_.begin(), devices_.end(), device);
        if (found != devices_.end()) {
            devices_.erase(found);
            close = devices_.empty();
        }
    }
    if (close && protocol_) {
        protocol_->closeInterface();
        interfaceOpen_ = false;
    }
    removeNodeGuardDevice(device);
}

void FieldbusInterface::removeNodeGuardDevice(FieldbusDevice* device)
{
    CORVANE_TRACE("removeNodeGuardDevice");
    std::lock_guard<std::recursive_mutex> lock(nodeGuardMutex_);
    const auto found = std::find(nodeGuardDevices_.begin(), nodeGuardDevices_.end(), device);
    if (found != nodeGuardDevices_.end()) nodeGuardDevices_.erase(found);
}

std::vector<FieldbusDevice*> FieldbusInterface::getNodeGuardDevices()
{
    std::lock_guard<std::recursive_mutex> lock(nodeGuardMutex_);
    return nodeGuardDevices_;
}

HRESULT FieldbusInterface::enableNodeGuard(FieldbusDevice* device, int32_t interval)
{
    CORVANE_TRACE("enableNodeGuard ID:" + toString(device ? device->getUniqueId() : 0));
    if (nodeGuardEnabled_ != 1) return code(ModelError::kNodeGuardDisabled);
    HRESULT result = S_OK;
    {
        std::lock_guard<std::recursive_mutex> lock(nodeGuardMutex_);
        {
            std::lock_guard<std::mutex> devices(devicesMutex_);
            if (std::find(devices_.begin(), devices_.end(), device) == devices_.end())
                return code(ModelError::kNotOnThisInterface);
        }
        if (std::find(nodeGuardDevices_.begin(), nodeGuardDevices_.end(), device) != nodeGuardDevices_.end())
            return code(ModelError::kAlreadyGuarded);
        nodeGuardDevices_.push_back(device);
        result = device->setNodeGuardInterval(interval == 0 ? nodeGuardInterval_ : interval) != 0 ? S_OK : E_FAIL;
        device->calcNodeGuardNextTelegram();
    }
    // Outside the guard lock: a start may join a worker that has ended.
    nodeGuardThread_->start();
    return result;
}

HRESULT FieldbusInterface::disableNodeGuard(FieldbusDevice* device)
{
    CORVANE_TRACE("disableNodeGuard ID:" + toString(device ? device->getUniqueId() : 0));
    device->setNodeGuardInterval(0);
    removeNodeGuardDevice(device);
    bool empty = false;
    {
        std::lock_guard<std::recursive_mutex> lock(nodeGuardMutex_);
        empty = nodeGuardDevices_.empty();
    }
    if (empty) nodeGuardThread_->stop();
    return S_OK;
}

void FieldbusInterface::nodeGuardTimeout(FieldbusDevice* device)
{
    CORVANE_TRACE("nodeGuardTimeout");
    const int32_t id = device->getUniqueId();
    removeFieldbusDevice(device);
    qoma::com::postMessage(window_, ModelMessage::kNodeGuardTimeout, static_cast<WPARAM>(id), 0);
}

namespace {

// The interface as the scan dialogs see it.
class InterfaceScanTarget final : public NetworkScanTarget {
public:
    explicit InterfaceScanTarget(FieldbusInterface& owner) : owner_(owner) {}
    WString scanProtocolName() const override { return owner_.getProtocolName(); }
    int32_t scanRangeSize() const override
    {
        const FieldbusProtocol* protocol = owner_.getFieldbusProtocol();
        return protocol ? static_cast<int32_t>(protocol->getScanRangeIds().size()) : 0;
    }
    bool isValidScanRange(const WString& range) const override
    {
        const FieldbusProtocol* protocol = owner_.getFieldbusProtocol();
        return protocol && protocol->isValidScanRange(range);
    }
    WString defaultScanRange() const override { return owner_.getDefaultScanRange(); }
    int32_t startNetworkScan() override { return owner_.startNetworkScan(); }
    void stopNetworkScan() override { owner_.stopNetworkScan(); }
    void addNetworkScanObserver(NetworkScanObserver* observer) override { owner_.addNetworkScanObserver(observer); }
    void removeNetworkScanObserver(NetworkScanObserver* observer) override
    {
        owner_.removeNetworkScanObserver(observer);
    }

private:
    FieldbusInterface& owner_;
};

} // namespace

HRESULT FieldbusInterface::startNetworkScan()
{
    CORVANE_TRACE("startNetworkScan");
    auto& process = NetworkScanThread::processScan();
    std::lock_guard<std::mutex> lock(process.mutex);
    if (process.scan && !process.scan->isRunning()) process.scan.reset();
    if (process.scan) return code(ModelError::kScanRunning);
    if (!protocol_) return code(ModelError::kNoScan);
    const auto ids = protocol_->getScanRangeIds();
    process.scan = std::make_unique<NetworkScanThread>(*this, std::vector<int32_t>(ids.begin(), ids.end()));
    process.scan->start();
    return S_OK;
}

HRESULT FieldbusInterface::stopNetworkScan()
{
    CORVANE_TRACE("stopNetworkScan");
    auto& process = NetworkScanThread::processScan();
    std::lock_guard<std::mutex> lock(process.mutex);
    if (!process.scan) return code(ModelError::kNoScan);
    process.scan->stop();
    return S_OK;
}

void FieldbusInterface::endNetworkScan()
{
    auto& process = NetworkScanThread::processScan();
    // Joined under the lock, so no other scan starts before this one ended.
    std::lock_guard<std::mutex> lock(process.mutex);
    if (!process.scan) return;
    if (&process.scan->owner() == this)
        process.scan.reset();
    else
        process.scan->stop();
}

bool FieldbusInterface::isNetworkScanRunning() const
{
    auto& process = NetworkScanThread::processScan();
    std::lock_guard<std::mutex> lock(process.mutex);
    return process.scan && &process.scan->owner() == this && process.scan->isRunning();
}

HRESULT FieldbusInterface::startNetworkScanWithDialog()
{
    CORVANE_TRACE("startNetworkScanWithDialog");
    InterfaceScanTarget target(*this);
    return CommunicationManager::getInstance().getDialogFactory()->runScanWithProgressDialog(target);
}

std::vector<std::unique_ptr<FieldbusDevice>> FieldbusInterface::takeScannedDevices()
{
    std::lock_guard<std::mutex> lock(scannedMutex_);
    return std::exchange(scannedDevices_, {});
}

HRESULT FieldbusInterface::editScanRange(WString& range)
{
    CORVANE_TRACE("editScanRange(" + range + ")");
    InterfaceScanTarget target(*this);
    if (target.isValidScanRange(range)) editedRange_ = range;
    WString edited = editedRange_;
    const int answer = CommunicationManager::getInstance().getDialogFactory()->showRangeDialog(target, edited);
    if (answer == ConnectionDialog::kNotShown) return code(ModelError::kDialogNotShown);
    if (answer != ConnectionDialog::kOk) return code(ModelError::kDialogCancelled);
    editedRange_ = edited;
    range = edited;
    if (protocol_) protocol_->setScanRange(edited);
    writeSettings();
    return S_OK;
}

void FieldbusInterface::scanId(int32_t id)
{
    // The scan never shows the connection dialog, and leaves it told so.
    setForceShowDialog(0);
    setDontShowDialog(1);
    std::unique_ptr<FieldbusDevice> device;
    // Without the dialog step: an interface without a connection dialog
    // scans too.
    HRESULT result = prepareConnect(id, false);
    if (result == S_OK) result = createDevice(device, id);
    const bool found = result == S_OK && device != nullptr;
    if (found) {
        // No settings are written: the scan changes none, and the settings
        // document belongs to the client's thread.
        addFieldbusDevice(device.get());
        // Guarded as a client's connect guards it; off when guarding is.
        enableNodeGuard(device.get(), 0);
        std::lock_guard<std::mutex> lock(scannedMutex_);
        scannedDevices_.push_back(std::move(device));
    }
    networkScanStepped(id, found ? 1 : 0);
}

void FieldbusInterface::addNetworkScanObserver(NetworkScanObserver* observer)
{
    std::lock_guard<std::mutex> lock(scanObserversMutex_);
    scanObservers_.push_back(observer);
}

void FieldbusInterface::removeNetworkScanObserver(NetworkScanObserver* observer)
{
    std::lock_guard<std::mutex> lock(scanObserversMutex_);
    const auto found = std::find(scanObservers_.begin(), scanObservers_.end(), observer);
    if (found != scanObservers_.end()) scanObservers_.erase(found);
}

void FieldbusInterface::networkScanStepped(int32_t id, int32_t success)
{
    CORVANE_TRACE("networkScanStepped(" + toString(id) + ")");
    qoma::com::postMessage(window_, ModelMessage::kScanStepped, static_cast<WPARAM>(id), success == 1 ? 1 : 0);
    std::lock_guard<std::mutex> lock(scanObserversMutex_);
    for (NetworkScanObserver* observer : scanObservers_) observer->networkScanStepped(id, success == 1);
}

void FieldbusInterface::networkScanFinished()
{
    CORVANE_TRACE("networkScanFinished");
    qoma::com::postMessage(window_, ModelMessage::kScanFinished, 0, 0);
    std::lock_guard<std::mutex> lock(scanObserversMutex_);
    for (NetworkScanObserver* observer : scanObservers_) observer->networkScanFinished();
}

WString FieldbusInterface::getScanRange() const
{
    return protocol_ ? protocol_->getScanRange() : WString();
}

WString FieldbusInterface::getDefaultScanRange() const
{
    return protocol_ ? protocol_->getDefaultScanRange() : WString();
}

HRESULT FieldbusInterface::setScanRange(const WString& range)
{
    return protocol_ && protocol_->setScanRange(range) == 1 ? S_OK : E_FAIL;
}

void FieldbusInterface::setDontShowDialog(int32_t flag)
{
    if (dialog_) dialog_->setDontShowDialog(flag);
}

WString FieldbusInterface::getCommunicationParameters()
{
    if (lastSettingsValid_ == 1) {
        auto selected = getSelectedHardwareInterface();
        return selected ? toString(selected->getBaudrate()) : WString();
    }
    WString text;
    return baudrateText(baudrateIndex_, text) ? text : WString();
}

HRESULT FieldbusInterface::setCommunicationParameters()
{
    const int answer = dialog_ ? dialog_->displayDialog(1, kShowCommand) : ConnectionDialog::kNotShown;
    if (answer == ConnectionDialog::kNotShown) return code(ModelError::kDialogNotShown);
    if (answer != ConnectionDialog::kOk) return code(ModelError::kDialogCancelled);
    if (selectedInterface_ == -1) return code(ModelError::kNoHardwareSelected);
    return applySelection();
}

std::shared_ptr<HardwareInterface> FieldbusInterface::getHardwareInterface(uint32_t index) const
{
    return index < hardwareInterfaces_.size() ? hardwareInterfaces_[index] : nullptr;
}

std::shared_ptr<HardwareInterface> FieldbusInterface::getSelectedHardwareInterface() const
{
    if (selectedInterface_ < 0 || static_cast<std::size_t>(selectedInterface_) >= hardwareInterfaces_.size())
        return nullptr;
    return hardwareInterfaces_[static_cast<std::size_t>(selectedInterface_)];
}

ConnectionDialogData FieldbusInterface::connectionDialogData() const
{
    ConnectionDialogData data;
    data.protocolName = protocolName_;
    data.baudrates = baudrates();
    for (const auto& hardware : hardwareInterfaces_) data.hardwareInterfaces.push_back(hardware->getName());
    if (protocol_) {
        data.minimumAddress = protocol_->getMinAddress();
        data.maximumAddress = protocol_->getMaxAddress();
        data.leastNodeGuardSeconds = protocol_->getMinNodeGuardInterval();
        data.greatestNodeGuardSeconds = protocol_->getMaxNodeGuardInterval();
    }
    data.selectedInterface = selectedInterface_;
    data.baudrateIndex = baudrateIndex_;
    data.deviceAddress = deviceAddress_;
    data.nodeGuardEnabled = nodeGuardEnabled_;
    data.nodeGuardInterval = nodeGuardInterval_;
    data.dontShow = dontShow_;
    return data;
}

void FieldbusInterface::applyConnectionDialogData(const ConnectionDialogData& data)
{
    // Indexes outside their lists are not taken: the members stay usable.
    if (data.selectedInterface >= -1 && data.selectedInterface < getNumberOfHardwareInterfaces())
        selectedInterface_ = data.selectedInterface;
    if (data.baudrateIndex >= 0 && static_cast<std::size_t>(data.baudrateIndex) < baudrates().size())
        baudrateIndex_ = data.baudrateIndex;
    deviceAddress_ = data.deviceAddress;
    nodeGuardEnabled_ = data.nodeGuardEnabled;
    nodeGuardInterval_ = data.nodeGuardInterval;
    dontShow_ = data.dontShow;
}

} // namespace Nexolink
