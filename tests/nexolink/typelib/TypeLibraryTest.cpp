/*
 * Checks the type library's descriptions against each other and against the C++ declarations:
 * interface and coclass lists, registration data, dispatch tables and event lists. The same ids
 * and names occur in several of these, so the tests compare the copies. Two templates take an
 * interface type and check its dispatch table: expectTableConsistent looks for clashes inside the
 * table, and expectIds pins chosen names to fixed numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "typelib/Nexolink.h"

using namespace Nexolink;

namespace {

// Checks that an interface's dispatch table has no two entries that a lookup could confuse. A name
// or id may occur twice if the kinds differ, as with a property's getter and setter, so the kind
// is part of each key.
template <class I>
void expectTableConsistent(const char* name)
{
    SCOPED_TRACE(name);
    const auto& table = dispatchTableOf(std::type_identity<I>{});
    std::set<std::pair<std::string, int>> names;
    std::set<std::pair<DISPID, int>> ids;
    for (const auto& e : table.entries()) {
        std::string folded(e.name);
        // IDispatch names ignore case, so two names that differ just in case would clash. The cast
        // to unsigned char is needed because tolower is undefined for negative char values.
        for (auto& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert({folded, int(e.kind)}).second) << e.name;
        EXPECT_TRUE(ids.insert({e.dispid, int(e.kind)}).second) << e.name;
        // Each entry is found by its dispatch id and kind.
        EXPECT_EQ(table.find(e.dispid, WORD(e.kind)), &e) << e.name;
    }
}

TEST(TypeLibrary, RegistrationCarriesTheLibraryAndItsDualInterfaces)
{
    const auto& library = typeLibraryRegistration();
    EXPECT_EQ(library.libid, LIBID_NEXOLINKLib);
    EXPECT_EQ(library.majorVersion, kTypeLibMajorVersion);
    EXPECT_EQ(library.minorVersion, kTypeLibMinorVersion);
    EXPECT_EQ(library.helpString, kTypeLibHelpString);
    // Every dual interface, in the library's order; event interfaces are not registered.
    std::vector<std::pair<std::string, std::string>> expected, registered;
    // The pairs go into vectors, not sets, so a missing, doubled or reordered interface makes the
    // comparison fail.
    for (const auto& itf : interfaces())
        if (itf.kind == InterfaceKind::Dual) expected.emplace_back(qoma::com::guidToString(itf.iid), itf.name);
    for (const auto& itf : library.interfaces) registered.emplace_back(qoma::com::guidToString(itf.iid), itf.name);
    EXPECT_EQ(registered, expected);
}

TEST(TypeLibrary, InterfacesAreDistinctAndNamedAfterTheirIds)
{
    ASSERT_EQ(interfaces().size(), 13u);
    std::set<std::string> iids;
    for (const auto& itf : interfaces()) {
        EXPECT_TRUE(iids.insert(qoma::com::guidToString(itf.iid)).second) << itf.name;
        // A dual interface's help text follows from its name, for example IFlasher-Schnittstelle;
        // an event interface has none.
        if (itf.kind == InterfaceKind::Dual)
            EXPECT_EQ(itf.helpString, std::string(itf.name) + "-Schnittstelle");
        else
            EXPECT_TRUE(itf.helpString.empty());
    }
    // The ids the declarations carry are the ones the library lists.
    const auto idOf = [](std::string_view name) {
        for (const auto& itf : interfaces())
            if (itf.name == name) return itf.iid;
        // A missing or misspelt name gives GUID_NULL, which fails the comparison with a declared
        // id.
        return GUID_NULL;
    };
    EXPECT_EQ(idOf("ICommunicationManager"), qoma::com::iidOf<ICommunicationManager>());
    EXPECT_EQ(idOf("IFieldbusInterface"), qoma::com::iidOf<IFieldbusInterface>());
    EXPECT_EQ(idOf("IFieldbusDevice"), qoma::com::iidOf<IFieldbusDevice>());
    EXPECT_EQ(idOf("IFieldbusDeviceList"), qoma::com::iidOf<IFieldbusDeviceList>());
    EXPECT_EQ(idOf("IInterfaceInfo"), qoma::com::iidOf<IInterfaceInfo>());
    EXPECT_EQ(idOf("IDebugManager"), qoma::com::iidOf<IDebugManager>());
    EXPECT_EQ(idOf("IFlasher"), qoma::com::iidOf<IFlasher>());
    EXPECT_EQ(idOf("IFlashProgressState"), qoma::com::iidOf<IFlashProgressState>());
    EXPECT_EQ(idOf("IFlashDataHeaderInfo"), qoma::com::iidOf<IFlashDataHeaderInfo>());
    EXPECT_EQ(idOf("IFlasherApiFileFinder"), qoma::com::iidOf<IFlasherApiFileFinder>());
}

TEST(TypeLibrary, CoclassesPointAtListedInterfaces)
{
    ASSERT_EQ(coclasses().size(), 10u);
    std::set<std::string> clsids;
    for (const auto& c : coclasses()) {
        EXPECT_TRUE(clsids.insert(qoma::com::guidToString(c.clsid)).second) << c.name;
        // A coclass without events has GUID_NULL as its source, so that half counts as found from
        // the start. The kind is checked with the id, so an event interface can't serve as the
        // default, nor a dual one as the source.
        bool defaultFound = false, sourceFound = c.defaultSource == GUID_NULL;
        for (const auto& itf : interfaces()) {
            defaultFound |= itf.iid == c.defaultInterface && itf.kind == InterfaceKind::Dual;
            sourceFound |= itf.iid == c.defaultSource && itf.kind == InterfaceKind::EventDispinterface;
        }
        EXPECT_TRUE(defaultFound) << c.name;
        EXPECT_TRUE(sourceFound) << c.name;
    }
}

TEST(TypeLibrary, OnlyTheManagerAndTheFlasherAreRegistered)
{
    std::set<std::string> creatable;
    for (const auto& c : coclasses())
        if (c.createdByClients) creatable.insert(std::string(c.name));
    EXPECT_EQ(creatable, (std::set<std::string>{"CommunicationManager", "Flasher"}));
    // Each registration describes its own coclass, under a versioned ProgID.
    std::set<std::string> registered;
    // Both registrations are looked up by class id, and the names found must equal the creatable
    // set, so neither side can gain or lose a class alone.
    for (const auto* registration : {&kCommunicationManagerRegistration, &kFlasherRegistration}) {
        const std::string progId(registration->progId);
        SCOPED_TRACE(progId);
        const auto coclass = std::find_if(coclasses().begin(), coclasses().end(),
                                          [&](const auto& c) { return c.clsid == registration->clsid; });
        ASSERT_NE(coclass, coclasses().end());
        registered.insert(std::string(coclass->name));
        EXPECT_EQ(registration->description, coclass->helpString);
        // The ProgID is the version-independent one plus a dot and the major version, so a major
        // version of 1 would end it in .1.
        EXPECT_EQ(progId,
                  std::string(registration->versionIndependentProgId) + "." + std::to_string(kTypeLibMajorVersion));
    }
    EXPECT_EQ(registered, creatable);
}

TEST(DispatchTables, EveryTableIsConsistent)
{
    expectTableConsistent<ICommunicationManager>("ICommunicationManager");
    expectTableConsistent<IFieldbusInterface>("IFieldbusInterface");
    expectTableConsistent<IFieldbusDevice>("IFieldbusDevice");
    expectTableConsistent<IFieldbusDeviceList>("IFieldbusDeviceList");
    expectTableConsistent<IInterfaceInfo>("IInterfaceInfo");
    expectTableConsistent<IDebugManager>("IDebugManager");
    expectTableConsistent<IFlasher>("IFlasher");
    expectTableConsistent<IFlashProgressState>("IFlashProgressState");
    expectTableConsistent<IFlashDataHeaderInfo>("IFlashDataHeaderInfo");
    expectTableConsistent<IFlasherApiFileFinder>("IFlasherApiFileFinder");
}

struct Member {
    const char16_t* name;
    DISPID dispid;
};

// Looks each name up as a late-bound client would and compares the id. The lists name a selection
// of members; expectTableConsistent covers clashes in the whole table.
template <class I>
void expectIds(std::initializer_list<Member> members)
{
    const auto& table = dispatchTableOf(std::type_identity<I>{});
    for (const auto& m : members) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
        // 0 is in none of the expected lists, so a lookup that sets nothing can't pass.
        DISPID id = 0;
        EXPECT_EQ(table.idsOfNames(IID_NULL, names, 1, &id), S_OK) << qoma::com::toUtf8(std::u16string_view(m.name));
        EXPECT_EQ(id, m.dispid) << qoma::com::toUtf8(std::u16string_view(m.name));
    }
}

// Clients may store these numbers when they are built, so a changed id would make an existing
// program call the wrong member or none.
TEST(DispatchTables, NamesGiveThePublishedIds)
{
    expectIds<ICommunicationManager>({{u"versionstring", 1},
                                      {u"protocolName", 2},
                                      {u"numberOfInterfaceInfos", 4},
                                      {u"create_emptyFieldbusInterface", 7},
                                      {u"get_DebugManager", 0xA},
                                      {u"lastSettingsPath", 0xD},
                                      {u"displaySelectProtocolDialog", 0x11},
                                      {u"_NewEnum", DISPID_NEWENUM}});
    expectIds<IFieldbusInterface>({{u"connectDeviceWithId", 3},
                                   {u"editScanRange", 0xf},
                                   {u"DeviceList", 0x15},
                                   {u"RangeIds", 0x16},
                                   {u"_NewEnum", DISPID_NEWENUM}});
    expectIds<IFieldbusDevice>({{u"get_Parameter", 4},
                                {u"set_Parameter", 5},
                                {u"motorType", 14},
                                {u"serialNumber", 16},
                                {u"flashCompatibilityValue", 19}});
    expectIds<IFlasher>({{u"setFlashData", 1},
                         {u"setDefaultFlashApiData", 4},
                         {u"showFlashDataContentsPrepair", 8},
                         {u"hasFlashData", 18},
                         {u"getErrorText", 25}});
    expectIds<IFlasherApiFileFinder>({{u"PATH", 3}, {u"hasDataHeaderApiName", 7}});
    expectIds<IFlashDataHeaderInfo>({{u"getProgVersion", 3}, {u"getProgVersionString", 6}});
    expectIds<IFlashProgressState>({{u"getFlashProcessMinorSteps", 4}, {u"getEndStateName", 7}});
    // motorType is 14 and serialNumber is 16; the id between them is a gap that has to stay
    // unassigned.
    EXPECT_FALSE(dispatchTableOf(std::type_identity<IFieldbusDevice>{}).hasDispid(15));
}

TEST(Events, DescriptionsListEveryEvent)
{
    EXPECT_EQ(fieldbusInterfaceEvents().size(), 3u);
    EXPECT_EQ(fieldbusDeviceEvents().size(), 2u);
    ASSERT_EQ(flasherEvents().size(), 6u);
    // Index 4 is the fifth event; its two parameters match the number and the state object that
    // fire_onFlashProgressStateChange passes.
    EXPECT_EQ(flasherEvents()[4].name, "onFlashProgressStateChange");
    EXPECT_EQ(flasherEvents()[4].parameters.size(), 2u);
}

} // namespace
