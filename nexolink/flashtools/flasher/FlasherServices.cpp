#include "flashtools/flasher/FlasherServices.h"

#include <mutex>

namespace Nexolink {
namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

ProtocolNameSource& source()
{
    static ProtocolNameSource current;
    return current;
}

} // namespace

void setFlasherProtocolNameSource(ProtocolNameSource newSource)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    source() = std::move(newSource);
}

corvane::WString currentFlasherProtocolName()
{
    ProtocolNameSource current;
    {
        std::lock_guard<std::mutex> lock(sourceMutex());
        current = source();
    }
    // Called outside the lock: the source may take locks of its own.
    return current ? current() : corvane::WString();
}

} // namespace Nexolink
