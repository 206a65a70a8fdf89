// Node guarding of 32 devices on one Modbus RTU line at 38400 baud with the
// drive's line timing on (each exchange takes as long as on a real RS485
// bus). The simulated drive answers one slave address, so the 32 device
// objects share it: the line carries one guard exchange per device and
// interval as 32 drives would. Figures, as counters:
// - line_share_pct: time the guard's exchanges held the line, per wall time;
// - worst_period_pct: the longest time between two guard reads of one
//   device, as a share of its node-guard interval (a read is due after half
//   the interval; the goal is within 10 % of the interval past that);
// - late_pct: the worst lateness past the due time, as a share of the interval;
// - idle_cpu_pct: CPU of this process (guard worker, drive thread and all)
//   per wall time while 32 devices are guarded and none is due.
#include "environment/ComponentFolders.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusDevice.h"
#include "model/FieldbusInterface.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Nexolink;
using corvane::WString;
using Clock = std::chrono::steady_clock;

constexpr int kDevices = 32;
constexpr int kCom = 6;
constexpr int32_t kAddress = 1;

// Records the start and length of each guard read (object 1.1).
class TimedDevice : public FieldbusDevice {
public:
    int32_t getParameter(uint16_t size, uint16_t index, uint16_t subindex, int32_t* value) override
    {
        const auto start = Clock::now();
        const int32_t result = FieldbusDevice::getParameter(size, index, subindex, value);
        if (index == 1 && subindex == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            reads_.push_back({start, Clock::now() - start});
        }
        return result;
    }
    struct Read {
        Clock::time_point start;
        Clock::duration length;
    };
    std::vector<Read> reads()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return reads_;
    }

private:
    std::mutex mutex_;
    std::vector<Read> reads_;
};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The line, the interface opened on it and 32 guarded devices.
struct GuardedLine {
    explicit GuardedLine(int32_t intervalMs)
    {
        setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
        drive.define(22, 6, {0, 2, qoma::sim::Access::ReadWrite});
        qoma::sim::RtuSettings settings;
        settings.address = kAddress;
        settings.baud = 38400;
        settings.lineTiming = true;
        rtu = std::make_unique<qoma::sim::RtuFrontEnd>(drive, settings);
        ports.link(kCom, rtu->devicePath());
        auto& manager = CommunicationManager::getInstance();
        manager.setDataPath(WString(data.directory()));
        auto document = manager.getLastSettingsDom();
        const WString branch = CommunicationManager::getSettingsBranch(WString("ModbusRS485"), false);
        document->writeValue(branch + "InterfaceID", WString("6"));
        document->writeValue(branch + "Baudrate", WString("38400"));
        document->writeValue(branch + "DontShow", WString("1"));
        document->updateFile();
        manager.setDataPath(WString(data.directory()));
        manager.setProtocolName(WString("ModbusRS485"));
        if (manager.createInterface(bus, false) != S_OK || bus->initialize(kAddress) != S_OK)
            throw std::runtime_error("no interface on the line");
        std::unique_ptr<FieldbusDevice> first;
        if (bus->createDevice(first, kAddress) != S_OK) throw std::runtime_error("the drive did not answer");
        opener = std::move(first);
        bus->addFieldbusDevice(opener.get());
        for (int i = 0; i < kDevices; ++i) {
            auto device = std::make_unique<TimedDevice>();
            device->setFieldbusProtocol(bus->shareFieldbusProtocol());
            device->setFieldbusInterface(bus.get());
            device->setUniqueId(kAddress);
            bus->addFieldbusDevice(device.get());
            devices.push_back(std::move(device));
        }
        for (auto& device : devices) bus->enableNodeGuard(device.get(), intervalMs);
    }
    ~GuardedLine()
    {
        bus.reset(); // stops the guard before the devices go
        devices.clear();
        opener.reset();
        rtu.reset();
    }

    qoma::testing::TempFolder data;
    qoma::testing::PortFolder ports;
    qoma::sim::DriveCore drive;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu;
    std::unique_ptr<FieldbusInterface> bus;
    std::unique_ptr<FieldbusDevice> opener;
    std::vector<std::unique_ptr<TimedDevice>> devices;
};

void guardTraffic(benchmark::State& state)
{
    const int32_t intervalMs = static_cast<int32_t>(state.range(0));
    const auto run = std::chrono::milliseconds(intervalMs) * 3;
    for (auto _ : state) {
        GuardedLine line(intervalMs);
        const auto start = Clock::now();
        std::this_thread::sleep_for(run);
        const auto wall = Clock::now() - start;
        double busy = 0;
        double worstPeriod = 0;
        double worstLate = 0;
        long reads = 0;
        const double spacing = intervalMs / 2 / 1000.0;
        for (auto& device : line.devices) {
            const auto list = device->reads();
            reads += static_cast<long>(list.size());
            for (std::size_t i = 0; i < list.size(); ++i) {
                busy += std::chrono::duration<double>(list[i].length).count();
                if (i == 0) continue;
                const double period = std::chrono::duration<double>(list[i].start - list[i - 1].start).count();
                worstPeriod = std::max(worstPeriod, period);
                worstLate = std::max(worstLate, period - spacing);
            }
        }
        // The guard reads one device at a time, so the busy times add up.
        state.counters["line_share_pct"] = 100.0 * busy / std::chrono::duration<double>(wall).count();
        state.counters["worst_period_pct"] = 100.0 * worstPeriod / (intervalMs / 1000.0);
        state.counters["late_pct"] = 100.0 * worstLate / (intervalMs / 1000.0);
        state.counters["guard_reads"] = static_cast<double>(reads);
    }
}

void idleCpu(benchmark::State& state)
{
    for (auto _ : state) {
        GuardedLine line(600000); // none due during the run
        const double cpuBefore = processCpuSeconds();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["idle_cpu_pct"] = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
        state.counters["guarded_devices"] = static_cast<double>(line.bus->getNodeGuardDevices().size());
    }
}

} // namespace

BENCHMARK(guardTraffic)->Arg(5000)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(idleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
