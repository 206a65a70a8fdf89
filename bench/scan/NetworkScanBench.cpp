// The network scan of a range of ids of which a few answer, over a protocol
// double whose identification waits out a fixed time-out at every id that
// does not answer, as a real line does. Per scan: its time over its floor,
// the time-outs it waited in the same run (ratio), and the writes of the
// settings file it made (settings_writes).
#include "ScanTestSupport.h"

#include "environment/ComponentFolders.h"

#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace modeltest;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kTimeout{10};
constexpr const char* kRange = "1-32";
const std::set<int32_t> kAnswering{3, 17, 30};

// Waits the time-out where no device answers; the waits add up to the floor.
class TimingOutProtocol final : public ScanProtocol {
public:
    TimingOutProtocol() : ScanProtocol(kAnswering) {}
    int32_t readIdentification(int32_t address, WString& vendor, WString& product, WString& a, WString& b,
                               WString& serial) override
    {
        if (!answering.count(address)) {
            const auto start = Clock::now();
            std::this_thread::sleep_for(kTimeout);
            waitedNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        }
        return ScanProtocol::readIdentification(address, vendor, product, a, b, serial);
    }
    std::atomic<long long> waitedNs{0}; // the scan's worker adds, the bench reads after the end
};

// Replacements and closed writes of the settings file, as the kernel saw them.
int drainWrites(int fd, const std::string& name)
{
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name) ++count;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    return count;
}

void BM_NetworkScanBesideItsTimeouts(benchmark::State& state)
{
    qoma::testing::TempFolder data;
    DialogScript script;
    auto& manager = CommunicationManager::getInstance();
    manager.setLastSettingsPath(WString());
    manager.setDataPath(WString(data.directory()));
    manager.setDialogFactory(std::make_shared<ScriptedDialogs>(script));
    const std::filesystem::path folder = std::filesystem::path(manager.getLastSettingsPath().toUtf8()) /
                                         Nexolink::kXmlSubfolder;
    std::filesystem::create_directories(folder);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);

    ScanWindow window;
    double ratioSum = 0;
    int writes = 0;
    int scans = 0;
    for (auto _ : state) {
        auto protocol = std::make_shared<TimingOutProtocol>();
        ScanBus bus(protocol);
        bus.setScanRange(WString(kRange));
        bus.setComWindow(window.window.handle());
        drainWrites(watch, Nexolink::kLastSettingsFileName);
        const auto start = Clock::now();
        if (bus.startNetworkScan() != S_OK || !window.pumpUntilFinished(scans + 1)) {
            state.SkipWithError("the scan did not finish");
            break;
        }
        const auto took = Clock::now() - start;
        ++scans;
        writes += drainWrites(watch, Nexolink::kLastSettingsFileName);
        ratioSum += std::chrono::duration<double>(took).count() /
                    (protocol->waitedNs.load() / 1e9);
        bus.takeScannedDevices();
    }
    if (scans > 0) {
        state.counters["ratio"] = ratioSum / scans;
        state.counters["settings_writes"] = double(writes) / scans;
    }
    state.counters["ids"] = 32;
    state.counters["found"] = double(kAnswering.size());
    ::close(watch);
    manager.setDialogFactory(nullptr);
    manager.setDataPath(WString());
}
BENCHMARK(BM_NetworkScanBesideItsTimeouts)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
