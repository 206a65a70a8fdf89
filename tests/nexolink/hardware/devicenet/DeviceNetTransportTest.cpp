// The DeviceNet master transport through the stand-in master library
// (libDNC.so) and VCI (libvcinpl.so) to the simulated drive: the calls and
// records it hands the library, the answers it builds, the library's
// failures and events, and the master's life.
#include "DeviceNetSimulation.h"
#include "nexolink/hardware/LibrarySearch.h"
#include "environment/ComponentFolders.h"
#include "fixtures/TempFolder.h"
#include "hardware/devicenet/DeviceNetEventQueue.h"
#include "hardware/devicenet/DeviceNetKeys.h"
#include "hardware/GenericParameters.h"
#include "nexolink/protocols/devicenet/DeviceNetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Nexolink;
using corvane::WString;
namespace Keys = Nexolink::DeviceNetKeys;

namespace {

constexpr int32_t kGetAttributeSingle = 0x0E;
constexpr int32_t kSetAttributeSingle = 0x10;

// Addresses instance 1 of the drive at MAC 63, the same number as kDriveMac. The class is 100
// above the first number given to drive.define and the attribute is the second: the object defined
// as (22, 6) is reached with class 122, attribute 6.
GenericParameters explicitRequest(int32_t service, int32_t classId, int32_t attribute, std::vector<uint8_t> data = {})
{
    GenericParameters request;
    request.setInt(Keys::kOperation, Keys::kOperationExplicit);
    request.setInt(Keys::kMacId, 63);
    request.setInt(Keys::kService, service);
    request.setInt(Keys::kClass, classId);
    request.setInt(Keys::kInstance, 1);
    request.setInt(Keys::kAttribute, attribute);
    request.setData(std::move(data));
    return request;
}

int32_t generalError(const GenericParameters& answer)
{
    // No test expects this start value, so a 0 that a test accepts cannot stem from the
    // initialisation.
    int32_t value = 12345;
    answer.getInt(Keys::kGeneralError, value);
    return value;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class DeviceNetTransport : public devicenettest::DeviceNetSimulation {
protected:
    void SetUp() override
    {
        DeviceNetSimulation::SetUp();
        // The second number is the size in bytes: 0x1234 in two bytes is read back as 34 12, while
        // (22, 6) takes a four-byte write. Tests may define an object again to change its value.
        drive.define(3, 1, {0x1234, 2, qoma::sim::Access::ReadWrite});
        drive.define(22, 6, {0, 4, qoma::sim::Access::ReadWrite});
    }
};

TEST_F(DeviceNetTransport, ListsAdaptersByManufacturerAndHardwareId)
{
    // The numbers 7 and 42 tell the sources apart: the second device is entered as 7 with hardware
    // id HW000042, and its unique id has to be 42, from the hardware id's digits.
    vcinpl.get<QomaSimVcinplSetDevicesFn>("qomasim_vcinpl_set_devices")("1=HW000001=QOMA Sim,7=HW000042=Maker");
    HardwareInterfaceDeviceNetDll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    ASSERT_EQ(prototype.getAvailableInterfaces(list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getName().toUtf8(), "QOMA Sim:HW000001");
    EXPECT_EQ(list[0]->getUniqueId(), 1);
    EXPECT_EQ(list[1]->getName().toUtf8(), "Maker:HW000042");
    EXPECT_EQ(list[1]->getNameToOpen().toUtf8(), "Maker:HW000042");
    EXPECT_EQ(list[1]->getUniqueId(), 42);
    // Copies share one lock.
    EXPECT_EQ(&list[0]->getMutex(), &prototype.getMutex());

    // Fails the next enumeration once. The listing must hand up the library's own code, not a
    // general failure, and add nothing to the list.
    vcinpl.get<QomaSimVcinplFailFn>("qomasim_vcinpl_fail")("vciEnumDeviceOpen", VCI_E_ACCESSDENIED, 1);
    std::vector<std::shared_ptr<HardwareInterface>> none;
    EXPECT_EQ(prototype.getAvailableInterfaces(none), VCI_E_ACCESSDENIED);
    EXPECT_TRUE(none.empty());
}

TEST_F(DeviceNetTransport, OpensExchangesAndClosesWithTheLibrarysCallsAndRecords)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    EXPECT_NE(transport->getConnection(), 0);
    EXPECT_TRUE(masterRunning());
    // The order matters: the callback is registered before the master is initialised and started,
    // so that no event is missed, and opening the connection already uses up one response, number
    // 256. Reading the log clears it, so each later comparison covers only the calls made since.
    EXPECT_EQ(dncCalls(),
              "DNC_RegisterEventCallback(callback)\n"
              "DNC_Init(0,125,3,1,0)\n"
              "DNC_Start()\n"
              "DNC_OpenExplCnxn(63,3,0)\n"
              "DNC_GetResponse(256)\n");

    GenericParameters answer;
    ASSERT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), answer), 1);
    EXPECT_EQ(answer.getData(), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(generalError(answer), 0);

    GenericParameters written;
    // Data travels with the low byte first, so 04 03 02 01 arrives in the drive as 0x01020304.
    ASSERT_EQ(transport->sendMessage(explicitRequest(kSetAttributeSingle, 122, 6, {0x04, 0x03, 0x02, 0x01}), written),
              1);
    EXPECT_EQ(drive.value(22, 6), 0x01020304u);
    // The library picks the connection number, so it is spliced into the expected text. It must be
    // taken before the close, which sets it to 0.
    const int32_t connection = transport->getConnection();
    // Response numbers go on from the 256 used while opening, one for each request: 257 for the
    // read, 258 for the write. The last argument of a request is its data length, 0 for the read
    // and 4 for the write.
    EXPECT_EQ(dncCalls(), "DNC_SendExplRequest(" + std::to_string(connection) + ",63,0x0E,103,1,1,0xFFFF,0)\n" +
                              "DNC_GetResponse(257)\n" + "DNC_SendExplRequest(" + std::to_string(connection) +
                              ",63,0x10,122,1,6,0xFFFF,4)\n" + "DNC_GetResponse(258)\n");

    EXPECT_EQ(transport->closeInterface(), 0);
    EXPECT_EQ(transport->getConnection(), 0);
    EXPECT_FALSE(masterRunning());
    EXPECT_EQ(dncCalls(), "DNC_CloseExplCnxn(" + std::to_string(connection) + ",1000)\nDNC_Stop()\n");
    // Opened again from the start.
    EXPECT_EQ(transport->openInterface(), 1);
    GenericParameters again;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), again), 1);
}

TEST_F(DeviceNetTransport, GeneralStatusOfTheDriveIsTheAnswersGeneralError)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    GenericParameters answer;
    // Class 177 stands for object group 77, which the fixture does not define. The exchange itself
    // worked, so the drive's status goes into the answer while the transport's last error stays 0.
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 177, 1), answer), 0);
    EXPECT_EQ(generalError(answer), 0x16);
    EXPECT_TRUE(answer.getData().empty());
    EXPECT_EQ(transport->getLastErrorCode(), 0);
}

TEST_F(DeviceNetTransport, FailingLibraryCallsEndTheExchange)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    // Drops the calls made while opening, which include a DNC_GetResponse that would defeat the
    // check below.
    dncCalls();

    // A refused send puts the library's code, 5, into the answer's general error. A failed fetch
    // of the response differs: the general error becomes -1, for no response, and the code, 6, is
    // found in getLastErrorCode.
    failDnc("DNC_SendExplRequest", 5);
    GenericParameters refused;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), refused), 0);
    EXPECT_EQ(generalError(refused), 5);
    EXPECT_FALSE(contains(dncCalls(), "DNC_GetResponse")) << "no wait after a refused request";

    failDnc("DNC_GetResponse", 6);
    GenericParameters unread;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), unread), 0);
    EXPECT_EQ(generalError(unread), -1);
    EXPECT_EQ(transport->getLastErrorCode(), 6);
    EXPECT_TRUE(unread.getData().empty());
    // The exchange hands the library's code up with its status.
    failDnc("DNC_GetResponse", 6);
    // The failure is armed again because each one lasts for a single call and the exchange before
    // used it up.
    const TransportResult result = transport->exchange(explicitRequest(kGetAttributeSingle, 103, 1), unread);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.code, 6);

    // The next exchange works again, and clears the last error.
    GenericParameters answer;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), answer), 1);
    EXPECT_EQ(transport->getLastErrorCode(), 0);
}

TEST_F(DeviceNetTransport, ConnectionAttemptsAreAtLeastOneAndBounded)
{
    // Pairs of the configured number and the attempts expected: 0 is raised to 1, 2 is kept, and
    // 1000000 is cut to kMaxConnectAttempts, so a wild setting cannot keep the opening busy for
    // long.
    struct Case {
        int32_t setting;
        std::size_t attempts;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {1000000, HardwareInterfaceDeviceNetDll::kMaxConnectAttempts}};
    for (const auto& c : cases) {
        auto transport = listedTransport();
        ASSERT_NE(transport, nullptr);
        // Replaces the two attempts that listedTransport configured with the number under test.
        GenericParameters settings;
        settings.setInt(Keys::kStartTimeout, 5);
        settings.setInt(Keys::kConnectAttempts, c.setting);
        settings.setInt(Keys::kMacId, kDriveMac);
        transport->setParameters(settings);
        // A count of -1 keeps the failure in force for every attempt of this case, where the
        // default of 1 would let the second attempt succeed. The call with 0 at the end of the
        // loop takes it back before the next case.
        failDnc("DNC_OpenExplCnxn", 3, -1);
        dncCalls();
        EXPECT_EQ(transport->openInterface(), 0) << c.setting;
        const std::string calls = dncCalls();
        std::size_t attempts = 0;
        // Counts the connection calls in the log; starting again one character after each hit
        // finds the next one.
        for (auto at = calls.find("DNC_OpenExplCnxn"); at != std::string::npos;
             at = calls.find("DNC_OpenExplCnxn", at + 1))
            ++attempts;
        EXPECT_EQ(attempts, c.attempts) << c.setting;
        transport->closeInterface();
        failDnc("DNC_OpenExplCnxn", 0, 0);
    }
}

TEST_F(DeviceNetTransport, OpeningFailsWithoutAdapterOrStartedMaster)
{
    auto transport = listedTransport();
    ASSERT_NE(transport, nullptr);
    // The adapter is gone by the time it is opened.
    vcinpl.get<QomaSimVcinplSetDevicesFn>("qomasim_vcinpl_set_devices")("");
    EXPECT_EQ(transport->openInterface(), 0);
    EXPECT_FALSE(contains(dncCalls(), "DNC_Init"));

    // The reset brings the adapter back, so this second opening gets as far as DNC_Init. When that
    // is refused, DNC_Start is skipped but the connection is still tried, and its failure makes
    // the opening give 0.
    vcinpl.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset")();
    failDnc("DNC_Init", 4);
    EXPECT_EQ(transport->openInterface(), 0);
    const std::string calls = dncCalls();
    EXPECT_FALSE(contains(calls, "DNC_Start")) << calls;
    EXPECT_TRUE(contains(calls, "DNC_OpenExplCnxn")) << "the connection attempt decides: " << calls;
}

TEST_F(DeviceNetTransport, RequestsLargerThanTheRecordAreRefusedAndLongResponsesClamped)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    dncCalls();
    GenericParameters tooLong;
    // 513 bytes are one more than the record holds. The transport refuses them itself: there is an
    // error text, the general error is -1, and the empty log shows that the library was not
    // called.
    EXPECT_EQ(
        transport->sendMessage(explicitRequest(kSetAttributeSingle, 122, 6, std::vector<uint8_t>(513, 1)), tooLong), 0);
    EXPECT_EQ(generalError(tooLong), -1);
    EXPECT_FALSE(transport->getLastErrorString().empty());
    EXPECT_EQ(dncCalls(), "");

    // 512 bytes fit the record; the drive refuses so much data for one object.
    GenericParameters full;
    // This request is at the limit and does go out. The refusal now comes from the drive, whose
    // status 0x15 replaces the -1 of the case before.
    EXPECT_EQ(transport->sendMessage(explicitRequest(kSetAttributeSingle, 122, 6, std::vector<uint8_t>(512, 1)), full),
              0);
    EXPECT_EQ(generalError(full), 0x15);
    EXPECT_TRUE(contains(dncCalls(), ",0xFFFF,512)"));

    // A library whose length field says more than its 512 data bytes: the
    // answer holds the record's bytes and no more.
    const struct {
        // The cases lie around the limit: 511 and 512 are taken as they are, and 513 is cut to
        // 512, so the copy does not run past the record's data.
        int32_t lengthField;
        std::size_t answerBytes;
    } lengths[] = {{511, 511}, {512, 512}, {513, 512}};
    for (const auto& l : lengths) {
        dnc.get<QomaSimDncResponseLengthFn>("qomasim_dnc_response_length")(l.lengthField);
        GenericParameters answer;
        EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), answer), 1) << l.lengthField;
        // ASSERT, since the two lines below index into the data and would read past the end of an
        // empty answer.
        ASSERT_EQ(answer.getData().size(), l.answerBytes) << l.lengthField;
        EXPECT_EQ(answer.getData()[0], 0x34);
        EXPECT_EQ(answer.getData()[1], 0x12);
    }
}

TEST_F(DeviceNetTransport, ErrorTextsAndUnknownOperations)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    // Keeps two results apart: nullopt when the transport refuses the request, and an empty string
    // when it succeeds without a text, as for code 0x77.
    const auto text = [&](int32_t code) -> std::optional<std::string> {
        GenericParameters request;
        request.setInt(Keys::kOperation, Keys::kOperationErrorText);
        request.setInt(Keys::kGeneralError, code);
        GenericParameters answer;
        if (transport->sendMessage(request, answer) != 1) return std::nullopt;
        return std::string(answer.getData().begin(), answer.getData().end());
    };
    EXPECT_EQ(text(0x16), "Object does not exist");
    EXPECT_EQ(text(-1), "No response from the device");
    EXPECT_EQ(text(0x77), "");
    // 254 characters come back whole. The 300 set further down leave no room for a terminator in
    // the buffer, and the request has to fail rather than return a cut text.
    dnc.get<QomaSimDncDescriptionFn>("qomasim_dnc_description")(0x78, std::string(254, 'x').c_str());
    EXPECT_EQ(text(0x78), std::string(254, 'x'));
    // A text that fills the whole buffer has no end: refused.
    dnc.get<QomaSimDncDescriptionFn>("qomasim_dnc_description")(0x79, std::string(300, 'y').c_str());
    EXPECT_EQ(text(0x79), std::nullopt);

    GenericParameters unknown;
    unknown.setInt(Keys::kOperation, 2);
    GenericParameters answer;
    EXPECT_EQ(transport->sendMessage(unknown, answer), 0);
}

TEST_F(DeviceNetTransport, NoAnswerFromTheDrive)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    // Changes one field of the current faults, so the others keep their values.
    auto faults = drive.faults();
    faults.noAnswer = true;
    drive.setFaults(faults);
    // The master gives up first and reports it with an event of its own.
    dnc.get<QomaSimDncResponseTimeoutFn>("qomasim_dnc_response_timeout")(100);
    GenericParameters answer;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), answer), 0);
    EXPECT_EQ(generalError(answer), -1);
    EXPECT_EQ(transport->getLastEvent().code, DNC_EVENT_NO_RESPONSE);

    // The transport gives up first: nothing is taken from the queue.
    dnc.get<QomaSimDncResponseTimeoutFn>("qomasim_dnc_response_timeout")(60000);
    transport->setResponseTimeout(std::chrono::milliseconds(50));
    GenericParameters unanswered;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), unanswered), 0);
    EXPECT_EQ(generalError(unanswered), -1);
    EXPECT_EQ(transport->getLastEvent().code, DNC_EVENT_NO_RESPONSE);
}

TEST_F(DeviceNetTransport, AnErrorEventEndsTheWaitAndItsLateResponseIsNotTheNextAnswer)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    // Placed just before the next response, the event reaches the waiting exchange first and ends
    // it. The genuine response to that request then arrives with nobody waiting and stays in the
    // queue.
    raiseEvent(DNC_EVENT_BUS_ERROR, 0, 7, true);
    GenericParameters failed;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), failed), 0);
    EXPECT_EQ(generalError(failed), -1);
    EXPECT_EQ(transport->getLastEvent().code, DNC_EVENT_BUS_ERROR);
    EXPECT_EQ(transport->getLastEvent().param2, 7);

    // The response event that followed the error, and a foreign event, are
    // queued before the next request goes out.
    raiseEvent(99, 0, 0);
    // The two entries are the late response and event 99. The next exchange must pass over both to
    // reach its own answer.
    EXPECT_EQ(DeviceNetEventQueue::instance().size(), 2u);
    // The new value makes a mix-up visible: the late response carries 34 12, and only a fresh one
    // can carry 21 43.
    drive.define(3, 1, {0x4321, 2, qoma::sim::Access::ReadWrite});
    GenericParameters answer;
    EXPECT_EQ(transport->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), answer), 1);
    EXPECT_EQ(answer.getData(), (std::vector<uint8_t>{0x21, 0x43}));
}

// The close gives 0 whether the library stops the master or not.
TEST_F(DeviceNetTransport, ACloseTheLibraryRefusesLeavesTheStopToTheNextOne)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    // The stop fails once. The connection is given up all the same, but the transport has to
    // remember that the master still runs, or the second close would not call DNC_Stop again.
    failDnc("DNC_Stop", 7);
    EXPECT_EQ(transport->closeInterface(), 0);
    EXPECT_EQ(transport->getConnection(), 0);
    EXPECT_TRUE(masterRunning());
    EXPECT_EQ(transport->closeInterface(), 0);
    EXPECT_FALSE(masterRunning());
}

TEST_F(DeviceNetTransport, TheMasterIsStoppedWhenItsLastUserGoes)
{
    auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    // The fixture holds a reference of its own, which would otherwise keep the transport alive
    // past the reset below.
    opened.reset();
    // The copy is never opened itself, yet it can exchange: it shares the running master and its
    // connection with the original. Only when the last of them goes may the master stop.
    auto copy = std::make_shared<HardwareInterfaceDeviceNetDll>(*transport);
    transport.reset();
    EXPECT_TRUE(masterRunning()) << "a copy still uses the library";
    GenericParameters answer;
    EXPECT_EQ(copy->sendMessage(explicitRequest(kGetAttributeSingle, 103, 1), answer), 1);
    copy.reset();
    EXPECT_FALSE(masterRunning());
}

TEST_F(DeviceNetTransport, ExchangesOfSeveralThreadsFollowOneAnother)
{
    const auto transport = openTransport();
    ASSERT_NE(transport, nullptr);
    constexpr int kThreads = 4;
    constexpr int kReads = 10;
    std::vector<std::shared_ptr<HardwareInterfaceDeviceNetDll>> copies;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread reads an object with a value of its own, so an answer delivered to the wrong
        // thread is noticed: thread 2 reads 0x0102 and expects the bytes 02 01.
        drive.define(30, static_cast<uint16_t>(t), {static_cast<uint32_t>(0x100 + t), 2, qoma::sim::Access::ReadWrite});
        copies.push_back(std::make_shared<HardwareInterfaceDeviceNetDll>(*transport));
    }
    // Each thread counts in its own element and the vector is not resized while they run, so no
    // lock is needed; the totals are read after the joins.
    std::vector<int> good(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, as the loop goes on changing t while the threads
        // run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kReads; ++i) {
                GenericParameters answer;
                if (copies[t]->sendMessage(explicitRequest(kGetAttributeSingle, 130, t), answer) == 1 &&
                    answer.getData() == std::vector<uint8_t>{static_cast<uint8_t>(t), 0x01})
                    ++good[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, std::vector<int>(kThreads, kReads));
}

// A library missing from the component's folder is left to the system's
// default search: the construction fails when that does not find it either.
TEST(DeviceNetLibraries, AMissingLibraryFailsTheConstruction)
{
    const auto program = std::filesystem::path(QOMA_PROGRAM_DIR);
    // In each case one library is the real one and only the other is absent, so a failure can be
    // put down to the missing one.
    struct Case {
        const char* present;
        const char* missing;
    } cases[] = {{"libvcinpl.so", "libDNC.so"}, {"libDNC.so", "libvcinpl.so"}};
    for (const auto& c : cases) {
        qoma::testing::TempFolder folder{"qoma-devicenet-libs"};
        std::filesystem::create_symlink(program / c.present, folder.path() / c.present);
        setModuleDirectoryOverride(WString(folder.path().string() + "/"));
        // The result depends on the machine: where the library is also installed in a place the
        // loader searches by default, the construction has to succeed instead.
        if (transporttest::defaultSearchFinds(c.missing))
            EXPECT_NO_THROW(HardwareInterfaceDeviceNetDll()) << c.missing << " found by the default search";
        else
            EXPECT_THROW(HardwareInterfaceDeviceNetDll(), std::exception) << c.missing << " missing";
    }
    // A library of another name in its place in the component's folder is
    // taken first, although the default search would find the real one.
    for (const auto& c : cases) {
        qoma::testing::TempFolder folder{"qoma-devicenet-libs"};
        std::filesystem::create_symlink(program / c.present, folder.path() / c.present);
        // The link leads to a loadable library that lacks the expected entry points. The load
        // itself therefore succeeds and the construction has to fail at looking up the functions.
        std::filesystem::create_symlink(program / "libCanApi2.so", folder.path() / c.missing);
        setModuleDirectoryOverride(WString(folder.path().string() + "/"));
        EXPECT_THROW(HardwareInterfaceDeviceNetDll(), std::exception) << c.missing << " without its entry points";
    }
    // The override holds for the whole process, so it is set back to the program folder; later
    // tests would otherwise look for their libraries in the last case's folder. The construction
    // below shows that both load again.
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    EXPECT_NO_THROW(HardwareInterfaceDeviceNetDll());
}

} // namespace
