// A client that keeps what it made of the component in global smart pointers
// and leaves their release to the process's exit, as many programs do. It
// creates the communication manager by ProgID through the registration file
// (QOMA_COM_REGISTRY), like any client.
//   nexolink_exit_client <data path> [protocol=<name>] [no-peak-hardware] <kept>...
// where the protocol is ModbusRS485 unless named, no-peak-hardware tells the
// PEAK stand-in beside the component to list no hardware (so a CAN interface
// takes the IXXAT adapter), and each kept object is one of: manager,
// interface, debugmanager, flasher, device (drive 1 connected as the data
// path's settings say, without the connection dialog; its interface is kept
// only when asked for too).
// At the exit, before its globals let go, the client reads back what it kept,
// one line "exit <what>: <value>" each: the manager's protocol name and the
// interfaces it lists; the device's object 40.1, and the code and text of the
// error of a read of object 99.9, which the drive lacks. A state of the
// component or of a library it loaded that is gone by then shows in these.
// Exit status 0 when everything was made; 2 and a line on standard error when
// something could not be.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ComPtr.h"
#include "com/Variant.h"
#include "typelib/Nexolink.h"

namespace {

using qoma::com::ComPtr;

constexpr const char* kProtocolOption = "protocol=";
constexpr const char* kNoPeakHardwareOption = "no-peak-hardware";

ComPtr<Nexolink::ICommunicationManager> gManager;
ComPtr<Nexolink::IFieldbusInterface> gInterface;
ComPtr<Nexolink::IDebugManager> gDebugManager;
ComPtr<Nexolink::IFlasher> gFlasher;
ComPtr<Nexolink::IFieldbusDevice> gDevice;

// The text with every character outside printable ASCII as \x{code}, so
// whatever a read gives can be printed and compared.
std::string printable(BSTR text)
{
    std::string out;
    for (const char16_t unit : qoma::com::bstrView(text)) {
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "\\x{%X}", static_cast<unsigned>(unit));
            out += code;
        }
    }
    return out;
}

// The interfaces the manager lists as the client's.
ULONG listedInterfaces(Nexolink::ICommunicationManager& manager)
{
    ComPtr<IUnknown> all;
    if (manager.get__NewEnum(all.put()) != S_OK) return 0;
    auto items = all.as<IEnumVARIANT>();
    ULONG listed = 0;
    for (;;) {
        qoma::com::Variant item;
        if (!items || items->Next(1, &item, nullptr) != S_OK) return listed;
        ++listed;
    }
}

// Reads back what the client kept, before the globals above let go of it.
struct LastLook {
    ~LastLook()
    {
        if (gManager) {
            qoma::com::Bstr protocol;
            gManager->get_protocolName(protocol.out());
            std::printf("exit protocol: %s\n", printable(protocol.get()).c_str());
            std::printf("exit interfaces listed: %lu\n", static_cast<unsigned long>(listedInterfaces(*gManager.get())));
        }
        if (gDevice) {
            LONG value = 0;
            const HRESULT read = gDevice->get_Parameter(4, 40, 1, &value);
            std::printf("exit read: %ld, 0x%08X\n", static_cast<long>(value), static_cast<unsigned>(read));
            gDevice->get_Parameter(4, 99, 9, &value);
            LONG code = 0;
            gDevice->get_lastErrorCode(&code);
            qoma::com::Bstr text;
            gDevice->get_lastErrorString(text.out());
            std::printf("exit read of a missing object: 0x%08X \"%s\"\n", static_cast<unsigned>(code),
                        printable(text.get()).c_str());
        }
        std::fflush(stdout);
    }
} gLastLook;

template <class I>
bool create(std::u16string_view progId, ComPtr<I>& out)
{
    return qoma::com::createObject(progId, qoma::com::iidOf<I>(), out.putVoid()) == S_OK;
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "cannot make %s\n", what.c_str());
    return 2;
}

// The PEAK stand-in the component will load lists no hardware. It stays
// loaded, so the component finds it so.
bool listNoPeakHardware()
{
    void* library = ::dlopen(QOMA_PROGRAM_DIR "/libCanApi2.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    using SetHardware = int32_t (*)(const char*);
    const auto setHardware = reinterpret_cast<SetHardware>(::dlsym(library, "qomasim_canapi2_set_hardware"));
    return setHardware && setHardware("") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return fail("anything without a data path");
    // The manager is made in every case: the other objects come from it or
    // need its protocol; it stays global only when asked for.
    ComPtr<Nexolink::ICommunicationManager> manager;
    if (!create(u"Nexolink.CommunicationManagerInterface", manager)) return fail("the manager");
    const qoma::com::Bstr dataPath(qoma::com::utf8ToUtf16(argv[1]));
    if (manager->put_dataPath(dataPath.get()) != S_OK) return fail("the data path");
    int first = 2;
    std::string protocolName = "ModbusRS485";
    if (argc > first && std::string(argv[first]).rfind(kProtocolOption, 0) == 0)
        protocolName = std::string(argv[first++]).substr(std::strlen(kProtocolOption));
    if (argc > first && std::string(argv[first]) == kNoPeakHardwareOption) {
        if (!listNoPeakHardware()) return fail("the PEAK stand-in list no hardware");
        ++first;
    }
    const qoma::com::Bstr protocol(qoma::com::utf8ToUtf16(protocolName));
    if (manager->put_protocolName(protocol.get()) != S_OK) return fail("the protocol");
    for (int i = first; i < argc; ++i) {
        const std::string kept = argv[i];
        if (kept == "manager") {
            gManager = manager;
        } else if (kept == "interface") {
            if (manager->create_emptyFieldbusInterface(gInterface.put()) != S_OK) return fail(kept);
        } else if (kept == "debugmanager") {
            if (manager->get_DebugManager(gDebugManager.put()) != S_OK) return fail(kept);
        } else if (kept == "flasher") {
            if (!create(u"Nexolink.Flasher", gFlasher)) return fail(kept);
        } else if (kept == "device") {
            ComPtr<Nexolink::IFieldbusInterface> bus = gInterface;
            if (!bus && manager->create_emptyFieldbusInterface(bus.put()) != S_OK) return fail("its interface");
            if (bus->put_dontShowDialog(1) != S_OK) return fail("the connect without the dialog");
            if (bus->connectDeviceWithId(1, gDevice.put()) != S_OK) return fail(kept);
        } else {
            return fail("'" + kept + "'");
        }
    }
    return 0;
}
