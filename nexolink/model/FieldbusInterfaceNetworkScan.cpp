// The network scan: one process-wide worker, its range, its found devices and its observers.
#include "model/FieldbusInterface.h"

#include "InterfaceScanTarget.h"
#include "common/Dbg.h"
#include "common/NumberText.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusDevice.h"
#include "model/ModelCodes.h"
#include "model/NetworkScanThread.h"
#include "protocols/FieldbusProtocol.h"

#include <algorithm>
#include <utility>

namespace Nexolink {

using corvane::toString;
using corvane::WString;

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

HRESULT FieldbusInterface::editScanRange(WString& range, std::optional<SettingsSaveFailure>* saveFailure)
{
    CORVANE_TRACE("editScanRange(" + range + ")");
    InterfaceScanTarget target(*this);
    if (target.isValidScanRange(range)) editedRange_ = range;
    WString edited = editedRange_;
    const int answer = CommunicationManager::getInstance().getDialogFactory()->showRangeDialog(target, edited);
    if (answer != ConnectionDialog::kOk) return code(ModelError::kDialogCancelled);
    editedRange_ = edited;
    range = edited;
    if (protocol_) protocol_->setScanRange(edited);
    const auto failed = writeSettings();
    if (saveFailure) *saveFailure = failed;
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
        // The settings document is locked: the client's thread may use it
        // meanwhile. Written once per found device; what an id that answered
        // nothing changed is written once at the end of the scan.
        writeSettings();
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
    // As a client's connect ends: the settings the scan left, stored before
    // anyone hears of the end.
    writeSettings();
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

} // namespace Nexolink
