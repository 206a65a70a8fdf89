// Construction, the hardware interface list and the connect steps.
#include "model/FieldbusInterface.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "hardware/HardwareInterface.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusDevice.h"
#include "model/ModelCodes.h"
#include "model/NodeGuardThread.h"
#include "protocols/FieldbusProtocol.h"
#include "protocols/FieldbusProtocolFactory.h"
#include "typelib/ComponentErrors.h"

#include <exception>
#include <utility>

namespace Nexolink {

using corvane::toLong;
using corvane::toString;
using corvane::WString;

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
        // A stored interface that is gone is never replaced silently: the
        // dialog shows the one selected instead, also when told not to show
        // (a connect to another port than the one chosen, without a word, is
        // a plainly wrong result; and the choice stored would be lost).
        const int32_t force = (missingStoredInterface_ && !networkScan_) ? 1 : static_cast<int32_t>(forceShowDialog_);
        if (mayShowDialog && (dontShow_ == 0 || force == 1)) {
            const int answer = dialog_ ? dialog_->displayDialog(force, kShowCommand) : ConnectionDialog::kNotShown;
            if (answer == ConnectionDialog::kNotShown)
                result = code(ModelError::kDialogNotShown);
            else if (answer != ConnectionDialog::kOk)
                result = code(ModelError::kDialogCancelled);
        }
        if (result == S_OK) {
            if (mayShowDialog) waitCursor_ = CommunicationManager::getInstance().getDialogFactory()->holdWaitCursor();
            if (selectedInterface_ == -1)
                result = code(ModelError::kNoHardwareSelected);
            else if (networkScan_)
                deviceAddress_ = address;
        }
        if (!connected_ && dialog_) dialog_->setDisplayedFirstTime(1);
        // A cancelled or failed dialog counts also while devices are
        // connected: the user said no to this connect, which would otherwise
        // go on all the same (a plainly wrong result).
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

} // namespace Nexolink
