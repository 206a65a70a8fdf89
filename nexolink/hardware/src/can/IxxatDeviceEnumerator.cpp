/*
 * Asks the VCI library which adapters are present, either to list their records or to turn a
 * unique id into a VCI id. The constructors fetch four entry points, and both queries run through
 * walk, which initialises, opens, reads and closes in that order. The visitor passed to walk
 * decides whether to stop early. No device record is kept between calls, so each query sees the
 * adapters afresh.
 */
#include "can/IxxatDeviceEnumerator.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ComponentFolders.h"
#include "DllWrapper.h"
#include "hardware/HardwareInterface.h"

#include <exception>

namespace Nexolink {

using corvane::WString;

IxxatDeviceEnumerator::IxxatDeviceEnumerator()
    : IxxatDeviceEnumerator(std::make_shared<DllWrapper>(WString(kLibraryName), getModuleDirectory()))
{}

IxxatDeviceEnumerator::IxxatDeviceEnumerator(std::shared_ptr<DllWrapper> library_) : library(std::move(library_))
{
    // library stays a member beside these pointers, because they point into its code and are valid
    // only while it is loaded.
    vciInitialize = library->getFunction<VciInitializeFn>(WString("vciInitialize"));
    vciEnumDeviceOpen = library->getFunction<VciEnumDeviceOpenFn>(WString("vciEnumDeviceOpen"));
    vciEnumDeviceNext = library->getFunction<VciEnumDeviceNextFn>(WString("vciEnumDeviceNext"));
    vciEnumDeviceClose = library->getFunction<VciEnumDeviceCloseFn>(WString("vciEnumDeviceClose"));
}

IxxatDeviceEnumerator::~IxxatDeviceEnumerator() = default;

int32_t IxxatDeviceEnumerator::uniqueIdOf(const VciDeviceInfo& device)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(device.uniqueHardwareId);
    const WString text = HardwareInterface::bufferText(begin, begin + sizeof device.uniqueHardwareId);
    // Text of two characters or fewer has no digits behind the prefix and yields 0, so getVciId
    // finds such a record under unique id 0.
    if (text.size() <= 2) return 0;
    return static_cast<int32_t>(corvane::toUnsigned(WString(text.units().substr(2))));
}

// Walks the records until visit returns true (found), the library reports no
// more items or fails, or kMaxDevices records came. The result: 1 found,
// else the code that ended the walk.
template <typename Visit>
int32_t IxxatDeviceEnumerator::walk(Visit visit)
{
    const VciResult initialised = vciInitialize();
    if (initialised < 0) return initialised;
    VciHandle enumerator = 0;
    const VciResult opened = vciEnumDeviceOpen(&enumerator);
    if (opened < 0) return opened;
    // Stands for a walk that ran out of count: the 64th call must bring the end code or a match at
    // the latest, so 63 devices plus "no more items" still end normally.
    int32_t result = kLibraryFault;
    for (int count = 0; count < kMaxDevices; ++count) {
        VciDeviceInfo device{};
        const VciResult next = vciEnumDeviceNext(enumerator, &device);
        if (next < 0) {
            result = next;
            break;
        }
        if (visit(device)) {
            result = 1;
            break;
        }
    }
    if (result == kLibraryFault) CORVANE_TRACE_LINE(corvane::TraceError, "Device enumeration does not end");
    vciEnumDeviceClose(enumerator);
    return result;
}

int32_t IxxatDeviceEnumerator::getInterfaceInfos(std::vector<VciDeviceInfo>& devices)
{
    CORVANE_TRACE("getInterfaceInfos");
    try {
        // Collected apart and appended only after a complete walk, so a failure halfway leaves the
        // caller's list untouched.
        std::vector<VciDeviceInfo> found;
        const int32_t result = walk([&found](const VciDeviceInfo& device) {
            found.push_back(device);
            return false;
        });
        // The visitor never stops the walk, so kNoMoreItems is the one good ending here and
        // becomes 0.
        if (result != kNoMoreItems) return result == 1 ? kLibraryFault : result;
        devices.insert(devices.end(), found.begin(), found.end());
        return 0;
    } catch (const std::exception&) {
        return kLibraryFault;
    }
}

int32_t IxxatDeviceEnumerator::getVciId(int32_t uniqueId, VciId& vciId)
{
    CORVANE_TRACE(WString("getVciId(") + corvane::toString(uniqueId) + ")");
    try {
        return walk([&](const VciDeviceInfo& device) {
            if (uniqueIdOf(device) != uniqueId) return false;
            // Written only on a match; the first matching record wins.
            vciId = device.vciId;
            return true;
        });
    } catch (const std::exception&) {
        return kLibraryFault;
    }
}

} // namespace Nexolink
