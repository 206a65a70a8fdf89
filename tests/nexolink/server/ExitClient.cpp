// A client that keeps what it made of the component in global smart pointers
// and leaves their release to the process's exit, as many programs do. It
// creates the communication manager by ProgID through the registration file
// (QOMA_COM_REGISTRY), like any client.
//   nexolink_exit_client <data path> [protocol=<name>] <kept>...
// where the protocol is ModbusRS485 unless named, and each kept object is one
// of: manager, interface, debugmanager, flasher, device (drive 1 connected as
// the data path's settings say, without the connection dialog; its interface
// is kept only when asked for too).
// Exit status 0 when everything was made; 2 and a line on standard error when
// something could not be.
#include <cstdio>
#include <cstring>
#include <string>

#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ComPtr.h"
#include "typelib/Nexolink.h"

namespace {

using qoma::com::ComPtr;

constexpr const char* kProtocolOption = "protocol=";

ComPtr<Nexolink::ICommunicationManager> gManager;
ComPtr<Nexolink::IFieldbusInterface> gInterface;
ComPtr<Nexolink::IDebugManager> gDebugManager;
ComPtr<Nexolink::IFlasher> gFlasher;
ComPtr<Nexolink::IFieldbusDevice> gDevice;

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
