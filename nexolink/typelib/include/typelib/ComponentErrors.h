#pragma once
// How the component's error numbers cross the COM boundary: number n becomes
// the HRESULT 0x80040000 + n (interface facility, severity error), and a
// failing member sets the thread's error info with the error text, the
// class's registered ProgID as source and the member's interface id.
//
// The text comes from the component's error handler, which this library
// does not depend on: the component installs a provider at start-up.
#include <cstdint>
#include <functional>
#include <string>

#include "com/Guid.h"
#include "com/HResult.h"

namespace Nexolink {

constexpr HRESULT componentHResult(std::uint16_t number)
{
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, number);
}
// The error number an HRESULT carries (its low 16 bits).
constexpr std::uint16_t componentErrorNumber(HRESULT hr)
{
    return static_cast<std::uint16_t>(HRESULT_CODE(hr));
}

// Gives the text of a failure code (looked up by its low 16 bits).
using ErrorTextProvider = std::function<std::u16string(HRESULT)>;
void setErrorTextProvider(ErrorTextProvider provider);

// For a negative result: sets the error info with the provider's text (the
// code in hexadecimal while no provider is installed). A result that is not
// negative leaves the error info as it was. Returns result.
HRESULT updateErrorMessage(HRESULT result, REFCLSID source, REFIID iid);
// The same with a text the caller already has.
HRESULT updateErrorMessage(HRESULT result, REFCLSID source, REFIID iid, std::u16string_view text);

} // namespace Nexolink
