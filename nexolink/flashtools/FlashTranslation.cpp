#include "flashtools/FlashTranslation.h"

#include <mutex>

namespace Nexolink {

namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

TranslationDomSource& sourceSlot()
{
    static TranslationDomSource source;
    return source;
}

} // namespace

void setTranslationDomSource(TranslationDomSource source)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    sourceSlot() = std::move(source);
}

std::shared_ptr<corvane::XmlDom> getTranslationDom()
{
    TranslationDomSource source;
    {
        std::lock_guard<std::mutex> lock(sourceMutex());
        source = sourceSlot();
    }
    // Called outside the lock: the source takes locks of its own.
    return source ? source() : nullptr;
}

} // namespace Nexolink
