// The component as a library: what it exports, the version stamped into it,
// what registering and unregistering write, and when it may be unloaded.
#include <dlfcn.h>
#include <elf.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "com/Server.h"
#include "nexolink/server/ComponentClient.h"
#include "version/QomaVersionBlock.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::ICommunicationManager;
using Nexolink::IDebugManager;

// Lists the names that other modules can bind to, as nm reports them. If nm cannot be run or
// prints nothing the set is empty, which fails the comparison with the four expected names.
std::set<std::string> dynamicSymbols(const std::string& library)
{
    std::set<std::string> names;
    FILE* pipe = ::popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        // Cuts the line ending. For a line made only of line ends the search gives npos, and npos
        // + 1 is 0, so the whole text is erased and the next check skips it.
        text.erase(text.find_last_not_of("\r\n") + 1);
        // "address type name": the linker may keep local entries in the
        // dynamic table (lower-case types); nothing can bind to those. u, v
        // and w are global despite their case.
        const auto nameAt = text.rfind(' ');
        // Skips lines without a name. It also ensures that the index nameAt - 1 below stays inside
        // the string.
        if (nameAt == std::string::npos || nameAt < 2) continue;
        // In a line such as "0000000000001139 T DllCanUnloadNow" the last space stands before the
        // name, and the type letter is the character just in front of it.
        const char type = text[nameAt - 1];
        // The cast is needed because isupper is undefined for negative values, which a plain char
        // can have.
        const bool global = std::isupper(static_cast<unsigned char>(type)) || type == 'u' || type == 'v' || type == 'w';
        if (global) names.insert(text.substr(nameAt + 1));
    }
    ::pclose(pipe);
    return names;
}

// The sets must be equal, so a symbol exported by accident fails the test just as a missing entry
// point does.
TEST(ComponentLibrary, ExportsTheFourEntryPointsAlone)
{
    EXPECT_EQ(
        dynamicSymbols(componentLibraryPath()),
        (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}));
}

// The stamp is looked up by its section: the magic text also stands in the
// code that reads stamps, so a search of the raw bytes can find that first.
std::string versionSection(const std::string& bytes)
{
    // Walks the section headers of a 64-bit ELF file held in memory and returns the raw bytes of
    // the section with the wanted name, or an empty string if there is none.
    if (bytes.size() < sizeof(Elf64_Ehdr)) return {};
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Copies the header out because its bytes in the string need not be aligned for the struct. A
    // header reaching past the end of the file comes back zeroed.
    const auto sectionAt = [&](std::size_t index) {
        Elf64_Shdr section{};
        const std::size_t at = header.e_shoff + index * header.e_shentsize;
        if (at + sizeof section <= bytes.size()) std::memcpy(&section, bytes.data() + at, sizeof section);
        return section;
    };
    // Section names are not in the headers: sh_name is an offset into this string table, whose own
    // index is given in the file header.
    const Elf64_Shdr names = sectionAt(header.e_shstrndx);
    // Starts at 1 because the ELF format reserves entry 0 as an empty one.
    for (std::size_t i = 1; i < header.e_shnum; ++i) {
        const Elf64_Shdr section = sectionAt(i);
        // Offsets come from the file, so name and content must both lie inside it before they are
        // read. The string's closing null ends the comparison if a name runs up to the last byte.
        if (names.sh_offset + section.sh_name >= bytes.size() || section.sh_offset + section.sh_size > bytes.size())
            continue;
        if (std::strcmp(bytes.c_str() + names.sh_offset + section.sh_name, QOMA_VERSION_SECTION) == 0)
            return bytes.substr(section.sh_offset, section.sh_size);
    }
    return {};
}

TEST(ComponentLibrary, CarriesTheComponentVersion)
{
    std::ifstream in(componentLibraryPath(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string section = versionSection(bytes);
    // A missing section arrives here as an empty string and stops the test before the copy below
    // would read past it.
    ASSERT_GE(section.size(), sizeof(QomaVersionBlock));
    QomaVersionBlock block;
    std::memcpy(&block, section.data(), sizeof block);
    // The magic is compared by its fixed size on both sides, so it needs no terminating null and
    // may contain one.
    ASSERT_EQ(std::string(block.magic, QOMA_VERSION_MAGIC_SIZE),
              std::string(QOMA_VERSION_MAGIC, QOMA_VERSION_MAGIC_SIZE));
    // Each 32-bit half packs two 16-bit parts, the higher one first: 0x00010002 gives 1 and 2.
    const unsigned parts[] = {block.productVersionMs >> 16, block.productVersionMs & 0xFFFFu,
                              block.productVersionLs >> 16, block.productVersionLs & 0xFFFFu};
    EXPECT_EQ(std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
                  std::to_string(parts[3]),
              NEXOLINK_EXPECTED_VERSION);
}

using Registration = ComponentClient;

// The keys of one creatable class: its two ProgIDs and its class key.
struct CreatableClass {
    const char* name;
    CLSID clsid;
    std::string progId;
    std::string versionIndependentProgId;
    std::string description;
};

// One row for each class a client may create. A new creatable class needs a row here to have its
// keys checked.
const CreatableClass kCreatableClasses[] = {
    {"CommunicationManager", Nexolink::CLSID_CommunicationManager, "Nexolink.CommunicationManagerInterface.1",
     "Nexolink.CommunicationManagerInterface", "CommunicationManagerInterface Class"},
    {"Flasher", Nexolink::CLSID_Flasher, "Nexolink.Flasher.1", "Nexolink.Flasher", "Flasher Class"},
};

// The keys form a ring that is checked from every side: both ProgIDs lead to the class id, the
// class key names both ProgIDs, and CurVer leads from the unversioned ProgID to the versioned one.
TEST_F(Registration, WritesEachCreatableClass)
{
    const auto data = readRegistry();
    ASSERT_TRUE(data);
    for (const CreatableClass& c : kCreatableClasses) {
        // Names the class in the message of each failed check, which the shared loop would
        // otherwise not tell.
        SCOPED_TRACE(c.name);
        const std::string clsid = guidToString(c.clsid);
        const std::string classKey = "CLSID\\" + clsid;
        EXPECT_EQ(data->value(c.progId), c.description);
        EXPECT_EQ(data->value(c.progId + "\\CLSID"), clsid);
        EXPECT_EQ(data->value(c.versionIndependentProgId), c.description);
        EXPECT_EQ(data->value(c.versionIndependentProgId + "\\CLSID"), clsid);
        EXPECT_EQ(data->value(c.versionIndependentProgId + "\\CurVer"), c.progId);
        EXPECT_EQ(data->value(classKey), c.description);
        EXPECT_EQ(data->value(classKey + "\\ProgID"), c.progId);
        EXPECT_EQ(data->value(classKey + "\\VersionIndependentProgID"), c.versionIndependentProgId);
        EXPECT_TRUE(data->hasKey(classKey + "\\Programmable"));
        EXPECT_EQ(data->value(classKey + "\\InprocServer32"), componentLibraryPath());
        // ThreadingModel is a named value beside the library path, which is the key's default
        // value; hence the second argument.
        EXPECT_EQ(data->value(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(data->value(classKey + "\\TypeLib"), guidToString(Nexolink::LIBID_NEXOLINKLib));
    }
}

TEST_F(Registration, WritesTheTypeLibraryAndNoClassTheComponentMakesItself)
{
    const auto data = readRegistry();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value("TypeLib\\" + guidToString(Nexolink::LIBID_NEXOLINKLib) + "\\1.0"), "_Nexolink");
    EXPECT_EQ(data->value("Interface\\" + guidToString(Nexolink::IID_ICommunicationManager)), "ICommunicationManager");
    EXPECT_EQ(data->value("Interface\\" + guidToString(Nexolink::IID_IDebugManager)), "IDebugManager");
    EXPECT_EQ(data->value("Interface\\" + guidToString(Nexolink::IID_IFlasher)), "IFlasher");
    // The classes the component makes itself are not creatable by clients.
    EXPECT_FALSE(data->hasKey("CLSID\\" + guidToString(Nexolink::CLSID_DebugManager)));
    // Interfaces are registered for all objects, but a class key would promise clients that
    // CoCreateInstance works for it.
    EXPECT_FALSE(data->hasKey("CLSID\\" + guidToString(Nexolink::CLSID_InterfaceInfo)));
    EXPECT_FALSE(data->hasKey("CLSID\\" + guidToString(Nexolink::CLSID_FlasherApiFileFinder)));
}

TEST_F(Registration, UnregisteringRemovesExactlyWhatWasWritten)
{
    // The tests start with the component registered, so it is taken out first. The text saved
    // below then holds only what others wrote.
    ASSERT_EQ(runRegsvr("-u", componentLibraryPath()), 0);
    // What others registered, including a class of their own below "CLSID"
    // and another version of our type library under the same library id.
    const std::string foreignClass = "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32";
    // Shares the library id key with our version 1.0, so unregistering may remove only its own
    // version below it and must keep the parent key.
    const std::string otherVersion = "TypeLib\\" + guidToString(Nexolink::LIBID_NEXOLINKLib) + "\\2.0";
    ASSERT_EQ(updateRegistry([&](RegistryData& d) {
                  return d.setValue("Other.Class", "@", "keep") && d.setValue(foreignClass, "@", "/other.so") &&
                                 d.setValue(otherVersion, "@", "_Nexolink 2") &&
                                 d.setValue(otherVersion + "\\0\\linux", "@", "/opt/other/libnexolink.so")
                             ? S_OK
                             : E_FAIL;
              }),
              S_OK);
    const std::string before = registryText();

    ASSERT_EQ(runRegsvr("", componentLibraryPath()), 0);
    // Shows that registering did change the registry. Without this the final comparison would also
    // pass if neither call did anything.
    ASSERT_NE(registryText(), before);
    ASSERT_EQ(runRegsvr("-u", componentLibraryPath()), 0);
    // The whole text is compared, so a leftover empty key fails as well as a lost foreign entry.
    EXPECT_EQ(registryText(), before);

    ComPtr<ICommunicationManager> manager;
    // With the keys gone the ProgID cannot be turned into a class id, so creation fails before the
    // library is asked.
    EXPECT_EQ(create(kProgId, manager), CO_E_CLASSSTRING);
    ComPtr<Nexolink::IFlasher> flasher;
    EXPECT_EQ(create(u"Nexolink.Flasher", flasher), CO_E_CLASSSTRING);
}

// The manager is one object for the process, whichever name it is created by. The flasher differs:
// each creation gives a new one.
TEST_F(Registration, CreatedByEitherProgIdOrItsClassIdAsOneObject)
{
    ComPtr<ICommunicationManager> first, second, third;
    ASSERT_EQ(create(kProgId, first), S_OK);
    ASSERT_EQ(create(kVersionedProgId, second), S_OK);
    ASSERT_EQ(create(utf8ToUtf16(guidToString(Nexolink::CLSID_CommunicationManager)), third), S_OK);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.get(), third.get());
    // A setting made through one reference is read through another.
    Bstr path(utf8ToUtf16(folder + "/shared"));
    ASSERT_EQ(first->put_dataPath(path.get()), S_OK);
    Bstr read;
    ASSERT_EQ(second->get_dataPath(read.out()), S_OK);
    // The path was set without a closing slash and is read back with one, so the component
    // completes it.
    EXPECT_EQ(read.utf8(), folder + "/shared/");
}

TEST_F(Registration, ClassObjectsOfTheServer)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(Nexolink::CLSID_CommunicationManager, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.putVoid()),
              S_OK);
    // Aggregation is asked for by passing any outer object; the manager serves only because it is
    // at hand.
    ComPtr<IUnknown> outer;
    ASSERT_EQ(create(kProgId, outer), S_OK);
    // A non-null start value, so the null checked below must have been written by the refused
    // call.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, Nexolink::IID_ICommunicationManager, nullptr), E_POINTER);
    // The interface is a real one of this component, but the manager does not implement it.
    EXPECT_EQ(factory->CreateInstance(nullptr, Nexolink::IID_IInterfaceInfo, &object), E_NOINTERFACE);

    // Classes the component makes itself have no class object.
    void* handle = ::dlopen(componentLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, which the class
    // object obtained above ensures. The handle still counts as a reference and is closed at the
    // end.
    ASSERT_NE(handle, nullptr);
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    // These classes have no registry keys, so CoGetClassObject could not find the library for
    // them. The exported function is called directly to get the library's own answer.
    for (const CLSID& made : {Nexolink::CLSID_DebugManager, Nexolink::CLSID_InterfaceInfo}) {
        ComPtr<IClassFactory> none;
        EXPECT_EQ(getClassObject(made, IID_IClassFactory, none.putVoid()), CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_FALSE(none);
    }
    ::dlclose(handle);
}

TEST_F(Registration, CanUnloadFollowsTheLiveObjects)
{
    ComPtr<ICommunicationManager> manager = managerWithDataPath();
    ASSERT_TRUE(manager);
    EXPECT_EQ(canUnloadNow(), S_FALSE); // the client holds the manager

    ComPtr<IDebugManager> debug;
    ASSERT_EQ(manager->get_DebugManager(debug.put()), S_OK);
    // Taken before the first reference is dropped, so the manager is held throughout and the next
    // answer depends on this pointer alone.
    ComPtr<IDispatch> second = manager.as<IDispatch>();
    manager.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE); // a second reference
    second.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE); // a debug manager still lives
    // Releases the last object the client holds; only now may the answer change.
    debug.reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

// The component lives for the process once loaded: a client's request to
// unload unused libraries leaves it, and the manager it had set up, in place.
TEST_F(Registration, StaysLoadedWithItsManagerWhenUnused)
{
    {
        // The inner scope drops the only client reference, so what is found later was kept by the
        // component and not by the test.
        ComPtr<ICommunicationManager> manager = managerWithDataPath();
        ASSERT_TRUE(manager);
    }
    ASSERT_EQ(canUnloadNow(), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_EQ(canUnloadNow(), S_OK); // still there to answer
    ComPtr<ICommunicationManager> again;
    ASSERT_EQ(create(kProgId, again), S_OK);
    Bstr read;
    ASSERT_EQ(again->get_dataPath(read.out()), S_OK);
    // The new reference still sees the data path set through the released one, so the manager and
    // its settings survived the time without clients.
    EXPECT_EQ(read.utf8(), folder + "/");
}

} // namespace
} // namespace qoma::testing
