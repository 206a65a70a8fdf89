// The registry of the devices connected through the interface.
#include "model/FieldbusInterface.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "model/FieldbusDevice.h"
#include "protocols/FieldbusProtocol.h"

#include <algorithm>

namespace Nexolink {

using corvane::toString;

// The list holds plain pointers and owns nothing, so a device has to be removed before it is
// deleted. The destructor of the interface detaches those still listed.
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

// Gives 1 when a listed device has the id. createDevice asks this before it builds a device, so
// that an address in use is refused.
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
    // Decided under the lock but carried out after it, so closeInterface does not run with
    // devicesMutex_ held. Only the removal that empties the list closes: with two devices, taking
    // out the first leaves the interface open. An unlisted device never triggers the close.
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

} // namespace Nexolink
