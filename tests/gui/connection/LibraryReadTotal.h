#pragma once
// The serial Modbus library's read total time-out, shortened for a late
// answer that a test need not wait seconds for (the program keeps the
// library's own): set in the library the program loaded, through its export.

#include <cstdint>

#include <dlfcn.h>

namespace qoma::guitest {

inline bool shortenReadTotal(std::uint32_t milliseconds)
{
    void* handle = ::dlopen(QOMA_PROGRAM_DIR "/librtulink.so", RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    using SetTimeoutFn = const char* (*)(std::uint32_t, std::uint32_t, std::uint32_t);
    const auto setTimeout = reinterpret_cast<SetTimeoutFn>(::dlsym(handle, "SetTimeout"));
    const bool set = setTimeout && setTimeout(20, milliseconds, 1000) == nullptr;
    ::dlclose(handle);
    return set;
}

} // namespace qoma::guitest
