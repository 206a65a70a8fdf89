#pragma once
// Ties an interface type to its interface id. QOMA_COM_INTERFACE_ID declares
// IID_<Interface> and makes qoma::com::iidOf<Interface>() find it; a derived
// interface without its own declaration does not silently take its base's id.
#include <type_traits>

#include "com/Guid.h"

#define QOMA_COM_INTERFACE_ID(Interface, text)                        \
    inline constexpr IID IID_##Interface = ::qoma::com::guid(text);   \
    constexpr const IID& interfaceIdOf(std::type_identity<Interface>) \
    {                                                                 \
        return IID_##Interface;                                       \
    }

namespace qoma::com {
template <class Interface>
constexpr const IID& iidOf()
{
    return interfaceIdOf(std::type_identity<Interface>{});
}
} // namespace qoma::com
