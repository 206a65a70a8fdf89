/*
 * Lets tests drive the object model with neither devices nor windows. TestInterface hands its
 * FakeProtocol to the FieldbusInterface base and keeps a typed pointer to the same object, through
 * which a test sets answers and reads counters. Dialog requests pass from the manager to
 * ScriptedDialogs, whose dialogs read the fixture's DialogScript by reference and record there
 * what they were asked. ModelTest owns that script and a temporary data folder and connects both
 * to the process-wide manager, so TearDown has to disconnect them before they are destroyed.
 */
#pragma once
// Doubles for the object model's own logic: a protocol whose answers the
// test scripts, hardware interfaces that only carry an id and a name, a
// dialog factory whose dialogs answer as scripted, an interface kind made of
// them, and a fixture that gives each test its own settings folder.

#include "fixtures/TempFolder.h"
#include "hardware/HardwareInterface.h"
#include "model/CommunicationManager.h"
#include "model/DialogSeam.h"
#include "model/FieldbusDevice.h"
#include "model/FieldbusInterface.h"
#include "protocols/FieldbusProtocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace modeltest {

using corvane::WString;
using namespace Nexolink;

// A bounded wait on a condition another thread makes true.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    // The steady clock is not moved by changes of the system time. The condition is tested before
    // the clock, so one that already holds succeeds even with a timeout of zero.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// Reads and writes answer from a table of objects; a switch makes every
// access fail. Safe from several threads.
class FakeProtocol : public FieldbusProtocol {
public:
    explicit FakeProtocol(int32_t networkScan = 0, const char* defaultBaudrate = "19200")
        : FieldbusProtocol(WString(defaultBaudrate), {WString("9600"), WString("19200"), WString("AUTO")}, 1, 10, 1, 31,
                           1, networkScan)
    {}
    // Counts protocol calls that overlap another one; `hold` runs inside a
    // call (with the call's name) so a test can let another thread try to enter.
    struct Entry {
        // The count goes up before `hold` runs. While one thread is held inside, a second one
        // entering raises `inside` to 2 and adds one to `overlaps`; calls that the model
        // serialises leave it at 0.
        Entry(FakeProtocol& p, const char* what) : p_(p)
        {
            if (++p_.inside > 1) ++p_.overlaps;
            ++p_.entries;
            if (p_.hold) p_.hold(what);
        }
        ~Entry() { --p_.inside; }
        FakeProtocol& p_;
    };
    std::atomic<int> inside{0}, overlaps{0}, entries{0};
    std::function<void(const char*)> hold;

    int32_t readParameter(int32_t address, int32_t, int32_t index, int32_t subindex, int32_t& value) override
    {
        // Taken before the lock on purpose: behind the mutex, calls would queue up here and no
        // overlap could be seen. Being declared first, it is also destroyed last, after the lock
        // is released.
        Entry entry(*this, "read");
        std::lock_guard<std::mutex> lock(mutex);
        ++reads;
        // Object 1/1 is counted apart as well, so a test can tell these reads from all others.
        if (index == 1 && subindex == 1) ++guardReads;
        // `failing` stops every address, `silent` just the listed ones. The attempt has been
        // counted by now, and the caller's value stays as it was.
        if (failing || silent.count(address)) {
            setLastError(0xFFFF, WString("no answer"));
            return 0;
        }
        // The key has no address in it, so all addresses share one table: a value written at
        // address 3 is also read at address 4. An object never set is created here and reads as 0,
        // with success.
        value = objects[{index, subindex}];
        setLastError(0, WString());
        return 1;
    }
    int32_t writeParameter(int32_t address, int32_t, int32_t index, int32_t subindex, int32_t value) override
    {
        Entry entry(*this, "write");
        std::lock_guard<std::mutex> lock(mutex);
        ++writes;
        if (failing || silent.count(address)) {
            setLastError(0xFFFF, WString("no answer"));
            return 0;
        }
        objects[{index, subindex}] = value;
        // Holds the last write that succeeded, whereas `writes` counts refused attempts too.
        lastWrite = {address, index, subindex, value};
        setLastError(0, WString());
        return 1;
    }
    int32_t readIdentification(int32_t address, WString& vendor, WString& product, WString&, WString&,
                               WString& serial) override
    {
        // No Entry is made here, so identification calls show up in neither `entries` nor
        // `overlaps`. A refusal returns 0 without setting a last error.
        std::lock_guard<std::mutex> lock(mutex);
        if (failing || silent.count(address)) return 0;
        vendor = WString("TARVELIN");
        product = productCode;
        serial = WString("42");
        return 1;
    }
    int32_t initUpload(int32_t) override
    {
        Entry entry(*this, "initUpload");
        return uploadStarts ? 1 : 0;
    }
    int32_t getUpload(int32_t, int32_t, int32_t packet, WString& data, int32_t& finished) override
    {
        Entry entry(*this, "getUpload");
        // Runs inside the call and before the data grows, so a test can hold the upload at a
        // chosen packet.
        if (uploadGate) uploadGate(packet);
        data += WString("AB");
        // With the default of 3, asking for packets 1, 2 and 3 with the same text gives "ABABAB"
        // and the flags 0, 0, 1. The end is told by this flag; the return value is 0 each time.
        finished = packet >= uploadPackets ? 1 : 0;
        return 0;
    }
    int32_t finishUpload(int32_t, int32_t) override { return 1; }
    int32_t getMaxDataLength() override { return 0; }
    int32_t openInterface(int32_t) override
    {
        ++opens;
        return openResult;
    }
    int32_t closeInterface() override
    {
        ++closes;
        return 1;
    }
    int32_t detectBaudrate(int32_t) override
    {
        ++detections;
        return detectedIndex;
    }

    // Takes the lock so that the switch can be thrown while another thread is reading or writing.
    void setFailing(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        failing = on;
    }
    void silence(int32_t address)
    {
        std::lock_guard<std::mutex> lock(mutex);
        silent.insert(address);
    }
    // Looking up an object never written adds it to the table with the value 0.
    int32_t object(int32_t index, int32_t subindex)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return objects[{index, subindex}];
    }
    void setObject(int32_t index, int32_t subindex, int32_t value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        objects[{index, subindex}] = value;
    }

    struct Write {
        int32_t address = 0, index = 0, subindex = 0, value = 0;
    };
    // Guards the table, the silent addresses, `failing` and `lastWrite`. The counters are atomic
    // and can be read without it. The plain switches and the callbacks have no guard, so set them
    // before another thread uses the protocol.
    std::mutex mutex;
    std::map<std::pair<int32_t, int32_t>, int32_t> objects;
    std::set<int32_t> silent;
    bool failing = false;
    Write lastWrite;
    WString productCode = WString("AB 12 CDEF");
    std::atomic<int> reads{0}, guardReads{0}, writes{0}, opens{0}, closes{0}, detections{0};
    int32_t openResult = 1;
    int32_t detectedIndex = 1;
    bool uploadStarts = true;
    int32_t uploadPackets = 3;
    std::function<void(int32_t)> uploadGate;
};

class FakeHardware : public HardwareInterface {
public:
    FakeHardware(int32_t id, const char* label)
    {
        uniqueId = id;
        name = WString(label);
    }
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }
    GenericParameters lastParameters() const { return settings; }

protected:
    // Reports an answer but leaves the answer's parameters untouched.
    TransportResult transfer(const GenericParameters&, GenericParameters&) override
    {
        return TransportResult::answered();
    }
};

// Dialogs answer from one queue (kOk when it is empty); an OK may change
// the interface's fields through the dialog seam as a user would.
struct DialogScript {
    // One entry is used up by each dialog really shown, so a test must queue answers in the order
    // in which the dialogs will appear.
    std::deque<int> answers;
    std::function<void(ConnectionDialogData&)> edit;
    int shown = 0;
    int selectAnswer = ConnectionDialog::kOk;
    WString selectedProtocol = WString("ModbusTCP");
    std::vector<WString> offeredProtocols;
    WString protocolShownFirst; // what the dialog was asked to start on
};

class ScriptedDialog : public ConnectionDialog {
public:
    ScriptedDialog(ConnectionDialogTarget& target, DialogScript& script) : target_(target), script_(script) {}
    int displayDialog(int forceShow, int) override
    {
        // A suppressed dialog counts as OK but leaves no trace: `shown` stays, no answer is taken
        // from the queue and `edit` does not run. A forceShow of 1 overrides the suppression.
        if (forceShow != 1 && dontShow_) return kOk;
        ++script_.shown;
        int answer = kOk;
        if (!script_.answers.empty()) {
            answer = script_.answers.front();
            script_.answers.pop_front();
        }
        if (answer == kOk && script_.edit) {
            // `edit` works on a copy, which reaches the interface only through the apply call. On
            // any answer but kOk the interface is left alone.
            auto data = target_.connectionDialogData();
            script_.edit(data);
            target_.applyConnectionDialogData(data);
        }
        return answer;
    }
    void setDontShowDialog(int flag) override { dontShow_ = flag; }
    void setDisplayedFirstTime(int) override {}

private:
    // Both are references, so the interface and the script must outlive the dialog.
    ConnectionDialogTarget& target_;
    DialogScript& script_;
    int dontShow_ = 0;
};

class ScriptedDialogs : public DialogFactory {
public:
    explicit ScriptedDialogs(DialogScript& script) : script_(script) {}
    std::unique_ptr<ConnectionDialog> createConnectionDialog(ConnectionDialogTarget& target, const WString&,
                                                             bool) override
    {
        return std::make_unique<ScriptedDialog>(target, script_);
    }
    int showSelectProtocolDialog(const WString&, const std::vector<WString>& names, WString& selected) override
    {
        script_.offeredProtocols = names;
        // `selected` carries the starting choice in and the answer out, so it is recorded before
        // an OK overwrites it.
        script_.protocolShownFirst = selected;
        if (script_.selectAnswer == ConnectionDialog::kOk) selected = script_.selectedProtocol;
        return script_.selectAnswer;
    }
    // Range and progress dialogs are not scripted: one answers as cancelled, the other as failed.
    int showRangeDialog(NetworkScanTarget&, WString&) override { return ConnectionDialog::kCancel; }
    int32_t runScanWithProgressDialog(NetworkScanTarget&) override { return E_FAIL; }

private:
    DialogScript& script_;
};

// An interface kind over the fake protocol with `hardware` fake ports (ids 11, 12, ...).
class TestInterface : public FieldbusInterface {
public:
    static constexpr const char* kName = "TestBus";
    // The base is initialised before the member, so it gets its copy of the pointer before
    // std::move empties the parameter.
    TestInterface(std::shared_ptr<FakeProtocol> protocol, int hardware, bool networkScan = false)
        : FieldbusInterface(WString(kName), networkScan, protocol), fake(std::move(protocol))
    {
        for (int i = 0; i < hardware; ++i) addHardwareInterface(std::make_shared<FakeHardware>(11 + i, "Port"));
        // Comes after the loop so that the ports are already listed when the construction is
        // completed.
        completeConstruction();
    }
    ~TestInterface() override = default;
    void setHardwareParameters() override { ++hardwareParameterCalls; }

    std::shared_ptr<FakeProtocol> fake;
    int hardwareParameterCalls = 0;
};

// Each test: its own settings folder and its own scripted dialogs.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A data folder that holds its settings folder, as a program's does.
        std::filesystem::create_directories(data.path() / "xml");
        // Must go first: a last-settings path left by another test would win over this test's data
        // folder.
        manager().setLastSettingsPath(WString());
        manager().setDataPath(WString(data.directory()));
        // The factory keeps a reference to this fixture's script, not a copy, so a test can change
        // the script at any time before a dialog is shown.
        manager().setDialogFactory(std::make_shared<ScriptedDialogs>(script));
    }
    void TearDown() override
    {
        // The manager outlives the test. A factory left in it would refer to a script that no
        // longer exists.
        manager().setDialogFactory(nullptr);
        manager().setDataPath(WString());
    }
    static CommunicationManager& manager() { return CommunicationManager::getInstance(); }
    // Writes keys into the interface kind's branch of the settings file and reloads it.
    void storeSettings(const char* protocolName, bool networkScan,
                       std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        auto document = manager().getLastSettingsDom();
        // A failed ASSERT leaves just this helper, not the calling test, which goes on unless it
        // checks for a fatal failure itself.
        ASSERT_NE(document, nullptr);
        const WString branch = CommunicationManager::getSettingsBranch(WString(protocolName), networkScan);
        for (const auto& [key, value] : keys) document->writeValue(branch + key, WString(value));
        ASSERT_TRUE(document->updateFile());
        // Setting the same path again makes the manager load the file just written, so documents
        // fetched earlier are no longer its current one.
        manager().setDataPath(WString(data.directory()));
    }
    // Shows what is in the file, not what the manager holds in memory. The reload replaces the
    // manager's document, so changes not yet written with updateFile() drop out of it.
    WString stored(const char* protocolName, bool networkScan, const char* key)
    {
        manager().setDataPath(WString(data.directory())); // reads the file again
        WString value;
        manager().getLastSettingsDom()->readValue(
            CommunicationManager::getSettingsBranch(WString(protocolName), networkScan) + key, WString(), value);
        return value;
    }

    qoma::testing::TempFolder data;
    DialogScript script;
};

} // namespace modeltest
