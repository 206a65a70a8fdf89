/*
 * Turns late-bound calls into typed C++ member calls, with the conversions worked out from each
 * member's signature at compile time. DispatchImpl passes Invoke to the interface's DispatchTable,
 * which finds the entry, puts the arguments in parameter order and calls the entry's invoker. That
 * invoker, a MemberInvoker instance, loads one Param holder per parameter, calls the member and
 * then either moves the last holder's value into the result or discards it. Errors about a single
 * argument travel back as a parameter position, and the table translates it into the caller's
 * rgvarg index.
 */
#pragma once
// Table-driven IDispatch. An interface's table lists each member once per
// kind (method, property get, property put) with its name and dispatch id;
// the invoker of each entry is generated from the member's signature:
//   SHORT, LONG, BSTR, interface pointers     in arguments
//   SHORT*, LONG*, BSTR*                      by-reference arguments, or the
//   interface**, VARIANT*                     result when the caller leaves the
//                                             last one out (retval)
// Arguments arrive last-first in DISPPARAMS and are handed to the member in
// parameter order. Names are matched without regard to case.
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "com/ComPtr.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace qoma::com {

enum class MemberKind : WORD {
    Method = DISPATCH_METHOD,
    PropertyGet = DISPATCH_PROPERTYGET,
    PropertyPut = DISPATCH_PROPERTYPUT,
};

namespace dispatch {

// Left undefined on purpose of the specialisations below: a member with any other parameter type
// does not compile as a table entry. Each specialisation supplies isPointer and a Holder with load
// and get; those with isPointer true also need store and discard, because the last parameter may
// become the result.
template <class T>
struct Param;

template <>
struct Param<LONG> {
    static constexpr bool isPointer = false;
    struct Holder {
        LONG value = 0;
        HRESULT load(VARIANT* v)
        {
            // A reference of the exact type is read directly; everything else goes through
            // VariantChangeType, whose failure code is passed on. The converted VT_I4 owns no
            // memory, so the temporary needs no VariantClear.
            if (v->vt == (VT_BYREF | VT_I4)) return value = *v->plVal, S_OK;
            VARIANT converted;
            VariantInit(&converted);
            const HRESULT hr = VariantChangeType(&converted, v, 0, VT_I4);
            if (FAILED(hr)) return hr;
            value = converted.lVal;
            return S_OK;
        }
        LONG get() { return value; }
    };
};

template <>
struct Param<SHORT> {
    static constexpr bool isPointer = false;
    struct Holder {
        SHORT value = 0;
        HRESULT load(VARIANT* v)
        {
            // Same scheme as for LONG, with VT_I2 as the target: a by-reference LONG is therefore
            // not read directly but handed to VariantChangeType.
            if (v->vt == (VT_BYREF | VT_I2)) return value = *v->piVal, S_OK;
            VARIANT converted;
            VariantInit(&converted);
            const HRESULT hr = VariantChangeType(&converted, v, 0, VT_I2);
            if (FAILED(hr)) return hr;
            value = converted.iVal;
            return S_OK;
        }
        SHORT get() { return value; }
    };
};

// An in text is lent to the member for the call.
template <>
struct Param<BSTR> {
    static constexpr bool isPointer = false;
    struct Holder {
        BSTR value = nullptr;
        HRESULT load(VARIANT* v)
        {
            // No copy and no conversion: the holder only borrows the caller's pointer and does not
            // free it. A number passed for a text parameter is a type mismatch.
            if (v->vt == VT_BSTR) return value = v->bstrVal, S_OK;
            if (v->vt == (VT_BYREF | VT_BSTR)) return value = *v->pbstrVal, S_OK;
            return DISP_E_TYPEMISMATCH;
        }
        BSTR get() { return value; }
    };
};

template <class I>
requires std::is_base_of_v<IUnknown, I>
struct Param<I*> {
    static constexpr bool isPointer = false;
    struct Holder {
        ComPtr<I> value;
        HRESULT load(VARIANT* v)
        {
            // The VARIANT's pointer members share storage, so punkVal also reads a VT_DISPATCH
            // value. By-reference interface pointers are refused.
            if (v->vt != VT_DISPATCH && v->vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
            if (v->punkVal == nullptr) return S_OK; // "Nothing"
            // Whatever QueryInterface answers on failure, the caller sees a type mismatch for this
            // argument. On success the holder keeps the new reference until the call is over.
            return SUCCEEDED(v->punkVal->QueryInterface(iidOf<I>(), value.putVoid())) ? S_OK : DISP_E_TYPEMISMATCH;
        }
        I* get() { return value.get(); }
    };
};

// Ref and Val name the VARIANT fields for the by-reference and the by-value form, so LONG* uses
// plVal and lVal while SHORT* uses piVal and iVal.
template <class Scalar, VARTYPE Vt, Scalar* VARIANT::*Ref, Scalar VARIANT::*Val>
struct ScalarOut {
    static constexpr bool isPointer = true;
    struct Holder {
        Scalar local{};
        // Points into the holder itself until load redirects it to the caller's variable. A copied
        // or moved holder would still point into the old one, so holders must be built in place
        // and stay there.
        Scalar* target = &local;
        HRESULT load(VARIANT* v)
        {
            // The type must match exactly, since the member writes through this pointer: a LONG*
            // parameter accepts VT_BYREF | VT_I4 but not VT_BYREF | VT_I2.
            if (v->vt != (VT_BYREF | Vt)) return DISP_E_TYPEMISMATCH;
            target = v->*Ref;
            return S_OK;
        }
        Scalar* get() { return target; }
        // Reads local, so it is meaningful only if load was not called and the member wrote into
        // the holder.
        void store(VARIANT* result)
        {
            result->vt = Vt;
            result->*Val = local;
        }
        void discard() {}
    };
};

template <>
struct Param<LONG*> : ScalarOut<LONG, VT_I4, &VARIANT::plVal, &VARIANT::lVal> {};
template <>
struct Param<SHORT*> : ScalarOut<SHORT, VT_I2, &VARIANT::piVal, &VARIANT::iVal> {};

// By reference the member frees the caller's text and writes a new one.
template <>
struct Param<BSTR*> {
    static constexpr bool isPointer = true;
    struct Holder {
        BSTR local = nullptr;
        BSTR* target = &local;
        HRESULT load(VARIANT* v)
        {
            if (v->vt != (VT_BYREF | VT_BSTR)) return DISP_E_TYPEMISMATCH;
            target = v->pbstrVal;
            return S_OK;
        }
        BSTR* get() { return target; }
        void store(VARIANT* result)
        {
            result->vt = VT_BSTR;
            // The exchange passes ownership to the result and leaves null behind, so the text has
            // one owner.
            result->bstrVal = std::exchange(local, nullptr);
        }
        // Frees a text the member produced but nobody receives. When the caller passed a
        // reference, local is still null and nothing of the caller's is touched.
        void discard() { SysFreeString(std::exchange(local, nullptr)); }
    };
};

template <class I>
requires std::is_base_of_v<IUnknown, I>
struct Param<I**> {
    static constexpr bool isPointer = true;
    struct Holder {
        I* local = nullptr;
        // Because load always fails, such a parameter works only as the last one, left out by the
        // caller. Passing an argument for it gives a type mismatch at that position.
        HRESULT load(VARIANT*) { return DISP_E_TYPEMISMATCH; } // result only
        I** get() { return &local; }
        void store(VARIANT* result)
        {
            // The variant type follows the static interface type: one derived from IDispatch is
            // returned as VT_DISPATCH, so late-bound clients can call it directly. In both
            // branches the member's reference moves to the result without an AddRef.
            if constexpr (std::is_base_of_v<IDispatch, I>) {
                result->vt = VT_DISPATCH;
                result->pdispVal = std::exchange(local, nullptr);
            } else {
                result->vt = VT_UNKNOWN;
                result->punkVal = std::exchange(local, nullptr);
            }
        }
        void discard()
        {
            // Releases the object when the member failed or the caller gave no result to put it
            // in.
            if (I* p = std::exchange(local, nullptr)) p->Release();
        }
    };
};

template <>
struct Param<VARIANT*> {
    static constexpr bool isPointer = true;
    struct Holder {
        VARIANT local;
        // Must be initialised before anything can fail, because the destructor clears it on every
        // path, including a failed load of another argument.
        Holder() { VariantInit(&local); }
        ~Holder() { VariantClear(&local); }
        HRESULT load(VARIANT*) { return DISP_E_TYPEMISMATCH; } // result only
        VARIANT* get() { return &local; }
        void store(VARIANT* result)
        {
            *result = local;
            // The plain copy above moved the contents to the result; without this reset the
            // destructor would free them a second time.
            VariantInit(&local);
        }
        void discard() { VariantClear(&local); }
    };
};

// One function pointer type for every member of an interface, whatever its signature, which lets
// entries sit in a constant array. The arguments come in parameter order, and badArgument is
// written only when loading one fails.
template <class Interface>
using Invoker = HRESULT (*)(Interface* object, VARIANT* const* arguments, UINT argumentCount, VARIANT* result,
                            UINT* badArgument);

template <auto Member>
struct MemberInvoker;

// Splits the member pointer into its class and parameter types. Only non-const members returning
// HRESULT match. Owner may be a base of the table's interface, since the object is passed as
// Interface and the member is called on it.
template <class Owner, class... Args, HRESULT (Owner::*Member)(Args...)>
struct MemberInvoker<Member> {
    // Counts a trailing result pointer too: a getter taking a single LONG* has parameterCount 1
    // and is normally called with no arguments.
    static constexpr UINT parameterCount = sizeof...(Args);
    static constexpr bool lastIsPointer = [] {
        if constexpr (sizeof...(Args) == 0)
            return false;
        else
            return Param<std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>>::isPointer;
    }();

    template <class Interface>
    static HRESULT invoke(Interface* object, VARIANT* const* arguments, UINT argumentCount, VARIANT* result,
                          UINT* badArgument)
    {
        return call(object, arguments, argumentCount, result, badArgument, std::index_sequence_for<Args...>{});
    }

private:
    template <class Interface, std::size_t... Is>
    static HRESULT call(Interface* object, VARIANT* const* arguments, UINT argumentCount, VARIANT* result,
                        UINT* badArgument, std::index_sequence<Is...>)
    {
        bool lastIsResult = false;
        // For a member (LONG, BSTR*), two arguments fill both parameters, one argument makes the
        // BSTR* the result, and none or three give DISP_E_BADPARAMCOUNT. If the last parameter is
        // not a pointer, the count must match exactly.
        if (argumentCount == parameterCount)
            lastIsResult = false;
        else if (lastIsPointer && argumentCount + 1 == parameterCount)
            lastIsResult = true;
        else
            return DISP_E_BADPARAMCOUNT;

        // Default-constructed here, so pointer holders start out aimed at their own local storage.
        // They live until return and keep converted values and references valid during the member
        // call.
        std::tuple<typename Param<Args>::Holder...> holders;
        HRESULT loaded = S_OK;
        UINT failedAt = UINT(-1);
        [[maybe_unused]] const auto loadOne = [&](auto& holder, UINT index) {
            // Stops at the first failure. An index beyond the arguments can only be the left-out
            // result, whose holder must keep its local target. The fold below runs from left to
            // right, so the lowest bad position is the one reported.
            if (FAILED(loaded) || index >= argumentCount) return;
            loaded = holder.load(arguments[index]);
            if (FAILED(loaded)) failedAt = index;
        };
        (loadOne(std::get<Is>(holders), static_cast<UINT>(Is)), ...);
        if (FAILED(loaded)) {
            if (badArgument != nullptr) *badArgument = failedAt;
            return loaded;
        }

        // The member runs only when each given argument was loaded, so a type error has no side
        // effects in the object.
        const HRESULT hr = (object->*Member)(std::get<Is>(holders).get()...);
        if constexpr (sizeof...(Args) > 0) {
            if constexpr (Param<std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>>::isPointer) {
                auto& last = std::get<sizeof...(Args) - 1>(holders);
                // Only the last holder can hold an unclaimed value; earlier pointer parameters
                // always write to the caller's variables. Any other outcome, such as a failed
                // member or a null result, goes to discard so that nothing leaks.
                if (lastIsResult && SUCCEEDED(hr) && result != nullptr)
                    last.store(result);
                else
                    last.discard();
            }
        }
        return hr;
    }
};

} // namespace dispatch

template <class Interface>
struct DispatchEntry {
    // A view, like helpString: the text must outlive the table, as string literals do.
    std::string_view name;
    DISPID dispid;
    MemberKind kind;
    dispatch::Invoker<Interface> invoke;
    UINT parameterCount;
    std::string_view helpString;
};

// Entry makers; Interface is the interface whose table the entry belongs to.
template <class Interface, auto Member>
constexpr DispatchEntry<Interface> method(std::string_view name, DISPID dispid, std::string_view help = {})
{
    return {name,
            dispid,
            MemberKind::Method,
            &dispatch::MemberInvoker<Member>::template invoke<Interface>,
            dispatch::MemberInvoker<Member>::parameterCount,
            help};
}
template <class Interface, auto Member>
constexpr DispatchEntry<Interface> propertyGet(std::string_view name, DISPID dispid, std::string_view help = {})
{
    return {name,
            dispid,
            MemberKind::PropertyGet,
            &dispatch::MemberInvoker<Member>::template invoke<Interface>,
            dispatch::MemberInvoker<Member>::parameterCount,
            help};
}
// A put's value is simply the member's last parameter, after any index parameters, which is where
// orderArguments places it.
template <class Interface, auto Member>
constexpr DispatchEntry<Interface> propertyPut(std::string_view name, DISPID dispid, std::string_view help = {})
{
    return {name,
            dispid,
            MemberKind::PropertyPut,
            &dispatch::MemberInvoker<Member>::template invoke<Interface>,
            dispatch::MemberInvoker<Member>::parameterCount,
            help};
}

// Shared lookups of every table.
bool namesEqualIgnoringCase(std::string_view ascii, std::u16string_view name);
// Gathers the arguments in parameter order (the put value last); gives
// DISP_E_NONAMEDARGS for named arguments other than the put value.
HRESULT orderArguments(DISPPARAMS* params, WORD flags, std::vector<VARIANT*>& ordered);
// Maps a parameter position back to its index in rgvarg.
UINT rgvargIndexOf(const DISPPARAMS* params, WORD flags, UINT parameterIndex);

template <class Interface>
class DispatchTable {
public:
    // Keeps only a view of the entries, so the array must live as long as the table and the entry
    // pointers that find returns.
    constexpr explicit DispatchTable(std::span<const DispatchEntry<Interface>> entries) : entries_(entries) {}

    std::span<const DispatchEntry<Interface>> entries() const { return entries_; }

    HRESULT idsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) const
    {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
        HRESULT hr = S_OK;
        // DISPID_UNKNOWN doubles as the "not found" mark below, so no entry may use it as its id.
        // The first entry with the name wins: the get and put entries of one property need the
        // same dispid, or the later one cannot be reached by name.
        ids[0] = DISPID_UNKNOWN;
        const std::u16string_view wanted = names[0] ? std::u16string_view(names[0]) : std::u16string_view();
        for (const auto& e : entries_) {
            if (namesEqualIgnoringCase(e.name, wanted)) {
                ids[0] = e.dispid;
                break;
            }
        }
        if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        // Parameter names are not carried: named arguments are not supported.
        for (UINT i = 1; i < count; ++i) {
            // Asking for a member plus two parameter names yields the member's id in ids[0],
            // unknown in the other two, and DISP_E_UNKNOWNNAME overall.
            ids[i] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    const DispatchEntry<Interface>* find(DISPID dispid, WORD flags) const
    {
        const auto lookup = [&](MemberKind kind) -> const DispatchEntry<Interface>* {
            for (const auto& e : entries_)
                if (e.dispid == dispid && e.kind == kind) return &e;
            return nullptr;
        };
        const DispatchEntry<Interface>* found = nullptr;
        // Any put flag decides alone, with no fallback to a get or a method, and a put by
        // reference uses the same entry as a plain put.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return lookup(MemberKind::PropertyPut);
        // Clients may set the get and method flags together when they cannot tell the two apart;
        // the property is then tried first and the method second.
        if (flags & DISPATCH_PROPERTYGET) found = lookup(MemberKind::PropertyGet);
        if (found == nullptr && (flags & DISPATCH_METHOD)) found = lookup(MemberKind::Method);
        return found;
    }

    // True for an id of any kind, so a read-only property counts even though a put on it finds no
    // entry.
    bool hasDispid(DISPID dispid) const
    {
        for (const auto& e : entries_)
            if (e.dispid == dispid) return true;
        return false;
    }

    HRESULT invoke(Interface* object, DISPID dispid, REFIID iid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   UINT* argumentError) const
    {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        // Null params are treated as a call without arguments, so the steps below need no null
        // check.
        if (params == nullptr) params = &none;
        const DispatchEntry<Interface>* e = find(dispid, flags);
        if (e == nullptr) return DISP_E_MEMBERNOTFOUND;
        std::vector<VARIANT*> ordered;
        const HRESULT orderedResult = orderArguments(params, flags, ordered);
        if (FAILED(orderedResult)) return orderedResult;
        // Initialises without clearing, so the caller must not pass a result that still owns
        // something. The earlier error returns leave it untouched.
        if (result != nullptr) VariantInit(result);
        // This value means no argument is to blame; argumentError then stays unwritten, for
        // example after a wrong argument count or a failure inside the member.
        UINT bad = UINT(-1);
        const HRESULT hr = e->invoke(object, ordered.data(), static_cast<UINT>(ordered.size()), result, &bad);
        // With three positional arguments and the first one bad, bad is 0 and the caller gets 3 -
        // 1 - 0 = 2, its place in rgvarg.
        if (bad != UINT(-1) && argumentError != nullptr) *argumentError = rgvargIndexOf(params, flags, bad);
        return hr;
    }

private:
    std::span<const DispatchEntry<Interface>> entries_;
};

// IDispatch over the interface's table, which the interface's declaration
// makes reachable as dispatchTableOf(std::type_identity<Interface>).
template <class Interface>
class DispatchImpl : public Interface {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        // Agrees with the count of 0 above: every index is out of range.
        if (info != nullptr) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return table().idsOfNames(iid, names, count, ids);
    }
    HRESULT Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT* argumentError) override
    {
        // The locale and the EXCEPINFO are ignored, so a member's failure reaches the caller only
        // as its HRESULT.
        return table().invoke(static_cast<Interface*>(this), dispid, iid, flags, params, result, argumentError);
    }

private:
    // The type_identity argument lets argument-dependent lookup search the namespace of Interface,
    // so the function must be declared there before this is instantiated.
    static const DispatchTable<Interface>& table() { return dispatchTableOf(std::type_identity<Interface>{}); }
};

// Client side: calls a member by name with arguments in parameter order; a
// property put passes the value as the last argument.
HRESULT invokeByName(IDispatch* object, std::u16string_view name, WORD flags, std::span<VARIANT> arguments,
                     VARIANT* result);
inline HRESULT invokeByName(IDispatch* object, std::u16string_view name, WORD flags, std::span<Variant> arguments,
                            VARIANT* result)
{
    // These are bitwise copies without destructors, so texts and references are not released
    // twice. The explicit span type below selects the VARIANT overload rather than this one again.
    std::vector<VARIANT> lent(arguments.begin(), arguments.end()); // the caller keeps ownership
    return invokeByName(object, name, flags, std::span<VARIANT>(lent), result);
}

} // namespace qoma::com
