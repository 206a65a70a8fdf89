/*
 * Attaches an error text to failed results and hands every result back unchanged, so that a method
 * can return the call directly. The text comes from the caller, or from a provider shared by the
 * whole process behind a mutex, or else is the code in hexadecimal.
 */
#include "typelib/ComponentErrors.h"

#include <cstdio>
#include <mutex>

#include "com/Bstr.h"
#include "com/Client.h"

namespace Nexolink {

namespace {

struct ProviderSlot {
    std::mutex mutex;
    ErrorTextProvider provider;
};

ProviderSlot& providerSlot()
{
    static ProviderSlot slot;
    return slot;
}

} // namespace

void setErrorTextProvider(ErrorTextProvider provider)
{
    auto& slot = providerSlot();
    std::lock_guard lock(slot.mutex);
    slot.provider = std::move(provider);
}

HRESULT updateErrorMessage(HRESULT result, REFCLSID source, REFIID iid, std::u16string_view text)
{
    if (result >= 0) return result;
    qoma::com::reportError(source, iid, text);
    return result;
}

HRESULT updateErrorMessage(HRESULT result, REFCLSID source, REFIID iid)
{
    if (result >= 0) return result;
    // The provider is copied under the lock and called after its release, so it may take its time
    // or even set another provider without a deadlock.
    ErrorTextProvider provider;
    {
        auto& slot = providerSlot();
        std::lock_guard lock(slot.mutex);
        provider = slot.provider;
    }
    std::u16string text;
    if (provider) {
        text = provider(result);
    } else {
        // Room for 0x, eight digits and the terminating zero, as in 0x80004005.
        char hex[11];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
        text = qoma::com::utf8ToUtf16(hex);
    }
    return updateErrorMessage(result, source, iid, text);
}

} // namespace Nexolink
