/*
 * Traces and records flash exceptions and turns them into result codes, and copies text into new
 * BSTRs for COM callers.
 */
#include "flashtools/flasher/FlashComCall.h"

#include "common/Dbg.h"

namespace Nexolink {

HRESULT reportFlashError(const std::shared_ptr<LastFlashExceptionMap>& map, const char* prefix,
                         const FlashException& error)
{
    CORVANE_TRACE(prefix + error.getText());
    if (map) map->addException(error);
    return error.getHResult();
}

HRESULT storeText(const corvane::WString& text, BSTR* out)
{
    if (out == nullptr) return E_POINTER;
    BSTR made = qoma::com::allocBstr(text.units());
    // out is left as it was when the allocation fails.
    if (made == nullptr) return E_OUTOFMEMORY;
    *out = made;
    return S_OK;
}

} // namespace Nexolink
