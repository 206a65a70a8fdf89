// The interface's branch of the settings file: read at construction, written after a change.
#include "model/FieldbusInterface.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/HardwareInterface.h"
#include "model/CommunicationManager.h"
#include "protocols/FieldbusProtocol.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Nexolink {

using corvane::toLong;
using corvane::toString;
using corvane::WString;
using corvane::XmlDom;

// Fills branch even when there is no document. The returned object keeps the settings lock for as
// long as it lives, so callers hold it in a local variable across all their reads or writes.
LockedSettingsDocument FieldbusInterface::settingsDocument(WString& branch) const
{
    branch = CommunicationManager::getSettingsBranch(protocolName_, networkScan_);
    return LockedSettingsDocument(CommunicationManager::getInstance().getLastSettingsDom());
}

// Overrides call this first and then read their own keys. Most values are set to a default before
// the stored one is tried, so reading again does not carry over an earlier value.
void FieldbusInterface::readSettings()
{
    WString branch;
    const auto locked = settingsDocument(branch);
    // Without a settings document (no path set yet) the members keep the
    // values they were built with.
    if (!locked || !protocol_) return;
    XmlDom* document = &*locked;
    const auto list = baudrates();
    // A default rate that is not in the table gives the table's size as index, which baudrateText
    // rejects.
    baudrateIndex_ =
        static_cast<int32_t>(std::find(list.begin(), list.end(), protocol_->getDefaultBaudrate()) - list.begin());
    WString value;
    if (document->readValue(branch + kKeyBaudrate, WString(), value)) {
        CORVANE_TRACE(value);
        const auto found = std::find(list.begin(), list.end(), value);
        // A stored rate the table does not know leaves the default index in place.
        if (found != list.end()) baudrateIndex_ = static_cast<int32_t>(found - list.begin());
    }
    // These three are reset together: the search below either marks the settings valid and selects
    // an interface, or records the id it could not find.
    lastSettingsValid_ = 0;
    selectedInterface_ = 0;
    missingStoredInterface_.reset();
    if (document->readValue(branch + kKeyInterfaceId, WString(), value)) {
        const int32_t id = toLong(value);
        CORVANE_TRACE(toString(static_cast<int32_t>(hardwareInterfaces_.size())));
        // The flag in the condition ends the loop at the first interface with the stored id.
        for (std::size_t i = 0; i < hardwareInterfaces_.size() && !lastSettingsValid_; ++i) {
            if (hardwareInterfaces_[i]->getUniqueId() != id) continue;
            selectedInterface_ = static_cast<int32_t>(i);
            WString rate;
            // The baud rate index has to be settled before this point, because the matching
            // interface receives its rate here.
            if (baudrateText(baudrateIndex_, rate)) hardwareInterfaces_[i]->setBaudrate(toLong(rate));
            lastSettingsValid_ = 1;
        }
        // Index 0 stays selected in this case, and the remembered id tells writeSettings that this
        // was not the user's stored choice.
        if (!lastSettingsValid_) missingStoredInterface_ = id;
    }
    deviceAddress_ = protocol_->getDefaultAddress();
    if (document->readValue(branch + kKeyDeviceAddress, WString(), value)) {
        // Compared as unsigned numbers, so a negative entry turns into a very large one: -1
        // becomes 4294967295 and fails the upper limit of any smaller address range. The default
        // address then stays.
        const auto address = static_cast<uint32_t>(toLong(value));
        if (static_cast<uint32_t>(protocol_->getMinAddress()) <= address &&
            address <= static_cast<uint32_t>(protocol_->getMaxAddress()))
            deviceAddress_ = static_cast<int32_t>(address);
    }
    nodeGuardEnabled_ = 1;
    if (document->readValue(branch + kKeyNodeGuardEnabled, WString(), value)) nodeGuardEnabled_ = toLong(value);
    // The file holds seconds and the member milliseconds: 2147483 is accepted and becomes
    // 2147483000, while 2147484 is refused.
    nodeGuardInterval_ = kDefaultNodeGuardInterval;
    // Seconds whose milliseconds a 32-bit number cannot hold keep the default
    // (the product would overflow: unsafe input).
    if (document->readValue(branch + kKeyNodeGuardInterval, WString(), value))
        if (const int32_t seconds = toLong(value); seconds >= INT32_MIN / 1000 && seconds <= INT32_MAX / 1000)
            nodeGuardInterval_ = seconds * 1000;
    dontShow_ = 0;
    if (document->readValue(branch + kKeyDontShow, WString(), value)) dontShow_ = toLong(value);
    // The default goes in first so that a branch without a stored range does not keep the range of
    // an earlier read.
    protocol_->setScanRange(protocol_->getDefaultScanRange());
    if (document->readValue(branch + kKeyScanRange, WString(), value)) protocol_->setScanRange(value);
}

// An empty result means either that the file was saved or that there is no settings document; a
// failure is returned only when the update of the file fails.
std::optional<SettingsSaveFailure> FieldbusInterface::writeSettings()
{
    WString branch;
    auto document = settingsDocument(branch);
    if (!document) return std::nullopt;
    auto selected = getSelectedHardwareInterface();
    // While a stored interface is missing, its id is left in the document, so it can be found
    // again once the hardware is back.
    if (selected && !missingStoredInterface_)
        document->writeValue(branch + kKeyInterfaceId, toString(selected->getUniqueId()));
    // A scan interface saves its range and leaves out the address, guarding and dialog keys; other
    // interfaces do the opposite.
    if (networkScan_) {
        document->writeValue(branch + kKeyScanRange, getScanRange());
    } else {
        document->writeValue(branch + kKeyDeviceAddress, toString(deviceAddress_));
        // Back to whole seconds, with any remainder dropped: 1500 is stored as 1.
        document->writeValue(branch + kKeyNodeGuardInterval, toString(nodeGuardInterval_ / 1000));
        document->writeValue(branch + kKeyNodeGuardEnabled, toString(nodeGuardEnabled_));
        document->writeValue(branch + kKeyDontShow, toString(dontShow_));
    }
    // Derived classes add their values here, before the file is updated, so that one save covers
    // both.
    writeOwnSettings(*document, branch);
    // No folder is made here: where the settings folder has no subfolder
    // "xml" the write fails, and the failure carries the system's reason.
    // Taken under the same lock: a scan's worker may save meanwhile.
    if (document->updateFile()) return std::nullopt;
    return SettingsSaveFailure{document->getLastErrorCode(), document->getFileName(), document->getLastErrorText()};
}

// Empty by default, for interfaces that have no keys beyond the common ones.
void FieldbusInterface::writeOwnSettings(XmlDom&, const WString&) {}

} // namespace Nexolink
