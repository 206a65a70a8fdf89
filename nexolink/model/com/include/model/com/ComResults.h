#pragma once
// What every COM class of the component does at its boundary: texts in and
// out as BSTRs, failures as HRESULTs with the thread's error info, and the
// members whose object model is not part of this build.

#include "com/Bstr.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "common/WString.h"

#include <string_view>

namespace Nexolink {

// Error info texts of the failures that are the caller's or the build's
// rather than the component's own numbered errors.
inline constexpr std::u16string_view kNotAvailableText = u"not available in this build";  // E_NOTIMPL
inline constexpr std::u16string_view kNullOutText = u"The out argument is null.";         // E_POINTER
inline constexpr std::u16string_view kBadNumberText = u"The number is outside the list."; // E_INVALIDARG

// A BSTR argument as a text; a null BSTR is the empty text.
corvane::WString textOf(BSTR text);
// A new BSTR with the text for the caller: E_POINTER for a null out
// argument, E_OUTOFMEMORY when no BSTR could be made.
HRESULT giveText(const corvane::WString& text, BSTR* out);

// A number for the caller: E_POINTER for a null out argument.
HRESULT giveNumber(int32_t number, LONG* out);

// The error handler's text of the failure code (looked up by its low 16 bits).
std::u16string componentErrorText(HRESULT code);

// The error info text of a failure: one of the texts above, else the error
// handler's text.
std::u16string failureText(HRESULT code);

// Traces "updateErrorMessage"; for a negative result sets the error info
// with failureText, the class as source and the interface. Returns result.
HRESULT reportResult(HRESULT result, REFCLSID source, REFIID iid);

} // namespace Nexolink
