// A client that binds librtulink at run time, after its own globals were
// built, and makes its last calls from a global's destructor at the
// process's exit, as a program does whose objects close their port when
// they go.
//   rtulink_exit_client <library> <port number>
// In main: opens the port (38400 baud, no parity, one stop bit), starts the
// guard on slave 1, and reads slave 2, which does not answer. At the exit:
// sends a direct request with a bad character (its text is longer than the
// silent slave's), reads slave 1's object 40.1 and slave 2 again, stops the
// guard and closes the port, one line "exit <call>: <value or text>" each.
// Exit status 0 when main got through; 2 and a line on standard error when
// something could not be bound or a call in main failed otherwise.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "rtulink/rtulink.h"

namespace {

constexpr uint16_t kDrive = 1;
constexpr uint16_t kSilentSlave = 2;
constexpr uint16_t kObject = 40 * 256 + 1 * 2;        // 40.1
constexpr uint16_t kGuardRegister = 22 * 256 + 6 * 2; // 22.6
// Long enough that the guard makes no poll while the program runs.
constexpr uint32_t kGuardIntervalMs = 600000;

struct Exports {
    decltype(&mbOpen) open = nullptr;
    decltype(&mbClose) close = nullptr;
    decltype(&SetTimeout) setTimeout = nullptr;
    decltype(&mbReadObj) read = nullptr;
    decltype(&mbDirect) direct = nullptr;
    decltype(&mbGuardStart) guardStart = nullptr;
    decltype(&mbGuardStop) guardStop = nullptr;
};

Exports gBound; // set in main: the destructor below calls only when main got through

std::string textOf(MbErrorText text)
{
    return text ? text : "";
}

std::string readOf(uint16_t slave)
{
    uint32_t word = 0;
    uint16_t diagnostic = 0;
    const MbErrorText failed = gBound.read(slave, kObject, 2, &word, &diagnostic);
    return failed ? failed : std::to_string(word);
}

struct LastCalls {
    ~LastCalls()
    {
        if (!gBound.guardStop) return;
        char reply[16] = {};
        std::printf("exit direct request with a bad character: %s\n",
                    textOf(gBound.direct("01X3", reply, sizeof reply, 1)).c_str());
        std::printf("exit read: %s\n", readOf(kDrive).c_str());
        std::printf("exit read of a silent slave: %s\n", readOf(kSilentSlave).c_str());
        std::printf("exit guard stop: %s\n", textOf(gBound.guardStop()).c_str());
        std::printf("exit close: %s\n", textOf(gBound.close()).c_str());
    }
} gLastCalls;

int fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 2;
}

template <class F>
bool bind(void* library, const char* name, F& into)
{
    into = reinterpret_cast<F>(::dlsym(library, name));
    return into != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return fail("usage: rtulink_exit_client <library> <port number>");
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(::dlerror());
    Exports bound;
    if (!bind(library, "mbOpen", bound.open) || !bind(library, "mbClose", bound.close) ||
        !bind(library, "SetTimeout", bound.setTimeout) || !bind(library, "mbReadObj", bound.read) ||
        !bind(library, "mbDirect", bound.direct) || !bind(library, "mbGuardStart", bound.guardStart) ||
        !bind(library, "mbGuardStop", bound.guardStop))
        return fail("an export is missing");
    const auto port = static_cast<uint16_t>(std::stoi(argv[2]));
    if (const MbErrorText failed = bound.open(port, 38400, 0)) return fail(failed);
    // A silent slave fails soon.
    if (const MbErrorText failed = bound.setTimeout(20, 200, 1000)) return fail(failed);
    uint16_t diagnostic = 0;
    if (const MbErrorText failed = bound.guardStart(kDrive, kGuardRegister, kGuardIntervalMs, &diagnostic))
        return fail(failed);
    gBound = bound;
    std::printf("main read of a silent slave: %s\n", readOf(kSilentSlave).c_str());
    return 0;
}
