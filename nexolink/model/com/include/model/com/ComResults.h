#pragma once
// What every COM class of the component does at its boundary: texts in and
// out as BSTRs, failures as HRESULTs with the thread's error info.

#include "com/Bstr.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "common/WString.h"

#include <string>

namespace Nexolink {

// A BSTR argument as a text; a null BSTR is the empty text.
corvane::WString textOf(BSTR text);
// A new BSTR with the text for the caller: E_POINTER for a null out
// argument, E_OUTOFMEMORY when no BSTR could be made.
HRESULT giveText(const corvane::WString& text, BSTR* out);

// A number for the caller: E_POINTER for a null out argument.
HRESULT giveNumber(int32_t number, LONG* out);

// The error handler's text of the failure code (looked up by its low 16 bits;
// a code it never registered, E_POINTER say, gives its unknown-error text).
std::u16string componentErrorText(HRESULT code);

// Traces "updateErrorMessage"; for a negative result sets the error info
// with componentErrorText, the class as source and the interface. Returns
// result.
HRESULT reportResult(HRESULT result, REFCLSID source, REFIID iid);

} // namespace Nexolink
