#pragma once
// Empties the call logs of the stand-in vendor libraries the process has
// loaded: a long run of a test that never reads them would otherwise keep
// every call's line.

#include <dlfcn.h>

#include <cstddef>

namespace qoma::guitest {

inline void dropStandInCallLogs()
{
    struct StandIn {
        const char* library;
        const char* callLog;
    };
    static constexpr StandIn kStandIns[] = {
        {"libCanApi2.so", "qomasim_canapi2_call_log"},    {"libvcinpl.so", "qomasim_vcinpl_call_log"},
        {"libDNC.so", "qomasim_dnc_call_log"},            {"libpcan_usb.so", "qomasim_pcanlight_call_log"},
        {"libpcan_pci.so", "qomasim_pcanlight_call_log"}, {"libpcan_dng.so", "qomasim_pcanlight_call_log"},
        {"libdplib.so", "qomasim_dplib_call_log"},
    };
    for (const StandIn& standIn : kStandIns) {
        // Only one the process has loaded, found by its name.
        void* library = ::dlopen(standIn.library, RTLD_NOW | RTLD_NOLOAD);
        if (!library) continue;
        // qomasim_<lib>_call_log(buffer, size) copies the log and empties it.
        using CallLog = std::size_t (*)(char*, std::size_t);
        if (auto take = reinterpret_cast<CallLog>(::dlsym(library, standIn.callLog))) {
            char nothing[1];
            take(nothing, sizeof nothing);
        }
        ::dlclose(library);
    }
}

} // namespace qoma::guitest
