/*
 * Turns texts, numbers and failures of the COM classes into BSTRs, LONGs and HRESULTs with error
 * info.
 */
#include "model/com/ComResults.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "typelib/ComponentErrors.h"

namespace Nexolink {

using corvane::WString;

WString textOf(BSTR text)
{
    return WString(qoma::com::toU16String(text));
}

HRESULT giveText(const WString& text, BSTR* out)
{
    if (out == nullptr) return E_POINTER;
    *out = qoma::com::allocBstr(text.units());
    // A failed allocation has already stored null in *out, so the caller gets null together with
    // E_OUTOFMEMORY.
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT giveNumber(int32_t number, LONG* out)
{
    if (out == nullptr) return E_POINTER;
    *out = number;
    return S_OK;
}

std::u16string componentErrorText(HRESULT code)
{
    return corvane::ErrorHandler::getInstance().getErrorText(code).units();
}

HRESULT reportResult(HRESULT result, REFCLSID source, REFIID iid)
{
    CORVANE_TRACE("updateErrorMessage");
    // Success codes other than S_OK pass through here too, with no error text looked up.
    if (SUCCEEDED(result)) return result;
    return updateErrorMessage(result, source, iid, componentErrorText(result));
}

} // namespace Nexolink
