// The network scan of the object model over a protocol double: which ids
// are kept, the order of the reports, stopping, scanning again, one scan per
// process, the end of an interface during a scan, and the progress dialog
// through the dialog seam.
#include "ScanTestSupport.h"
#include "fixtures/RowNames.h"

#include "environment/ComponentFolders.h"
#include "typelib/ComponentErrors.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace modeltest {
namespace {

using qoma::test::PrintTo;

// Lets an expectation name a plain ModelError number and compare it with the HRESULT that the
// interface's methods return.
HRESULT code(uint16_t number)
{
    return componentHResult(number);
}

// The window is a member of the fixture while each bus is a local of its test. So a bus, whose
// destructor ends its scan, goes before the window its worker posts to.
class NetworkScanTest : public ModelTest {
protected:
    // The range decides which ids are asked and the answering set decides which of them are found,
    // so the two vary on their own: {2} with "1-3" gives three steps and one device.
    std::unique_ptr<ScanBus> makeBus(std::set<int32_t> answering, const char* range)
    {
        auto bus = std::make_unique<ScanBus>(std::make_shared<ScanProtocol>(std::move(answering)));
        EXPECT_EQ(bus->setScanRange(WString(range)), S_OK);
        // Steps and finish reach ScanWindow through this handle; pumpUntilFinished relies on them
        // and would otherwise wait out its bound.
        bus->setComWindow(window.window.handle());
        return bus;
    }
    // Starts the scan with the worker held at holdId until a stop is asked.
    void startHeldAt(ScanBus& bus, int32_t holdId)
    {
        // holdId is a plain integer that the worker reads, so it has to be set before the start
        // creates that worker.
        bus.scanProtocol->holdId = holdId;
        ASSERT_EQ(bus.startNetworkScan(), S_OK);
        // The scan object exists only after the start, so its pointer is handed over here. A
        // worker that is already in the hold takes null as "no stop yet" and sees the pointer on a
        // later look.
        bus.scanProtocol->processScan = processScan();
        // holding is set before the double records the id, so on return the ids before holdId are
        // in askedIds() and holdId itself is not yet.
        ASSERT_TRUE(waitUntil([&] { return bus.scanProtocol->holding.load(); }, kScanWait));
    }

    ScanWindow window;
};

// One scan and its complete expected report. The set iterates in ascending order, which is also
// the order in which the devices are expected.
struct ScanRow {
    const char* name;
    const char* range;
    std::set<int32_t> answering;
    Steps steps;
};

class ScanRanges : public NetworkScanTest, public ::testing::WithParamInterface<ScanRow> {};

// Follows one scan through two channels that must agree: the window, whose messages arrive while
// the test pumps, and the observer, which is called on the scan thread.
TEST_P(ScanRanges, EachIdIsReportedInOrderThenTheFinish)
{
    const ScanRow& row = GetParam();
    auto bus = makeBus(row.answering, row.range);
    RecordingObserver observer;
    bus->addNetworkScanObserver(&observer);
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished());
    EXPECT_EQ(window.steps, row.steps);
    // order keeps a 1 for a step and a 2 for the finish. For "1-3" it reads 1, 1, 1, 2, and a late
    // step would leave a 1 at the back.
    EXPECT_EQ(window.order.back(), 2) << "the finish came before a step";
    // The finish message may be pumped while the worker is still on its way out, so the observer
    // is compared only once the scan no longer counts as running.
    ASSERT_TRUE(waitUntil([&] { return !bus->isNetworkScanRunning(); }));
    EXPECT_EQ(observer.steps(), row.steps);
    EXPECT_EQ(observer.finished(), 1);

    const auto found = static_cast<int32_t>(row.answering.size());
    EXPECT_EQ(bus->getNumberOfFieldbusDevices(), found);
    // Ownership of the found devices passes to the caller here, which is why a second call must
    // come back empty.
    auto devices = bus->takeScannedDevices();
    EXPECT_EQ(idsOf(devices), std::vector<int32_t>(row.answering.begin(), row.answering.end()));
    EXPECT_TRUE(bus->takeScannedDevices().empty()) << "devices handed over twice";
    // With nothing found there is no device whose release could close the line, so these checks
    // apply only to rows with an answer.
    if (found > 0) {
        EXPECT_TRUE(bus->isInterfaceOpen());
        // Destroying the devices also takes them off the interface's list: three found devices
        // bring the count from 3 to 0, and the line closes with the last one.
        devices.clear();
        EXPECT_EQ(bus->getNumberOfFieldbusDevices(), 0);
        EXPECT_FALSE(bus->isInterfaceOpen()) << "the last device left, the line stays open";
    }
    // The bus outlives the observer, which is declared after it, so the registration has to end
    // before the observer leaves scope.
    bus->removeNetworkScanObserver(&observer);
}

// The order of the text does not count: "9,3,7" is tried as 3, 7, 9. In the last row the silent
// ids 1 and 2 do not end the scan, and 3 and 4 are still found.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ScanRanges,
    ::testing::Values(
        ScanRow{"SecondOfThreeAnswers", "1-3", {2}, {{1, false}, {2, true}, {3, false}}},
        ScanRow{"NoneAnswers", "4-6", {}, {{4, false}, {5, false}, {6, false}}},
        ScanRow{"ListAscendingAllAnswer", "9,3,7", {3, 7, 9}, {{3, true}, {7, true}, {9, true}}},
        ScanRow{"FirstIdSilentLaterOnesFound", "1-4", {3, 4}, {{1, false}, {2, false}, {3, true}, {4, true}}}),
    qoma::test::RowName());

TEST_F(NetworkScanTest, TheScanShowsNoDialogAndLeavesItToldSo)
{
    auto bus = makeBus({1}, "1-2");
    // Asks for the dialog beforehand, so that the 0 read after the scan shows that the scan itself
    // cleared the request.
    bus->setForceShowDialog(1);
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished());
    EXPECT_EQ(script.shown, 0);
    EXPECT_EQ(bus->getForceShowDialog(), 0);
    EXPECT_EQ(window.steps, (Steps{{1, true}, {2, false}}));
    // The client's next connect that asks the dialog goes without it too.
    EXPECT_EQ(bus->initialize(0), S_OK);
    EXPECT_EQ(script.shown, 0);
}

TEST_F(NetworkScanTest, AnInterfaceWithoutAConnectionDialogScansToo)
{
    // With no factory at all, the scan has to connect each id without asking for a dialog.
    manager().setDialogFactory(nullptr);
    auto bus = makeBus({2}, "1-2");
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished());
    EXPECT_EQ(window.steps, (Steps{{1, false}, {2, true}}));
}

TEST_F(NetworkScanTest, StopEndsTheScanBeforeTheNextIdAndStillFinishes)
{
    auto bus = makeBus({2}, "1-5");
    startHeldAt(*bus, 2);
    HRESULT stopped = E_FAIL;
    // The stop is asked from a thread other than the one that started the scan, and it blocks
    // until the worker has ended. That is why the running flag can be checked without another
    // wait.
    std::thread stopper([&] { stopped = bus->stopNetworkScan(); });
    stopper.join(); // returns after id 2 is done
    EXPECT_EQ(stopped, S_OK);
    EXPECT_FALSE(bus->isNetworkScanRunning());
    // The join blocked the window's thread, so what the worker posted meanwhile is delivered only
    // by this pump.
    ASSERT_TRUE(window.pumpUntilFinished());
    EXPECT_EQ(window.steps, (Steps{{1, false}, {2, true}}));
    EXPECT_EQ(window.finished, 1);
    // The stop came while id 2 was being tried. That id is completed and found, because the hold
    // ends with the stop request and the double then answers, while 3 to 5 are never asked.
    EXPECT_EQ(bus->scanProtocol->askedIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(idsOf(bus->takeScannedDevices()), std::vector<int32_t>{2});
    // A stop after the end changes nothing.
    EXPECT_EQ(bus->stopNetworkScan(), S_OK);
}

// The worker pauses once, for the named time, before it tries its first id.
TEST_F(NetworkScanTest, TheWorkerPausesBeforeItsFirstId)
{
    auto bus = makeBus({2}, "1-3");
    RecordingObserver observer;
    bus->addNetworkScanObserver(&observer);
    std::vector<std::chrono::nanoseconds> pauses;
    // Starts with an impossible id, as stepsAtPause does below, so that the empty checks at the
    // end can pass only if the pause function ran and overwrote both.
    std::vector<int32_t> askedAtPause{-1};
    Steps stepsAtPause{{-1, false}};
    // Drives the worker class directly, with a function in place of the real sleep that notes the
    // duration and what had been asked and reported by then. The scan is declared last, so it is
    // destroyed before the variables this function writes to.
    NetworkScanThread scan(*bus, {1, 2, 3}, [&](std::chrono::nanoseconds duration) {
        pauses.push_back(duration);
        askedAtPause = bus->scanProtocol->askedIds();
        stepsAtPause = observer.steps();
    });
    scan.start();
    ASSERT_TRUE(waitUntil([&] { return observer.finished() == 1; }, kScanWait));
    scan.stop(); // joined: what the worker wrote is seen
    // Three ids but a single entry: the pause belongs to the start of the scan and is not repeated
    // between ids.
    EXPECT_EQ(pauses, (std::vector<std::chrono::nanoseconds>{NetworkScanThread::kPauseBeforeFirstId}));
    EXPECT_TRUE(askedAtPause.empty()) << "an id was tried before the pause";
    EXPECT_TRUE(stepsAtPause.empty());
    EXPECT_EQ(bus->scanProtocol->askedIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(observer.steps(), (Steps{{1, false}, {2, true}, {3, false}}));
    bus->removeNetworkScanObserver(&observer);
}

// A stop asked during the pause tries no id and still reports the finish.
TEST_F(NetworkScanTest, AStopDuringThePauseTriesNoIdAndStillFinishes)
{
    auto bus = makeBus({1}, "1-3");
    RecordingObserver observer;
    bus->addNetworkScanObserver(&observer);
    std::atomic<bool> pausing{false};
    // The pause function has to look at the stop flag of the very scan it is passed to, which does
    // not exist yet when the function is made. The pointer is filled in after construction and
    // before the start.
    std::atomic<NetworkScanThread*> self{nullptr};
    NetworkScanThread scan(*bus, {1, 2, 3}, [&](std::chrono::nanoseconds) {
        pausing = true;
        // Stays in the pause until the stop is asked; the bound keeps a stop that never comes from
        // hanging the test.
        waitUntil(
            [&] {
                NetworkScanThread* thread = self.load();
                return thread && thread->isStopRequested();
            },
            kScanWait);
    });
    self = &scan;
    scan.start();
    // Without this wait the stop could arrive before the worker reached its pause, and the test
    // would check a different case.
    ASSERT_TRUE(waitUntil([&] { return pausing.load(); }, kScanWait));
    scan.stop();
    EXPECT_FALSE(scan.isRunning());
    EXPECT_TRUE(bus->scanProtocol->askedIds().empty());
    EXPECT_TRUE(observer.steps().empty());
    EXPECT_EQ(observer.finished(), 1);
    bus->removeNetworkScanObserver(&observer);
}

TEST_F(NetworkScanTest, ScanningTwiceReportsEachEventOnce)
{
    auto bus = makeBus({2}, "1-3");
    RecordingObserver observer;
    // Registered once for both scans: a registration outlasts the scan it was made for, and the
    // second start must not double it.
    bus->addNetworkScanObserver(&observer);
    const Steps once{{1, false}, {2, true}, {3, false}};
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE(scan);
        ASSERT_EQ(bus->startNetworkScan(), S_OK);
        // The window's count adds up over the scans, so the second round waits for a count of 2.
        ASSERT_TRUE(window.pumpUntilFinished(scan));
        // A start is refused while the previous scan still counts as running, and the finish
        // message alone does not say that it has ended.
        ASSERT_TRUE(waitUntil([&] { return !bus->isNetworkScanRunning(); }));
        // The client releases what it found, so the next scan finds it again.
        EXPECT_EQ(idsOf(bus->takeScannedDevices()), std::vector<int32_t>{2});
    }
    // The expected total is six steps, 1, 2, 3, 1, 2, 3; an event delivered twice would make the
    // list longer.
    Steps twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    qoma::com::pumpMessages(); // the workers ended: every post is queued
    EXPECT_EQ(window.steps, twice);
    EXPECT_EQ(window.finished, 2);
    EXPECT_EQ(observer.steps(), twice);
    EXPECT_EQ(observer.finished(), 2);
    bus->removeNetworkScanObserver(&observer);
}

TEST_F(NetworkScanTest, AConnectedDeviceIsNotFoundAgain)
{
    auto bus = makeBus({2}, "1-3");
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished());
    ASSERT_TRUE(waitUntil([&] { return !bus->isNetworkScanRunning(); }));
    // The device found at 2 has not been taken, so the interface still owns it and it stays
    // connected during this second scan.
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished(2));
    EXPECT_EQ(window.steps.back(), (Step{3, false}));
    // The steps of both scans are in one list: indexes 0 to 2 belong to the first scan and 3 to 5
    // to the second, so index 4 is id 2 of the second.
    EXPECT_EQ(window.steps[4], (Step{2, false})) << "the device at 2 is still connected";
    const auto devices = bus->takeScannedDevices();
    // The device of the first scan survives the second one and is handed over once, although its
    // id was reported as not found the second time.
    EXPECT_EQ(idsOf(devices), std::vector<int32_t>{2});
    EXPECT_EQ(bus->getNumberOfFieldbusDevices(), 1);
}

// Each id is connected as a client's connect does, with its settings writes
// (the scan range and the chosen hardware of the scan branch), while the
// client's thread keeps writing another interface's settings.
TEST_F(NetworkScanTest, AScanWritesTheSettingsWhileTheClientWritesItsOwn)
{
    auto bus = makeBus({3}, "2-4");
    TestInterface client(std::make_shared<FakeProtocol>(), 1);
    // With nothing stored at this point, the "2-4" read at the end can only have been written by
    // the scan.
    ASSERT_EQ(stored(TestInterface::kName, true, "ScanRange").toUtf8(), "") << "setScanRange writes nothing";
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    const auto end = std::chrono::steady_clock::now() + kScanWait;
    int writes = 0;
    // Writing for as long as the scan runs makes the two writers overlap; the deadline ends the
    // loop if the scan never does.
    while (bus->isNetworkScanRunning() && std::chrono::steady_clock::now() < end) {
        client.writeSettings();
        ++writes;
    }
    ASSERT_TRUE(window.pumpUntilFinished());
    EXPECT_EQ(window.steps, (Steps{{2, false}, {3, true}, {4, false}}));
    // Had the scan ended before the first turn of the loop, the checks below would say nothing
    // about two writers at once.
    EXPECT_GT(writes, 0);
    EXPECT_EQ(stored(TestInterface::kName, true, "ScanRange").toUtf8(), "2-4");
    EXPECT_EQ(stored(TestInterface::kName, true, "InterfaceID").toUtf8(), "11");
    EXPECT_EQ(stored(TestInterface::kName, false, "InterfaceID").toUtf8(), "11");
}

// Counts the writes of one file from the kernel's view of its folder: a
// write that renames a finished temporary file over it or one that closes
// it after writing.
class FileWrites {
public:
    // Watches the folder and not the file, because a rename puts another file under the name and a
    // watch on the old one would not follow. The folder must exist before it can be watched, so it
    // is created first.
    explicit FileWrites(const std::filesystem::path& file) : name_(file.filename().string())
    {
        std::filesystem::create_directories(file.parent_path());
        // Non-blocking, so that the read loop in count() ends when the queue is empty instead of
        // waiting for the next event.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // A temporary file that is written, closed and renamed raises both events, but the close
        // carries the temporary name. With the name check in count() such a write counts once.
        if (fd_ >= 0) inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FileWrites()
    {
        // Closing the descriptor also removes its watch.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    bool watching() const { return fd_ >= 0; }
    // The writes so far; the kernel queued them when they were made.
    int count()
    {
        // The events are read in place through a cast, so the buffer needs their alignment. It
        // holds many events: one with the longest usual name takes 16 + 256 = 272 bytes.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            // An empty queue gives -1 here, which is the normal end of the loop.
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The name is padded with zero bytes up to len, so it is compared as a C string
                // and not by length. An event without a name has len 0 and is skipped.
                if (event->len > 0 && name_ == event->name) ++count_;
                // Events vary in size: a name field of 16 bytes makes the step 16 + 16 = 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        // Reading takes the events off the queue, so the total is kept in the member and a later
        // call adds only what is new.
        return count_;
    }

private:
    std::string name_;
    int fd_ = -1;
    int count_ = 0;
};

struct SettingsWriteRow {
    const char* name;
    std::set<int32_t> answering;
    int writes; // per found device, and one at the end
};

class ScanSettingsWrites : public NetworkScanTest, public ::testing::WithParamInterface<SettingsWriteRow> {};

// Each write of the settings file costs a flush to the disk: a scan writes it
// once per found device and once at its end, not once or twice for each id
// it probes, and what it leaves is stored all the same.
TEST_P(ScanSettingsWrites, OncePerFoundDeviceAndOnceAtTheEnd)
{
    const auto& row = GetParam();
    auto bus = makeBus(row.answering, "1-6");
    const std::filesystem::path file = std::filesystem::path(manager().getLastSettingsPath().toUtf8()) /
                                       Nexolink::kXmlSubfolder / Nexolink::kLastSettingsFileName;
    // Created after the bus is set up and before the scan starts, so that only the scan's own
    // writes are counted.
    FileWrites writes(file);
    ASSERT_TRUE(writes.watching());
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished());
    // All rows probe the same six ids, so a difference in the number of writes can come only from
    // the devices found.
    EXPECT_EQ(window.steps.size(), 6u);
    EXPECT_EQ(writes.count(), row.writes);
    EXPECT_EQ(stored(TestInterface::kName, true, "ScanRange").toUtf8(), "1-6");
}

// The expected count is the found devices plus one: 0 + 1 = 1, 2 + 1 = 3 and 6 + 1 = 7. A write
// for each probed id would give at least 6 in the first row.
INSTANTIATE_TEST_SUITE_P(Found, ScanSettingsWrites,
                         ::testing::Values(SettingsWriteRow{"None", {}, 1}, SettingsWriteRow{"Two", {2, 5}, 3},
                                           SettingsWriteRow{"All", {1, 2, 3, 4, 5, 6}, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkScanTest, OneScanPerProcess)
{
    auto first = makeBus({}, "1-3");
    auto second = makeBus({}, "1-3");
    EXPECT_EQ(second->stopNetworkScan(), code(ModelError::kNoScan)) << "no scan made yet";
    // Nothing answers on either bus; the hold only keeps the first scan alive while the second
    // interface is tried against it.
    first->scanProtocol->holdId = 1;
    ASSERT_EQ(first->startNetworkScan(), S_OK);
    // At once: the scan counts as running before its worker got going.
    EXPECT_EQ(second->startNetworkScan(), code(ModelError::kScanRunning));
    first->scanProtocol->processScan = processScan();
    ASSERT_TRUE(waitUntil([&] { return first->scanProtocol->holding.load(); }, kScanWait));
    EXPECT_TRUE(first->isNetworkScanRunning());
    // Running is a matter of the interface that started the scan, whereas the refusal to start
    // covers the whole process.
    EXPECT_FALSE(second->isNetworkScanRunning());
    EXPECT_EQ(second->startNetworkScan(), code(ModelError::kScanRunning));
    EXPECT_EQ(first->startNetworkScan(), code(ModelError::kScanRunning));
    // The stop reaches the process's scan, whichever interface asks.
    EXPECT_EQ(second->stopNetworkScan(), S_OK);
    EXPECT_FALSE(first->isNetworkScanRunning());
    EXPECT_EQ(second->startNetworkScan(), S_OK) << "a new scan after the end";
    // Both interfaces post to the same window, so the finishes of both scans are counted together.
    ASSERT_TRUE(window.pumpUntilFinished(2));
    // The first step is the held id of the stopped scan, and the other three are the full range of
    // the second interface, whose protocol holds nothing.
    EXPECT_EQ(window.steps, (Steps{{1, false}, {1, false}, {2, false}, {3, false}}));
}

TEST_F(NetworkScanTest, ANewScanTakesTheRangeOfItsStart)
{
    auto bus = makeBus({5}, "1-2");
    startHeldAt(*bus, 1);
    // The new range is accepted during the scan, but the running worker keeps the ids it started
    // with.
    EXPECT_EQ(bus->setScanRange(WString("5")), S_OK);
    ASSERT_EQ(bus->stopNetworkScan(), S_OK);
    ASSERT_EQ(bus->startNetworkScan(), S_OK);
    ASSERT_TRUE(window.pumpUntilFinished(2));
    // Id 1 comes from the old range, whose id 2 is cut off by the stop, and id 5 comes from the
    // new one.
    EXPECT_EQ(window.steps, (Steps{{1, false}, {5, true}}));
}

TEST_F(NetworkScanTest, DestroyedDuringAScanJoinsAndFreesWhatItFound)
{
    // Made here and not through makeBus, so that the test keeps its own pointer and can question
    // the protocol after the bus is gone.
    auto protocol = std::make_shared<ScanProtocol>(std::set<int32_t>{1, 2});
    auto bus = std::make_unique<ScanBus>(protocol);
    ASSERT_EQ(bus->setScanRange(WString("1-4")), S_OK);
    bus->setComWindow(window.window.handle());
    startHeldAt(*bus, 2);
    bus.reset(); // stops the worker held at id 2 and waits for it
    EXPECT_EQ(processScan(), nullptr) << "the ended scan is still held";
    EXPECT_EQ(protocol->askedIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_GE(protocol->closes.load(), 1) << "the found devices were not freed";
    EXPECT_EQ(protocol.use_count(), 1) << "a device or the worker still holds the protocol";
    // Nothing is left to stop.
    auto next = makeBus({}, "1");
    EXPECT_EQ(next->stopNetworkScan(), code(ModelError::kNoScan));
}

// A progress dialog as a user drives it: it starts the scan and, once
// cancelWhen holds (never when empty), presses Cancel.
class RecordingScanDialogs final : public ScriptedDialogs {
public:
    explicit RecordingScanDialogs(DialogScript& script) : ScriptedDialogs(script) {}
    // Stands in for a modal dialog: it returns only after the finish or the cancel, and the result
    // it returns is what the client's call gives back.
    int32_t runScanWithProgressDialog(NetworkScanTarget& target) override
    {
        shownRangeSize = target.scanRangeSize();
        shownProtocol = target.scanProtocolName();
        RecordingObserver observer;
        // Registered before the start, so that no step can go by unseen.
        target.addNetworkScanObserver(&observer);
        startResult = target.startNetworkScan();
        // For what can be done only once the scan exists, such as giving its pointer to the
        // protocol. It must precede the cancel, because a held worker sees the stop only through
        // that pointer.
        if (afterStart) afterStart();
        int32_t result = S_OK;
        if (cancelWhen) {
            waitUntil(cancelWhen, kScanWait);
            // Returns after the worker has ended, so the steps copied below are complete in this
            // branch too.
            target.stopNetworkScan();
            result = code(ModelError::kDialogCancelled);
        } else {
            waitUntil([&] { return observer.finished() > 0; }, kScanWait);
        }
        target.removeNetworkScanObserver(&observer);
        shownSteps = observer.steps();
        return result;
    }
    // The range dialog: answers rangeAnswer, with typedRange on OK.
    int showRangeDialog(NetworkScanTarget&, WString& range) override
    {
        // The text goes in and out through one parameter: it arrives as the start text and is
        // replaced only on OK.
        shownRange = range;
        if (rangeAnswer == ConnectionDialog::kOk) range = typedRange;
        return rangeAnswer;
    }

    std::function<bool()> cancelWhen;
    int rangeAnswer = ConnectionDialog::kOk;
    WString typedRange;
    WString shownRange;
    std::function<void()> afterStart;
    int32_t shownRangeSize = 0;
    WString shownProtocol;
    // Starts as a failure, so that a dialog that was never run cannot pass for a successful start.
    HRESULT startResult = E_FAIL;
    Steps shownSteps;
};

class ScanWithDialogTest : public NetworkScanTest {
protected:
    void SetUp() override
    {
        NetworkScanTest::SetUp();
        // Set after the base set-up, so that nothing done there can replace this factory.
        manager().setDialogFactory(dialogs);
    }
    std::shared_ptr<RecordingScanDialogs> dialogs = std::make_shared<RecordingScanDialogs>(script);
};

TEST_F(ScanWithDialogTest, TheDialogFollowsTheWholeScan)
{
    auto bus = makeBus({2}, "1-3");
    EXPECT_EQ(bus->startNetworkScanWithDialog(), S_OK);
    EXPECT_EQ(dialogs->startResult, S_OK);
    EXPECT_EQ(dialogs->shownRangeSize, 3);
    EXPECT_EQ(dialogs->shownProtocol.toUtf8(), TestInterface::kName);
    EXPECT_EQ(dialogs->shownSteps, (Steps{{1, false}, {2, true}, {3, false}}));
    ASSERT_TRUE(window.pumpUntilFinished());
    EXPECT_EQ(idsOf(bus->takeScannedDevices()), std::vector<int32_t>{2});
}

TEST_F(ScanWithDialogTest, CancelStopsTheScanAndKeepsWhatWasFound)
{
    auto bus = makeBus({2}, "1-5");
    bus->scanProtocol->holdId = 3; // held until the Cancel asks the stop
    // When id 3 is held, ids 1 and 2 have already been reported, so the cancel comes at a known
    // point.
    dialogs->cancelWhen = [&] { return bus->scanProtocol->holding.load(); };
    dialogs->afterStart = [&] { bus->scanProtocol->processScan = processScan(); };
    const HRESULT result = bus->startNetworkScanWithDialog();
    EXPECT_EQ(result, code(ModelError::kDialogCancelled));
    EXPECT_FALSE(bus->isNetworkScanRunning());
    ASSERT_TRUE(window.pumpUntilFinished());
    // Id 3 was under way at the cancel and does not answer, so it is still reported as not found;
    // 4 and 5 are not tried.
    EXPECT_EQ(window.steps, (Steps{{1, false}, {2, true}, {3, false}})) << "the scan went on after Cancel";
    EXPECT_EQ(idsOf(bus->takeScannedDevices()), std::vector<int32_t>{2});
}

struct RangeRow {
    const char* name;
    const char* given; // the text the client hands in
    int answer;        // the dialog's end
    const char* shown; // what the dialog started on
    HRESULT result;
    const char* range;   // the client's text afterwards
    const char* applied; // the interface's scan range afterwards
    const char* stored;  // "ScanRange" in the settings file afterwards
};

class EditRange : public ScanWithDialogTest, public ::testing::WithParamInterface<RangeRow> {};

TEST_P(EditRange, TheDialogsAnswerDecidesWhatIsAppliedAndSaved)
{
    const RangeRow& row = GetParam();
    auto bus = makeBus({}, "1-3");
    dialogs->rangeAnswer = row.answer;
    // The typed "2-4", the interface's "1-3" and the given "3,5" all differ, so each result shows
    // which text it came from.
    dialogs->typedRange = WString("2-4");
    WString range(row.given);
    EXPECT_EQ(bus->editScanRange(range), row.result);
    EXPECT_EQ(dialogs->shownRange.toUtf8(), row.shown);
    EXPECT_EQ(range.toUtf8(), row.range);
    EXPECT_EQ(bus->getScanRange().toUtf8(), row.applied);
    EXPECT_EQ(stored(TestInterface::kName, true, "ScanRange").toUtf8(), row.stored);
}

// Only OK applies and stores the typed text; otherwise "1-3" stays applied and nothing is stored.
// "3,x" is no valid range and none was accepted before, so the dialog starts empty, yet its OK
// still counts.
INSTANTIATE_TEST_SUITE_P(
    Answers, EditRange,
    ::testing::Values(RangeRow{"OkAppliesAndSaves", "3,5", ConnectionDialog::kOk, "3,5", S_OK, "2-4", "2-4", "2-4"},
                      RangeRow{"CancelChangesNothing", "3,5", ConnectionDialog::kCancel, "3,5",
                               code(ModelError::kDialogCancelled), "3,5", "1-3", ""},
                      RangeRow{"AnInvalidTextIsNotShown", "3,x", ConnectionDialog::kOk, "", S_OK, "2-4", "2-4", "2-4"},
                      RangeRow{"NotShownCountsAsCancel", "3,5", ConnectionDialog::kNotShown, "3,5",
                               code(ModelError::kDialogCancelled), "3,5", "1-3", ""}),
    qoma::test::RowName());

TEST_F(ScanWithDialogTest, TheRangeDialogStartsOnTheLastAcceptedText)
{
    auto bus = makeBus({}, "1-3");
    dialogs->typedRange = WString("2-4");
    WString range("3,5");
    ASSERT_EQ(bus->editScanRange(range), S_OK);
    // "x" is no valid range, so the dialog falls back to the "2-4" accepted by the first call. The
    // cancel then leaves the client's text as it was.
    WString bad("x");
    dialogs->rangeAnswer = ConnectionDialog::kCancel;
    EXPECT_EQ(bus->editScanRange(bad), code(ModelError::kDialogCancelled));
    EXPECT_EQ(dialogs->shownRange.toUtf8(), "2-4") << "the dialog did not keep its text";
    EXPECT_EQ(bad.toUtf8(), "x");
}

TEST_F(NetworkScanTest, WithoutDialogsTheProgressDialogIsRefused)
{
    manager().setDialogFactory(nullptr);
    auto bus = makeBus({2}, "1-3");
    // Unlike the plain start, which does without a factory, this call needs a dialog to run the
    // scan, and it is refused before any scan is made.
    EXPECT_EQ(bus->startNetworkScanWithDialog(), code(ModelError::kNoProgressDialog));
    EXPECT_EQ(processScan(), nullptr) << "a scan started without its dialog";
}

} // namespace
} // namespace modeltest
