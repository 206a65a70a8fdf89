// Node guarding: the guarded devices and the worker that watches them.
#include "model/FieldbusInterface.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "model/FieldbusDevice.h"
#include "model/ModelCodes.h"
#include "model/NodeGuardThread.h"

#include <algorithm>

namespace Nexolink {

using corvane::toString;

void FieldbusInterface::removeNodeGuardDevice(FieldbusDevice* device)
{
    CORVANE_TRACE("removeNodeGuardDevice");
    // The mutex is recursive because the worker's cycle holds it while calling
    // getNodeGuardDevices, which locks it again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(nodeGuardMutex_);
    const auto found = std::find(nodeGuardDevices_.begin(), nodeGuardDevices_.end(), device);
    if (found != nodeGuardDevices_.end()) nodeGuardDevices_.erase(found);
}

// Returns a copy, so a caller can walk it while the list itself changes. The pointers in it are
// not owned and can outlast their devices, which is why the worker starts over with a new copy
// after a removal.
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
        // The guard lock is taken before the devices lock; code that needs both must keep this
        // order or risk a deadlock.
        std::lock_guard<std::recursive_mutex> lock(nodeGuardMutex_);
        {
            std::lock_guard<std::mutex> devices(devicesMutex_);
            if (std::find(devices_.begin(), devices_.end(), device) == devices_.end())
                return code(ModelError::kNotOnThisInterface);
        }
        if (std::find(nodeGuardDevices_.begin(), nodeGuardDevices_.end(), device) != nodeGuardDevices_.end())
            return code(ModelError::kAlreadyGuarded);
        nodeGuardDevices_.push_back(device);
        // An interval of 0 selects the interface's own interval, which readSettings holds in
        // milliseconds.
        result = device->setNodeGuardInterval(interval == 0 ? nodeGuardInterval_ : interval) != 0 ? S_OK : E_FAIL;
        // Done while the lock is still held, so the worker cannot meet the device in the list
        // before its next telegram time is set.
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
    // The answer is carried out of the locked block because stop joins the worker, and the
    // worker's cycle needs the same mutex; stopping under the lock could wait for ever.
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
    // Read before the removal, after which the device may no longer exist. The window therefore
    // gets the id and not a pointer.
    const int32_t id = device->getUniqueId();
    removeFieldbusDevice(device);
    qoma::com::postMessage(window_, ModelMessage::kNodeGuardTimeout, static_cast<WPARAM>(id), 0);
}

} // namespace Nexolink
