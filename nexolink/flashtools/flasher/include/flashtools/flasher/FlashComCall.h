#pragma once
// The COM boundary of the flashing objects: a FlashException thrown by the
// work becomes its HRESULT; it is traced and kept in the flasher's exception
// map, so that the flasher's getErrorText gives its full text later. Other
// exceptions pass.

#include "flashtools/FlashException.h"
#include "flashtools/LastFlashExceptionMap.h"

#include "com/Bstr.h"
#include "com/HResult.h"
#include "common/WString.h"

#include <memory>

namespace Nexolink {

HRESULT reportFlashError(const std::shared_ptr<LastFlashExceptionMap>& map, const char* prefix,
                         const FlashException& error);

// work returns the HRESULT of its success.
template <class Work>
HRESULT flashComCall(const std::shared_ptr<LastFlashExceptionMap>& map, const char* prefix, Work&& work)
{
    try {
        return work();
    } catch (const FlashException& error) {
        return reportFlashError(map, prefix, error);
    }
}

// A new BSTR of the text for an out parameter; E_OUTOFMEMORY when none can be made.
HRESULT storeText(const corvane::WString& text, BSTR* out);

} // namespace Nexolink
