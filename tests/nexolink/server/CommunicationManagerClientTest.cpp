// The communication manager through a real client: called through its
// interface and, as a script would call it, through IDispatch by name; every
// failure checked for its HRESULT and its error info.
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <vector>

#include "fixtures/RowNames.h"
#include "nexolink/server/ComponentClient.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::ICommunicationManager;
using Nexolink::IDebugManager;
using Nexolink::IFieldbusInterface;
using Nexolink::IInterfaceInfo;
using qoma::test::PrintTo;

// The source each manager failure must carry. It is the versioned ProgID even though
// managerWithDataPath creates the object through the name without a version.
constexpr const char* kManagerProgId = "Nexolink.CommunicationManagerInterface.1";
// A refused argument's error info is the error handler's text for the code,
// as for every failure: for these system codes, which it never registered,
// its unknown-error text by the code's low 16 bits.
constexpr const char* kNullOutText = "!! Unknown Error 0x4003 !!";   // E_POINTER
// E_INVALIDARG is 0x80070057, so its low 16 bits leave 0x0057. The upper half, which says the code
// is a system one, does not show in the text.
constexpr const char* kBadNumberText = "!! Unknown Error 0x0057 !!"; // E_INVALIDARG

// Starts each test with a manager that has a data path, and with an empty error info slot. Error
// info belongs to the thread and stays until it is taken, so a leftover from the set-up would be
// mistaken for one left by the test.
class ManagerClient : public ComponentClient {
protected:
    void SetUp() override
    {
        // The base registers the component, and the creation by ProgID after it depends on that
        // registration.
        ComponentClient::SetUp();
        manager = managerWithDataPath();
        // managerWithDataPath reports with EXPECT and may return an empty pointer. Stopping here
        // keeps the test bodies from calling through null.
        ASSERT_TRUE(manager);
        ASSERT_FALSE(takeErrorInfo().present);
    }
    // Asks the manager itself for the text, so tests can compare error info with what the
    // component gives for a code instead of repeating the wording. It reports with EXPECT because
    // the ASSERT macros return without a value and cannot stand in a function that returns a
    // string.
    std::string errorText(LONG number)
    {
        Bstr text;
        EXPECT_EQ(manager->get_errorTextFor(number, text.out()), S_OK);
        return text.utf8();
    }
    ComPtr<ICommunicationManager> manager;
};

// Checks text, source and interface of the error info left by the last failure. Reading takes the
// info from the thread, so this is called once after each failing call and before the next one. A
// second call without a new failure would find nothing. The ASSERT leaves only this helper, and
// the test goes on.
void expectManagerError(const char* description)
{
    const ErrorInfoSeen seen = takeErrorInfo();
    ASSERT_TRUE(seen.present);
    EXPECT_EQ(seen.description, description);
    EXPECT_EQ(seen.source, kManagerProgId);
    EXPECT_EQ(seen.iid, Nexolink::IID_ICommunicationManager);
}

TEST_F(ManagerClient, PathsAreKeptAsFolders)
{
    // Blanks before the path, and the blank and tab after it, must go, and a closing slash is
    // added: "  F/data \t" is read back as "F/data/" for a folder F.
    Bstr set(utf8ToUtf16("  " + folder + "/data \t"));
    ASSERT_EQ(manager->put_dataPath(set.get()), S_OK);
    Bstr read;
    ASSERT_EQ(manager->get_dataPath(read.out()), S_OK);
    EXPECT_EQ(read.utf8(), folder + "/data/");
    // The settings folder is the data path until a last-settings path is set.
    ASSERT_EQ(manager->get_lastSettingsPath(read.out()), S_OK);
    EXPECT_EQ(read.utf8(), folder + "/data/");
    Bstr settings(utf8ToUtf16(folder + "/settings"));
    ASSERT_EQ(manager->put_lastSettingsPath(settings.get()), S_OK);
    ASSERT_EQ(manager->get_lastSettingsPath(read.out()), S_OK);
    EXPECT_EQ(read.utf8(), folder + "/settings/");
    ASSERT_EQ(manager->put_lastSettingsPath(nullptr), S_OK); // a null text is the empty one
    ASSERT_EQ(manager->get_lastSettingsPath(read.out()), S_OK);
    EXPECT_EQ(read.utf8(), folder + "/data/");
    // One check for all the calls above: none of them, the null text included, may leave error
    // info behind.
    EXPECT_FALSE(takeErrorInfo().present);
}

// A copy of the component in a folder without its dictionaries.
TEST_F(ComponentClient, DataPathIsTakenWhenTheErrorTextsCannotBeLoaded)
{
    // This has to come before the creation, because the ProgID leads to whichever library was
    // registered last.
    registerOwnCopy(false);
    // registerOwnCopy reports a failed registration with EXPECT only, so the test would otherwise
    // run on against the shared component, which has its dictionaries.
    ASSERT_FALSE(HasFailure());

    ComPtr<ICommunicationManager> manager;
    ASSERT_EQ(create(kProgId, manager), S_OK);
    Bstr path(utf8ToUtf16(folder));
    EXPECT_EQ(manager->put_dataPath(path.get()), S_OK);
    const ErrorInfoSeen seen = takeErrorInfo();
    ASSERT_TRUE(seen.present); // the failure is told, though the call succeeds
    // The error handler's text for E_FAIL, which names the code.
    EXPECT_NE(seen.description.find("0x4005"), std::string::npos) << seen.description;
    EXPECT_EQ(seen.iid, Nexolink::IID_ICommunicationManager);
    Bstr read;
    ASSERT_EQ(manager->get_dataPath(read.out()), S_OK);
    // The path is kept in spite of the failed loading, with its slash added as usual.
    EXPECT_EQ(read.utf8(), folder + "/");
}

TEST_F(ManagerClient, ErrorTextsComeByNumberOrByTheirHResult)
{
    // Only the low 16 bits of the number count.
    EXPECT_EQ(errorText(0x0201), "No data path is set.");
    // The cast is needed because 0x80040201 is above the largest positive LONG. Its low 16 bits
    // are 0x0201, so it must give the same text as the plain number before it.
    EXPECT_EQ(errorText(static_cast<LONG>(0x80040201)), "No data path is set.");
    EXPECT_EQ(errorText(static_cast<LONG>(0x80040802)), "The log file could not be opened.");
}

TEST_F(ManagerClient, DebugManagerNeedsADataPath)
{
    // Takes back the path the fixture set, since a null text counts as the empty one. Without this
    // the call below would succeed.
    ASSERT_EQ(manager->put_dataPath(nullptr), S_OK);
    // The address 0x1 is only a mark and is never followed. A pointer that began as null could not
    // show that the failing call itself cleared its out argument.
    IDebugManager* debug = reinterpret_cast<IDebugManager*>(0x1);
    EXPECT_EQ(manager->get_DebugManager(&debug), hresult(0x80040201));
    EXPECT_EQ(debug, nullptr);
    expectManagerError("No data path is set.");

    Bstr path(utf8ToUtf16(folder));
    ASSERT_EQ(manager->put_dataPath(path.get()), S_OK);
    ComPtr<IDebugManager> first, second;
    ASSERT_EQ(manager->get_DebugManager(first.put()), S_OK);
    ASSERT_EQ(manager->get_DebugManager(second.put()), S_OK);
    // Both objects are still held here, so the second cannot have been given the freed address of
    // the first, and different pointers do mean different objects.
    EXPECT_NE(first.get(), second.get()); // a new object per call
    EXPECT_FALSE(takeErrorInfo().present);
}

TEST_F(ManagerClient, NullOutArgumentsAreRefused)
{
    EXPECT_EQ(manager->get_dataPath(nullptr), E_POINTER);
    expectManagerError(kNullOutText);
    EXPECT_EQ(manager->get_DebugManager(nullptr), E_POINTER);
    expectManagerError(kNullOutText);
    EXPECT_EQ(manager->get_interfaceInfo(1, nullptr), E_POINTER);
    expectManagerError(kNullOutText);
    // The calls are wrapped so that the loop can make them one at a time and take the error info
    // of each before the next. Made in a row, a member that left none could pass on the info of
    // the one before it.
    const std::function<HRESULT()> calls[] = {
        [&] { return manager->get_versionstring(nullptr); },
        [&] { return manager->get_protocolName(nullptr); },
        [&] { return manager->get_numberOfFieldbusProtocols(nullptr); },
        [&] { return manager->get_fieldbusProtocolName(1, nullptr); },
        [&] { return manager->get_numberOfFieldbusInterfaces(nullptr); },
        [&] { return manager->displaySelectProtocolDialog(nullptr, nullptr); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), E_POINTER) << i;
        expectManagerError(kNullOutText);
    }
}

TEST_F(ManagerClient, VersionTextIsTheStampedVersionAndTheBuildMoment)
{
    Bstr text;
    ASSERT_EQ(manager->get_versionstring(text.out()), S_OK);
    // e.g. "2.4.1.0 Build: Mar 5 2026 / 09:07:31"; a one-digit day has no padding blank.
    const std::regex format(
        std::string(NEXOLINK_EXPECTED_VERSION) +
        R"(( \(Debug\))? Build: [A-Z][a-z]{2} [1-9][0-9]? [0-9]{4} / [0-2][0-9]:[0-5][0-9]:[0-5][0-9])");
    // regex_match needs the whole text to fit, so anything before the version or after the seconds
    // fails. The " (Debug)" mark may stand between the version and the build moment or be absent.
    EXPECT_TRUE(std::regex_match(text.utf8(), format)) << text.utf8();
}

// Takes the manager as an argument rather than from the fixture, so that a test can also read the
// choice through a second client's object.
std::string protocolNameOf(ICommunicationManager& manager)
{
    Bstr name;
    EXPECT_EQ(manager.get_protocolName(name.out()), S_OK);
    return name.utf8();
}

// Until a client chooses, no protocol is chosen: a copy of the component
// loaded afresh shows that whatever earlier tests chose.
TEST_F(ManagerClient, ProtocolNameIsTakenTrimmedAndReadBack)
{
    registerOwnCopy(true);
    // The fixture's manager came from the shared component. It is replaced after the copy is
    // registered, so that the calls below reach the fresh one.
    manager = managerWithDataPath();
    ASSERT_TRUE(manager);
    EXPECT_EQ(protocolNameOf(*manager.get()), "");
    Bstr padded(" \tModbusTCP \r\n");
    ASSERT_EQ(manager->put_protocolName(padded.get()), S_OK);
    EXPECT_FALSE(takeErrorInfo().present);
    EXPECT_EQ(protocolNameOf(*manager.get()), "ModbusTCP");
    Bstr other("CanOpen_PYR");
    ASSERT_EQ(manager->put_protocolName(other.get()), S_OK);
    EXPECT_EQ(protocolNameOf(*manager.get()), "CanOpen_PYR");

    // Another client of the process shares the choice.
    ComPtr<ICommunicationManager> second;
    // Created by the other ProgID and given no data path or protocol of its own. It still reads
    // "CanOpen_PYR", so the choice belongs to the loaded component and not to one manager object.
    ASSERT_EQ(create(kVersionedProgId, second), S_OK);
    EXPECT_EQ(protocolNameOf(*second.get()), "CanOpen_PYR");
}

TEST_F(ManagerClient, UnknownProtocolNamesAreRefusedAndChangeNothing)
{
    // A known protocol is chosen first, so that a refused name which cleared or replaced the
    // choice would show in the read after it.
    Bstr known("ModbusRS485");
    ASSERT_EQ(manager->put_protocolName(known.get()), S_OK);
    const std::string refusal = errorText(0x0702);
    // An empty text here would let the comparisons below pass without any message having been
    // given.
    ASSERT_FALSE(refusal.empty());
    // Names match exactly: two of these differ from a known one only in case, one is just its
    // beginning, one is empty, and one has a letter too many.
    for (const char* name : {"modbusrs485", "ModbusTcp", "Modbus", "", "ModbusRS485x"}) {
        Bstr text(name);
        EXPECT_EQ(manager->put_protocolName(text.get()), hresult(0x80040702)) << name;
        expectManagerError(refusal.c_str());
        EXPECT_EQ(protocolNameOf(*manager.get()), "ModbusRS485") << name;
    }
    EXPECT_EQ(manager->put_protocolName(nullptr), hresult(0x80040702));
    expectManagerError(refusal.c_str());
}

TEST_F(ManagerClient, ListsTheKnownProtocolsInOrder)
{
    LONG count = 0;
    ASSERT_EQ(manager->get_numberOfFieldbusProtocols(&count), S_OK);
    const std::vector<std::string> expected = {"ModbusRS485", "DeviceNetCan", "TarvelinRS485",
                                               "CanOpen_UVO", "CanOpen_PYR",  "ModbusTCP"};
    ASSERT_EQ(count, static_cast<LONG>(expected.size()));
    std::vector<std::string> listed;
    // Protocol numbers start at 1, so the last valid number equals the count, and 0 already lies
    // outside the list.
    for (LONG number = 1; number <= count; ++number) {
        Bstr name;
        ASSERT_EQ(manager->get_fieldbusProtocolName(number, name.out()), S_OK);
        listed.push_back(name.utf8());
    }
    EXPECT_EQ(listed, expected);
    // Outside the list: an empty text, not a failure.
    for (LONG number : {LONG{0}, LONG{-1}, count + 1, static_cast<LONG>(0x7FFFFFFF)}) {
        Bstr name("stale");
        ASSERT_EQ(manager->get_fieldbusProtocolName(number, name.out()), S_OK) << number;
        EXPECT_EQ(name.utf8(), "") << number;
    }
    EXPECT_FALSE(takeErrorInfo().present);
    // Every listed name is one the manager takes.
    for (const std::string& name : listed) {
        Bstr text(name.c_str());
        // The choice outlives this test in the loaded component, so the last listed name stays
        // chosen. Tests that depend on a protocol therefore set their own or load a fresh copy.
        EXPECT_EQ(manager->put_protocolName(text.get()), S_OK) << name;
    }
}

TEST_F(ManagerClient, NoFieldbusInterfaceLivesWithoutAClientMakingOne)
{
    // Starts at -1 so that the expected 0 can only come from the call.
    LONG count = -1;
    ASSERT_EQ(manager->get_numberOfFieldbusInterfaces(&count), S_OK);
    EXPECT_EQ(count, 0);
    // A temporary interface that describes the hardware is not counted.
    Bstr protocol("ModbusTCP");
    ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
    ComPtr<IInterfaceInfo> info;
    ASSERT_EQ(manager->get_interfaceInfo(1, info.put()), S_OK);
    // Counted while info is still held, so the described hardware entry itself must not add to the
    // number either.
    ASSERT_EQ(manager->get_numberOfFieldbusInterfaces(&count), S_OK);
    EXPECT_EQ(count, 0);
}

// Before any protocol is chosen, as in a copy of the component loaded afresh.
TEST_F(ManagerClient, InterfaceInfoNeedsAProtocol)
{
    registerOwnCopy(true);
    manager = managerWithDataPath();
    ASSERT_TRUE(manager);
    ASSERT_EQ(protocolNameOf(*manager.get()), "");
    IInterfaceInfo* const stale = reinterpret_cast<IInterfaceInfo*>(0x1);
    IInterfaceInfo* info = stale;
    EXPECT_EQ(manager->get_interfaceInfo(1, &info), hresult(0x80040701));
    EXPECT_EQ(info, nullptr);
    // An object handed out all the same goes with this test.
    if (info != nullptr && info != stale) ComPtr<IInterfaceInfo>::attach(info).reset();
    expectManagerError(errorText(0x0701).c_str());
}

// The Ethernet adapters are one entry while any IPv4 address exists, as
// loopback always does.
TEST_F(ManagerClient, InterfaceInfoDescribesTheHardwareOfTheCurrentProtocol)
{
    Bstr protocol("ModbusTCP");
    ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
    ComPtr<IInterfaceInfo> first, second;
    ASSERT_EQ(manager->get_interfaceInfo(1, first.put()), S_OK);
    ASSERT_EQ(manager->get_interfaceInfo(1, second.put()), S_OK);
    EXPECT_NE(first.get(), second.get()); // a new object per read
    Bstr name, nameToOpen;
    // The expected id is 0, so the start value differs from it to show that the call wrote one.
    LONG id = -1;
    ASSERT_EQ(first->get_name(name.out()), S_OK);
    ASSERT_EQ(first->get_nameToOpen(nameToOpen.out()), S_OK);
    ASSERT_EQ(first->get_uniqueId(&id), S_OK);
    EXPECT_EQ(name.utf8(), "Ethernet");
    EXPECT_EQ(nameToOpen.utf8(), "Ethernet");
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(takeErrorInfo().present);

    // The adapters make one entry, so 2 is the first number past the end. Unlike a protocol name
    // outside its list, which is empty with S_OK, this is a failure, and the marked pointer must
    // come back null.
    IInterfaceInfo* beyond = reinterpret_cast<IInterfaceInfo*>(0x1);
    EXPECT_EQ(manager->get_interfaceInfo(2, &beyond), E_INVALIDARG);
    EXPECT_EQ(beyond, nullptr);
    expectManagerError(kBadNumberText);
}

// This client runs no Qt application: the dialog cannot be shown, which the
// caller sees as a cancel.
TEST_F(ManagerClient, SelectProtocolDialogWithoutAQtApplicationFails)
{
    // Gives the manager a choice that the failed dialog must leave alone, which the last line of
    // the test checks.
    Bstr known("DeviceNetCan");
    ASSERT_EQ(manager->put_protocolName(known.get()), S_OK);
    for (const char* translations : {"", "/nonexistent/Nexo_Trans.xml"}) {
        Bstr path(translations);
        Bstr stale("stale");
        // The out argument starts as a string that stale owns. If the call leaves it there,
        // freeing it here would free it twice, so only a changed pointer is released below.
        BSTR chosen = stale.get();
        EXPECT_EQ(manager->displaySelectProtocolDialog(path.get(), &chosen), E_FAIL) << translations;
        if (chosen == stale.get()) {
            ADD_FAILURE() << "the out argument was left as it came";
        } else {
            EXPECT_EQ(toUtf8(chosen), "");
            SysFreeString(chosen);
        }
        // The call fails with E_FAIL but leaves no error info, so a caller cannot expect a
        // description for every failing HRESULT.
        EXPECT_FALSE(takeErrorInfo().present);
    }
    EXPECT_EQ(protocolNameOf(*manager.get()), "DeviceNetCan");
}

TEST_F(ManagerClient, InterfaceInfoBelowOneIsOutsideEveryList)
{
    // Zero, a negative number and the smallest LONG, 0x80000000, are refused the same way as a
    // number past the end.
    for (LONG number : {LONG{0}, LONG{-1}, static_cast<LONG>(0x80000000)}) {
        IInterfaceInfo* info = reinterpret_cast<IInterfaceInfo*>(0x1);
        EXPECT_EQ(manager->get_interfaceInfo(number, &info), E_INVALIDARG) << number;
        EXPECT_EQ(info, nullptr);
        expectManagerError(kBadNumberText);
    }
}

// The members that hand out a number or an object refuse a null out
// argument and say so.
struct OutMember {
    const char* name;
    // Gets the manager when it is called, because the table is built before any fixture has
    // created one.
    std::function<HRESULT(ICommunicationManager&)> call;
};

const OutMember kOutMembers[] = {
    {"numberOfInterfaceInfos",
     [](ICommunicationManager& m) {
         Bstr name("ModbusRS485");
         return m.get_numberOfInterfaceInfos(name.get(), nullptr);
     }},
    {"create_emptyFieldbusInterface",
     [](ICommunicationManager& m) { return m.create_emptyFieldbusInterface(nullptr); }},
    {"create_emptyNetworkScanFieldbusInterface",
     [](ICommunicationManager& m) { return m.create_emptyNetworkScanFieldbusInterface(nullptr); }},
    {"NewEnum", [](ICommunicationManager& m) { return m.get__NewEnum(nullptr); }},
};

// Runs one test per row of the table. It sets no data path, since the refusal of a null argument
// must not depend on one.
class OutMemberTest : public ComponentClient, public ::testing::WithParamInterface<OutMember> {
protected:
    void SetUp() override
    {
        ComponentClient::SetUp();
        ASSERT_EQ(create(kProgId, manager), S_OK);
        // A protocol is chosen so that the null argument is the only thing wrong with the calls.
        // Modbus TCP would not do, because its network scan interface is refused with a code of
        // its own.
        Bstr protocol("ModbusRS485");
        ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
    }
    ComPtr<ICommunicationManager> manager;
};

TEST_P(OutMemberTest, RefusesANullOutArgument)
{
    EXPECT_EQ(GetParam().call(*manager.get()), E_POINTER);
    expectManagerError(kNullOutText);
}

INSTANTIATE_TEST_SUITE_P(Members, OutMemberTest, ::testing::ValuesIn(kOutMembers), qoma::test::RowName());

TEST_F(ManagerClient, EnumeratesTheLiveInterfaces)
{
    Bstr protocol("ModbusRS485");
    ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
    ComPtr<IFieldbusInterface> first, second;
    ASSERT_EQ(manager->create_emptyFieldbusInterface(first.put()), S_OK);
    ASSERT_EQ(manager->create_emptyNetworkScanFieldbusInterface(second.put()), S_OK);
    LONG count = 0;
    ASSERT_EQ(manager->get_numberOfFieldbusInterfaces(&count), S_OK);
    EXPECT_EQ(count, 2);
    // The client's reference was the last one, so the count falls to 1. The manager counts and
    // enumerates the interfaces but does not keep them alive.
    first.reset();
    ASSERT_EQ(manager->get_numberOfFieldbusInterfaces(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IUnknown> all;
    ASSERT_EQ(manager->get__NewEnum(all.put()), S_OK);
    auto items = all.as<IEnumVARIANT>();
    ASSERT_TRUE(items);
    Variant item[2];
    ULONG fetched = 0;
    // Two items are asked for while one interface lives. Next then answers S_FALSE, which is no
    // error, and fetched tells how many entries of the array are valid.
    EXPECT_EQ(items->Next(2, item, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    ASSERT_EQ(item[0].vt, VT_DISPATCH);
    // COM promises equal pointers for one object only when both were asked for as IUnknown. The
    // enumerated IDispatch and the held IFieldbusInterface may differ as pointers, so both are
    // converted before comparing.
    EXPECT_EQ(ComPtr<IUnknown>(item[0].pdispVal).as<IUnknown>().get(), second.as<IUnknown>().get());
}

TEST_F(ManagerClient, ModbusTcpHasNoNetworkScanInterface)
{
    Bstr protocol("ModbusTCP");
    ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
    IFieldbusInterface* made = reinterpret_cast<IFieldbusInterface*>(0x1);
    // The protocol is known, yet the code is the one an unknown protocol name gets, 0x80040702. A
    // caller cannot tell the two cases apart by the HRESULT.
    EXPECT_EQ(manager->create_emptyNetworkScanFieldbusInterface(&made), hresult(0x80040702));
    EXPECT_EQ(made, nullptr);
    // Taken into seen before errorText calls the manager again, so that the later call cannot
    // affect what is compared.
    const ErrorInfoSeen seen = takeErrorInfo();
    ASSERT_TRUE(seen.present);
    EXPECT_EQ(seen.description, errorText(0x0702));
}

// A name that is no protocol counts 0 with S_OK; Modbus TCP counts 0 too,
// although interfaceInfo describes its adapter entry.
TEST_F(ManagerClient, CountsTheInterfaceInfosOfAProtocol)
{
    for (const char* name : {"Nonsense", "modbusrs485", "ModbusTCP"}) {
        Bstr protocol(name);
        // Starts at a value no row expects, so that the 0 must have been written by the call.
        LONG count = 7;
        EXPECT_EQ(manager->get_numberOfInterfaceInfos(protocol.get(), &count), S_OK) << name;
        EXPECT_EQ(count, 0) << name;
        EXPECT_FALSE(takeErrorInfo().present) << name;
    }
    Bstr tcp("ModbusTCP");
    ASSERT_EQ(manager->put_protocolName(tcp.get()), S_OK);
    ComPtr<IInterfaceInfo> info;
    EXPECT_EQ(manager->get_interfaceInfo(1, info.put()), S_OK);
}

TEST_F(ManagerClient, ErrorInfoIsOfferedForTheManagerInterfaceOnly)
{
    ComPtr<ISupportErrorInfo> support = manager.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(Nexolink::IID_ICommunicationManager), S_OK);
    // The manager can be called through IDispatch, but error info is promised for its own
    // interface alone, so the answer here is S_FALSE.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(Nexolink::IID_IDebugManager), S_FALSE);
}

// As a script calls it: names looked up, arguments in variants.
class ScriptClient : public ManagerClient {
protected:
    void SetUp() override
    {
        ManagerClient::SetUp();
        // The same object as manager, seen through IDispatch. What a test sets by name can
        // therefore be checked through the interface, and the other way round.
        script = manager.as<IDispatch>();
        ASSERT_TRUE(script);
    }
    HRESULT call(IDispatch* object, std::u16string_view name, WORD flags, std::span<Variant> arguments, Variant& result)
    {
        return invokeByName(object, name, flags, arguments, &result);
    }
    ComPtr<IDispatch> script;
};

TEST_F(ScriptClient, FindsMembersByNameInAnyCase)
{
    for (const char16_t* name : {u"dataPath", u"DATAPATH", u"errorTextFor", u"get_DebugManager"}) {
        // GetIDsOfNames takes pointers to writable text, although the name is only looked up. The
        // cast just fits that signature.
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(script->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << toUtf8(std::u16string_view(name));
        EXPECT_NE(id, DISPID_UNKNOWN);
    }
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"connect")};
    // Starts at 0 because DISPID_UNKNOWN is -1, so the check below shows that the failed lookup
    // wrote the id.
    DISPID id = 0;
    EXPECT_EQ(script->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(ScriptClient, SetsAndReadsPropertiesAndCallsMethods)
{
    // The path goes through the same handling as a call on the interface, so it is read back with
    // a slash added.
    Variant path[] = {Variant(utf8ToUtf16(folder + "/script").c_str())};
    Variant none;
    ASSERT_EQ(call(script.get(), u"dataPath", DISPATCH_PROPERTYPUT, path, none), S_OK);
    Variant read;
    ASSERT_EQ(call(script.get(), u"dataPath", DISPATCH_PROPERTYGET, {}, read), S_OK);
    ASSERT_EQ(read.vt, VT_BSTR);
    EXPECT_EQ(toUtf8(read.bstrVal), folder + "/script/");

    Variant number[] = {Variant(static_cast<LONG>(0x80040201))};
    Variant text;
    ASSERT_EQ(call(script.get(), u"errorTextFor", DISPATCH_PROPERTYGET, number, text), S_OK);
    EXPECT_EQ(toUtf8(text.bstrVal), "No data path is set.");

    // A method whose result is an object, called on in turn by name.
    Variant debug;
    // Called as a method under its full name with the prefix, unlike the properties above, which
    // are named without one. The result arrives as VT_DISPATCH, ready for the next call by name.
    ASSERT_EQ(call(script.get(), u"get_DebugManager", DISPATCH_METHOD, {}, debug), S_OK);
    ASSERT_EQ(debug.vt, VT_DISPATCH);
    ASSERT_NE(debug.pdispVal, nullptr);
    Variant line[] = {Variant(SHORT{4}), Variant("Script"), Variant("called by name")};
    EXPECT_EQ(call(debug.pdispVal, u"write", DISPATCH_METHOD, line, none), S_OK);
}

TEST_F(ScriptClient, ReadsVersionAndProtocolsByName)
{
    Variant version;
    ASSERT_EQ(call(script.get(), u"versionstring", DISPATCH_PROPERTYGET, {}, version), S_OK);
    ASSERT_EQ(version.vt, VT_BSTR);
    const std::string text = toUtf8(version.bstrVal);
    // rfind with start 0 can match only at the very beginning, so this tests that the text starts
    // with the version.
    EXPECT_EQ(text.rfind(NEXOLINK_EXPECTED_VERSION, 0), 0u) << text;
    EXPECT_NE(text.find(" Build: "), std::string::npos) << text;

    Variant count;
    ASSERT_EQ(call(script.get(), u"numberOfFieldbusProtocols", DISPATCH_PROPERTYGET, {}, count), S_OK);
    ASSERT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 6);
    Variant last[] = {Variant(LONG{6})};
    Variant name;
    ASSERT_EQ(call(script.get(), u"fieldbusProtocolName", DISPATCH_PROPERTYGET, last, name), S_OK);
    EXPECT_EQ(toUtf8(name.bstrVal), "ModbusTCP");

    Variant none;
    // Blanks around the name are removed on this way too, so the value read back is "CanOpen_UVO".
    Variant chosen[] = {Variant(" CanOpen_UVO ")};
    ASSERT_EQ(call(script.get(), u"protocolName", DISPATCH_PROPERTYPUT, chosen, none), S_OK);
    Variant read;
    ASSERT_EQ(call(script.get(), u"protocolName", DISPATCH_PROPERTYGET, {}, read), S_OK);
    EXPECT_EQ(toUtf8(read.bstrVal), "CanOpen_UVO");
}

TEST_F(ScriptClient, FailuresReachTheScriptWithTheirErrorInfo)
{
    Variant none;
    // An empty text clears the data path the fixture set, as a null one does on the interface, so
    // that the debug manager is refused.
    Variant path[] = {Variant("")};
    ASSERT_EQ(call(script.get(), u"dataPath", DISPATCH_PROPERTYPUT, path, none), S_OK);
    Variant debug;
    // The manager's own code comes back from the call by name, not a general dispatch error, and
    // the result variant stays empty.
    EXPECT_EQ(call(script.get(), u"get_DebugManager", DISPATCH_METHOD, {}, debug), hresult(0x80040201));
    EXPECT_EQ(debug.vt, VT_EMPTY);
    expectManagerError("No data path is set.");

    Variant protocol[] = {Variant("ModbusTcp")};
    EXPECT_EQ(call(script.get(), u"protocolName", DISPATCH_PROPERTYPUT, protocol, none), hresult(0x80040702));
    // Taken before errorText is asked for the expected wording, since that is another call on the
    // manager.
    const ErrorInfoSeen refused = takeErrorInfo();
    ASSERT_TRUE(refused.present);
    EXPECT_EQ(refused.description, errorText(0x0702));

    Variant badNumber[] = {Variant(LONG{0})};
    Variant info;
    EXPECT_EQ(call(script.get(), u"interfaceInfo", DISPATCH_PROPERTYGET, badNumber, info), E_INVALIDARG);
    expectManagerError(kBadNumberText);
}

} // namespace
} // namespace qoma::testing
