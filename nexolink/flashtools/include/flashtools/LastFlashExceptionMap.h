#pragma once
// The last flash exception of each HRESULT, so that a COM client can ask for
// the full text of a failure (a file error's text names its file) after the
// call that failed has returned.

#include "flashtools/FlashException.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Nexolink {

class LastFlashExceptionMap {
public:
    // Keeps a copy under the exception's HRESULT, replacing an earlier one.
    void addException(const FlashException& exception);
    // The stored exception, or none.
    std::shared_ptr<const FlashException> getException(int32_t hresult) const;

private:
    // The flasher's objects share one map; events reach it from the flash worker.
    mutable std::mutex mutex_;
    std::map<int32_t, std::shared_ptr<const FlashException>> exceptions_;
};

} // namespace Nexolink
