// The component's settings file (LastSettings.xml) as an edit, a crash or
// another program version may leave it, read into the settings of an
// interface kind: each protocol, in its ordinary and its network-scan
// flavour. An input:
//   kind (1)   which interface kind reads it, modulo the number of kinds (the
//              order of kKinds)
//   the file's bytes.
// A file that does not read whole is kept, byte for byte, under another name
// and the settings start afresh; one that reads whole stays where it is.
// Every interface takes only settings within their limits, saves them, and a
// new interface reads back what it saved (where the file's root lets what is
// written be read, see below); no save of a settings file fails.
#include "common/XmlDom.h"
#include "common/XmlDomLibrary.h"
#include "environment/ComponentFolders.h"
#include "model/CommunicationManager.h"
#include "model/DialogSeam.h"
#include "model/FieldbusInterface.h"
#include "model/FieldbusInterfaceFactory.h"
#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "hardware/can/HardwareInterfacePeakCan.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "qoma/loader/ModuleNames.h"
#include "qoma/vendor/DncApi.h"
#include "protocols/FieldbusProtocol.h"
#include "protocols/ProtocolNames.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "fixtures/TempFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Nexolink;
using corvane::WString;
using corvane::XmlDom;
using qoma::fuzz::check;

struct Kind {
    const char* protocol;
    bool networkScan;
};

const Kind kKinds[] = {
    {PROTOCOL_MODBUS_RS485, false}, {PROTOCOL_MODBUS_RS485, true},    {PROTOCOL_DEVICENET_CAN, false},
    {PROTOCOL_DEVICENET_CAN, true}, {PROTOCOL_TARVELIN_RS485, false}, {PROTOCOL_TARVELIN_RS485, true},
    {PROTOCOL_CANOPEN_UVO, false},  {PROTOCOL_CANOPEN_UVO, true},     {PROTOCOL_CANOPEN_PYR, false},
    {PROTOCOL_CANOPEN_PYR, true},   {PROTOCOL_MODBUS_TCP, false},
};

// The hardware libraries the interfaces load, as this build made them, in a
// module folder of their own that holds nothing else (no component files);
// not found there, a library would be searched for system-wide again by
// every interface made. Each is loaded here once more and never let go:
// the interfaces load and unload it with every input, and an instrumented
// library unloaded leaves libFuzzer counting in memory that is gone.
struct ModuleFolder {
    qoma::testing::TempFolder root{"qoma-fuzz-settings-modules"};
    ModuleFolder()
    {
        for (const char* name : {HardwareInterfaceModbusRs485Dll::kLibraryName, HardwareInterfacePeakCan::kLibraryName,
                                 HardwareInterfaceIxxatCan::kLibraryName, DNC_LIBRARY_NAME}) {
            const std::string file = qoma::loader::libraryFileName(name);
            std::error_code ignored; // a library not built is searched for as before
            fs::create_symlink(fs::path(QOMA_PROGRAM_DIR) / file, root.path() / file, ignored);
            ::dlopen((root.path() / file).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        setModuleDirectoryOverride(WString::fromUtf8(root.directory()));
    }
};

// The data path: its "xml" folder holds the settings file and nothing else
// but what an input sets aside (removed before the next input). The XML
// library stays set up for the whole run: set up and torn down around every
// document, it rebuilt its tables each time.
struct Folder {
    corvane::XmlDomLibraryUse library;
    ModuleFolder modules;
    qoma::testing::TempFolder root{"qoma-fuzz-settings"};
    fs::path dataPath = root.path();
    fs::path xml = dataPath / "xml";
    fs::path file = xml / kLastSettingsFileName;
    fs::path schema = xml / kLastSettingsSchemaName;
};

Folder& folder()
{
    static Folder instance;
    return instance;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CommunicationManager& manager()
{
    return CommunicationManager::getInstance();
}

// The settings read anew from the file in place. The data path is set once:
// setting it again would also read the error texts anew (a validating parse
// of the component's own error file), which no input changes.
void reload()
{
    const WString path = WString::fromUtf8(folder().dataPath.string() + "/");
    static bool dataPathSet = false;
    if (!dataPathSet) {
        manager().setDataPath(path);
        dataPathSet = true;
        return;
    }
    manager().setLastSettingsPath(path);
}

// What the component keeps of this input's settings is let go, the file
// removed and the settings read anew from nothing: every input then leaves
// the same behind. One that left more than the one before it would look to
// libFuzzer like a leak, which it checks by running the input once more.
void forget()
{
    fs::remove(folder().file);
    manager().setLastSettingsPath(WString::fromUtf8(folder().dataPath.string() + "/"));
}

std::unique_ptr<FieldbusInterface> make(const Kind& kind)
{
    const WString name(kind.protocol);
    auto made = kind.networkScan ? FieldbusInterfaceFactoryNetworkScan::createNetworkScanInterface(name)
                                 : FieldbusInterfaceFactory::create(name);
    check(made != nullptr, "a protocol without its interface");
    return made;
}

// What an interface took from the settings.
struct Taken {
    ConnectionDialogData data;
    WString scanRange;
    int32_t defaultAddress = 0;
};

Taken takenBy(FieldbusInterface& bus)
{
    const FieldbusProtocol* protocol = bus.getFieldbusProtocol();
    check(protocol != nullptr, "an interface without its protocol");
    return {bus.connectionDialogData(), bus.getScanRange(), protocol->getDefaultAddress()};
}

bool within(int32_t value, std::size_t count)
{
    return value >= 0 && static_cast<std::size_t>(value) < count;
}

void checkLimits(const Kind& kind, const Taken& taken)
{
    const ConnectionDialogData& d = taken.data;
    check(within(d.baudrateIndex, d.baudrates.size()), "a baud rate outside the protocol's list");
    check(d.hardwareInterfaces.empty() || within(d.selectedInterface, d.hardwareInterfaces.size()),
          "a selected port outside the list");
    check(d.lineFormats.empty() || within(d.lineFormatIndex, d.lineFormats.size()), "a line format outside the list");
    // The protocol's default may lie outside its range (Modbus: 248).
    if (!kind.networkScan)
        check((d.minimumAddress <= d.deviceAddress && d.deviceAddress <= d.maximumAddress) ||
                  d.deviceAddress == taken.defaultAddress,
              "a device address outside the protocol's range");
    if (std::string(kind.protocol) == PROTOCOL_DEVICENET_CAN) {
        check(1 <= d.dncStartTimeout && d.dncStartTimeout <= 99, "a start time-out outside its range");
        check(1 <= d.autobaudNumTry && d.autobaudNumTry <= 5, "retries outside their range");
        check(d.clientMacId == 0 || (d.minimumAddress <= d.clientMacId && d.clientMacId <= d.maximumAddress),
              "a client MAC id outside the range");
    }
}

bool sameSettings(const Taken& a, const Taken& b)
{
    const ConnectionDialogData& x = a.data;
    const ConnectionDialogData& y = b.data;
    return x.selectedInterface == y.selectedInterface && x.baudrateIndex == y.baudrateIndex &&
           x.lineFormatIndex == y.lineFormatIndex && x.deviceAddress == y.deviceAddress &&
           x.nodeGuardEnabled == y.nodeGuardEnabled && x.nodeGuardInterval == y.nodeGuardInterval &&
           x.dontShow == y.dontShow && x.clientMacId == y.clientMacId && x.dncStartTimeout == y.dncStartTimeout &&
           x.autobaudNumTry == y.autobaudNumTry && x.ipAddress == y.ipAddress && x.ethernetPort == y.ethernetPort &&
           a.scanRange == b.scanRange;
}

// Whether the input reads whole, and whether what is written into it below
// its root can be read back: writes go below the root whatever its name, and
// reads find them only when it is the settings root (a file of another kind
// keeps what is written without ever giving it back).
struct InputLook {
    bool readsWhole = false;
    bool writesReadBack = false;
};

// The file in its place, read as the component reads it.
InputLook look()
{
    XmlDom dom(WString::fromUtf8(folder().file.string()), WString::fromUtf8(folder().schema.string()));
    InputLook seen;
    seen.readsWhole = dom.parseFile(false);
    const WString probe = WString(CommunicationManager::kSettingsRoot) + "/Probe";
    WString value;
    seen.writesReadBack = dom.writeValue(probe, WString("1")) && dom.readValue(probe, WString(), value);
    return seen;
}

std::vector<std::string> entriesOfXmlFolder()
{
    std::vector<std::string> names;
    qoma::fuzz::forEachEntry(folder().xml.c_str(), [&names](const char* name) { names.emplace_back(name); });
    return names;
}

std::vector<fs::path> setAside()
{
    std::vector<fs::path> found;
    for (const std::string& name : entriesOfXmlFolder())
        if (name != kLastSettingsFileName) found.push_back(folder().xml / name);
    return found;
}

// An empty "xml" folder: what an input left there is removed.
void emptyXmlFolder()
{
    if (!fs::exists(folder().xml)) fs::create_directories(folder().xml);
    for (const std::string& name : entriesOfXmlFolder()) fs::remove_all(folder().xml / name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qoma::fuzz::ResourceGuard guard;
    qoma::fuzz::FuzzInput input(data, size);
    const Kind& kind = kKinds[input.u8() % std::size(kKinds)];
    const std::string bytes = input.restText();
    emptyXmlFolder();
    {
        std::ofstream out(folder().file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const InputLook seen = look();
    reload();
    const std::vector<fs::path> kept = setAside();
    if (seen.readsWhole) {
        check(kept.empty() && fs::exists(folder().file), "a settings file that reads whole was set aside");
    } else {
        check(kept.size() == 1 && !fs::exists(folder().file), "an unreadable settings file was not set aside");
        check(readAll(kept[0]) == bytes, "the set-aside file differs from the input");
        fs::remove(kept[0]);
    }

    Taken first;
    {
        auto bus = make(kind);
        first = takenBy(*bus);
        checkLimits(kind, first);
        const auto failed = bus->writeSettings();
        const auto document = manager().getLastSettingsDom();
        check(!failed && document && document->getLastErrorCode() == 0, "a save of the settings failed");
    }
    reload();
    check(setAside().empty(), "a settings file the component wrote does not read back whole");
    {
        auto again = make(kind);
        check(!seen.writesReadBack || sameSettings(first, takenBy(*again)),
              "settings saved and read back came back changed");
    }
    forget();
    return 0;
}
