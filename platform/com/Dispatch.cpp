/*
 * Converts between parameter order and the last-first order of DISPPARAMS, on both sides of a
 * call. A dispatch table uses orderArguments before it calls a member and rgvargIndexOf
 * afterwards, to name a bad argument by the caller's own index. invokeByName goes the other way:
 * it resolves the name, reverses the arguments and marks a put value as named.
 */
#include "com/Dispatch.h"

namespace qoma::com {

bool namesEqualIgnoringCase(std::string_view ascii, std::u16string_view name)
{
    if (ascii.size() != name.size()) return false;
    // Folds A to Z only; any other character must match exactly.
    const auto fold = [](char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < ascii.size(); ++i)
        if (fold(static_cast<unsigned char>(ascii[i])) != fold(name[i])) return false;
    return true;
}

namespace {
bool isPut(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}
} // namespace

HRESULT orderArguments(DISPPARAMS* params, WORD flags, std::vector<VARIANT*>& ordered)
{
    if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
    if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
    UINT named = params->cNamedArgs;
    if (isPut(flags)) {
        if (named != 1 || params->rgdispidNamedArgs == nullptr || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
    } else if (named != 0) {
        return DISP_E_NONAMEDARGS;
    }
    ordered.clear();
    // With a put and cArgs 3, named is 1: the loop takes rgvarg[2] and rgvarg[1], then the value
    // in rgvarg[0] is appended last.
    for (UINT i = params->cArgs; i > named; --i) ordered.push_back(&params->rgvarg[i - 1]);
    if (isPut(flags)) ordered.push_back(&params->rgvarg[0]);
    return S_OK;
}

UINT rgvargIndexOf(const DISPPARAMS* params, WORD flags, UINT parameterIndex)
{
    const UINT positional = params->cArgs - params->cNamedArgs;
    if (isPut(flags) && parameterIndex == positional) return 0;
    return params->cArgs - 1 - parameterIndex;
}

HRESULT invokeByName(IDispatch* object, std::u16string_view name, WORD flags, std::span<VARIANT> arguments,
                     VARIANT* result)
{
    if (object == nullptr) return E_POINTER;
    // GetIDsOfNames takes a mutable, null-terminated string, which a view does not guarantee.
    std::u16string nameText(name);
    LPOLESTR names[] = {nameText.data()};
    DISPID dispid = DISPID_UNKNOWN;
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
    if (FAILED(hr)) return hr;
    // DISPPARAMS wants the last argument first.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (isPut(flags)) {
        // A put needs at least its value: with no arguments cNamedArgs would exceed cArgs, which
        // orderArguments answers with E_INVALIDARG.
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    UINT argumentError = 0;
    return object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, &argumentError);
}

} // namespace qoma::com
