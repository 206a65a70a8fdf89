/*
 * Keeps the latest flash exception for each HRESULT as a shared, constant copy, which stays valid
 * for its holder even after a newer one replaces it.
 */
#include "flashtools/LastFlashExceptionMap.h"

namespace Nexolink {

void LastFlashExceptionMap::addException(const FlashException& exception)
{
    std::shared_ptr<const FlashException> copy = exception.clone();
    std::lock_guard<std::mutex> lock(mutex_);
    exceptions_[copy->getHResult()] = std::move(copy);
}

std::shared_ptr<const FlashException> LastFlashExceptionMap::getException(int32_t hresult) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = exceptions_.find(hresult);
    return it == exceptions_.end() ? nullptr : it->second;
}

} // namespace Nexolink
