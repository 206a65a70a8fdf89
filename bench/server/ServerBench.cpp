// The component as a client sees it, against what lies below it, in one run:
// - tcp_read_protocol / tcp_read_com: single object reads per second over
//   Modbus TCP, by the Modbus TCP protocol itself and through the COM
//   client (libnexolink.so registered and created by ProgID); com_share_pct
//   is the COM rate as a share of the protocol's (goal: at least 90 %);
//   tcp_read_side_by_side alternates batches of both, the fairer figure on
//   a machine whose load drifts;
// - rtu_upload_16k: the recorder upload of 16 kB over Modbus RTU at 115200
//   baud, the drive keeping the line's timing; ratio_to_floor is the time
//   taken over the time the wire needs for every frame and the 3.5-character
//   silence after each exchange (goal: at most 1.2); rtu_upload_16k_protocol
//   is the protocol's own upload loop on the same line.
#include "com/Apartment.h"
#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ComPtr.h"
#include "environment/ComponentFolders.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "typelib/Nexolink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace Nexolink;
using qoma::com::Bstr;
using qoma::com::ComPtr;
using Clock = std::chrono::steady_clock;

constexpr const char* kTcpAddress = "127.0.53.9";
constexpr const char* kTcpAddressNumber = "154468479"; // 127.0.53.9 as its address number: 127 + 53 * 65536 + 9 * 2^24
constexpr int kCom = 17;
constexpr std::uint32_t kBaud = 115200;
constexpr std::size_t kRecorderBytes = 16384;
constexpr std::size_t kBlockBytes = 48; // the serial library carries at most 49 data bytes a block
constexpr int32_t kUnit = 1;

// The component registered into a registration file of this run, and the
// client's data folder with the settings a connect without dialog needs.
class Client {
public:
    Client()
    {
        ::setenv("QOMA_COM_REGISTRY", (folder.directory() + "/com-registry.ini").c_str(), 1);
        const std::string command = "'" + std::string(QOMA_PROGRAM_DIR) + "/qoma-regsvr' -s '" +
                                    std::string(QOMA_PROGRAM_DIR) + "/libnexolink.so'";
        registered = std::system(command.c_str()) == 0;
        std::filesystem::create_directories(folder.directory() + "/xml");
        std::ofstream settings(folder.directory() + "/xml/LastSettings.xml");
        settings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ComParameter>"
                 << "<ModbusTCP><IpAddress>" << kTcpAddressNumber
                 << "</IpAddress><EthernetPort>502</EthernetPort><DontShow>1</DontShow></ModbusTCP>"
                 << "<ModbusRS485><InterfaceID>" << kCom << "</InterfaceID><Baudrate>" << kBaud
                 << "</Baudrate><DontShow>1</DontShow><ModbusRS485_Parity>N</ModbusRS485_Parity>"
                 << "<ModbusRS485_Databits>8</ModbusRS485_Databits><ModbusRS485_Stopbits>1</ModbusRS485_Stopbits>"
                 << "</ModbusRS485></ComParameter>\n";
    }
    // A device connected on an interface of the protocol; null with the reason.
    ComPtr<IFieldbusDevice> connect(const char* protocol, std::string& whyNot)
    {
        ComPtr<IFieldbusDevice> device;
        if (!registered) return whyNot = "registration failed", device;
        if (qoma::com::createObject(u"Nexolink.CommunicationManagerInterface",
                                    qoma::com::iidOf<ICommunicationManager>(), manager.putVoid()) != S_OK)
            return whyNot = "no manager", device;
        Bstr path(qoma::com::utf8ToUtf16(folder.directory()));
        Bstr name(protocol);
        manager->put_dataPath(path.get());
        bus.reset();
        if (manager->put_protocolName(name.get()) != S_OK || manager->create_emptyFieldbusInterface(bus.put()) != S_OK)
            return whyNot = "no interface", device;
        bus->put_dontShowDialog(1);
        if (bus->connectDeviceWithId(kUnit, device.put()) != S_OK) return whyNot = "no connect", device;
        // Reads of the client only: the guard's own would share the line.
        bus->disableNodeGuard(device.get());
        return device;
    }

    qoma::testing::TempFolder folder{"qoma-bench-server"};
    bool registered = false;
    ComPtr<ICommunicationManager> manager;
    ComPtr<IFieldbusInterface> bus;
};

Client& client()
{
    static Client instance;
    return instance;
}

qoma::sim::DriveCore& tcpDrive()
{
    static qoma::sim::DriveCore drive;
    return drive;
}

std::unique_ptr<qoma::sim::TcpFrontEnd>& tcpServer()
{
    static std::unique_ptr<qoma::sim::TcpFrontEnd> server;
    return server;
}

// The protocol's own rate of this run, for the COM rate's share.
double protocolReadsPerSecond = 0;

// Reads one object per iteration; items_per_second is the rate, which is
// also returned (0 after a failed read).
template <class Read>
double readObjects(benchmark::State& state, Read&& read)
{
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!read()) {
            state.SkipWithError("a read failed");
            return 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    const std::chrono::duration<double> taken = Clock::now() - start;
    return static_cast<double>(state.iterations()) / taken.count();
}

// The protocol connected to the TCP drive directly; false (and the
// benchmark skipped) when it cannot be.
bool openTcpProtocol(benchmark::State& state, FieldbusProtocolModbusTcp& protocol)
{
    if (!tcpServer()) return state.SkipWithError("no Modbus TCP drive (port 502)"), false;
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters address;
    address.setString(0, corvane::WString(kTcpAddress));
    transport->setParameters(address);
    protocol.setHardwareInterface(transport);
    if (protocol.openInterface(kUnit) != 1) return state.SkipWithError("cannot connect"), false;
    return true;
}

void tcpReadProtocol(benchmark::State& state)
{
    FieldbusProtocolModbusTcp protocol(0);
    if (!openTcpProtocol(state, protocol)) return;
    protocolReadsPerSecond = readObjects(state, [&] {
        int32_t value = 0;
        return protocol.readParameter(kUnit, 4, 40, 1, value) == 1 && value == 7;
    });
    protocol.closeInterface();
}

void tcpReadCom(benchmark::State& state)
{
    if (!tcpServer()) return state.SkipWithError("no Modbus TCP drive (port 502)");
    std::string whyNot;
    auto device = client().connect("ModbusTCP", whyNot);
    if (!device) return state.SkipWithError(whyNot.c_str());
    const double rate = readObjects(state, [&] {
        LONG value = 0;
        return device->get_Parameter(4, 40, 1, &value) == S_OK && value == 7;
    });
    if (protocolReadsPerSecond > 0) state.counters["com_share_pct"] = 100.0 * rate / protocolReadsPerSecond;
    client().bus.reset();
}

// Both roads in alternating batches of reads, so that a load that drifts
// during the run weighs on both alike.
void tcpReadSideBySide(benchmark::State& state)
{
    FieldbusProtocolModbusTcp protocol(0);
    if (!openTcpProtocol(state, protocol)) return;
    std::string whyNot;
    auto device = client().connect("ModbusTCP", whyNot);
    if (!device) return state.SkipWithError(whyNot.c_str());
    constexpr int kBatch = 2000;
    std::chrono::duration<double> protocolTime{0}, comTime{0};
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            int32_t value = 0;
            if (protocol.readParameter(kUnit, 4, 40, 1, value) != 1 || value != 7)
                return state.SkipWithError("a protocol read failed");
        }
        protocolTime += Clock::now() - start;
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            LONG value = 0;
            if (device->get_Parameter(4, 40, 1, &value) != S_OK || value != 7)
                return state.SkipWithError("a COM read failed");
        }
        comTime += Clock::now() - start;
    }
    const double reads = static_cast<double>(state.iterations()) * kBatch;
    state.counters["protocol_per_s"] = reads / protocolTime.count();
    state.counters["com_per_s"] = reads / comTime.count();
    state.counters["com_share_pct"] = 100.0 * protocolTime.count() / comTime.count();
    device.reset();
    client().bus.reset();
    protocol.closeInterface();
}

// Bytes of the RTU upload frames, CRC included (see the drive's function 90).
double uploadFloorSeconds()
{
    constexpr double kSilence = 3.5;
    const double blocks = static_cast<double>((kRecorderBytes + kBlockBytes - 1) / kBlockBytes);
    const double chars = (15 + 7 + kSilence)                              // begin
                         + blocks * (11 + 11 + kSilence) + kRecorderBytes // blocks and their data
                         + (11 + 7 + kSilence);                           // end
    return chars * 11.0 / kBaud;
}

// Pumps the client's apartment for the upload's finished event.
class FinishedSink final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IFieldbusDeviceEvent)
            return *object = nullptr, E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        return S_OK; // lives on the stack of the benchmark
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (dispid == DISPID_onUploadFinished) {
            finished = true;
            result = params->rgvarg[0].lVal;
        }
        return S_OK;
    }
    bool finished = false;
    LONG result = -1;
};

// The drive with a 16 kB recorder on a line with its timing, linked as COMn.
struct RtuDrive {
    RtuDrive()
    {
        setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/"));
        drive.setRecorderBlockBytes(kBlockBytes);
        drive.setRecorderData(std::vector<std::uint8_t>(kRecorderBytes, 0xA5));
        ports.link(kCom, rtu.devicePath());
    }
    static qoma::sim::RtuSettings settings()
    {
        qoma::sim::RtuSettings line;
        line.address = kUnit;
        line.baud = kBaud;
        line.lineTiming = true;
        return line;
    }
    qoma::testing::PortFolder ports;
    qoma::sim::DriveCore drive;
    qoma::sim::RtuFrontEnd rtu{drive, settings()};
};

void reportUpload(benchmark::State& state, std::chrono::duration<double> taken)
{
    state.counters["floor_ms"] = uploadFloorSeconds() * 1e3;
    if (state.iterations() > 0)
        state.counters["ratio_to_floor"] =
            taken.count() / static_cast<double>(state.iterations()) / uploadFloorSeconds();
}

// The protocol's own upload loop on the same line, for comparison.
void rtuUpload16kProtocol(benchmark::State& state)
{
    RtuDrive line;
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    const auto found = std::find_if(list.begin(), list.end(), [](const auto& i) { return i->getUniqueId() == kCom; });
    if (found == list.end()) return state.SkipWithError("COM port not listed");
    GenericParameters format;
    format.setString(0, corvane::WString("N"));
    format.setString(2, corvane::WString("1"));
    (*found)->setParameters(format);
    (*found)->setBaudrate(kBaud);
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(*found);
    if (protocol.openInterface(kUnit) != 1) return state.SkipWithError("cannot open the line");
    const auto start = Clock::now();
    for (auto _ : state) {
        if (protocol.initUpload(kUnit) != 1) return state.SkipWithError("the upload did not start");
        corvane::WString data;
        int32_t finished = 0;
        for (int32_t packet = 1; finished == 0; ++packet)
            if (protocol.getUpload(kUnit, 256, packet, data, finished) < 0)
                return state.SkipWithError("a packet failed");
    }
    reportUpload(state, Clock::now() - start);
    protocol.closeInterface();
}

void rtuUpload16k(benchmark::State& state)
{
    RtuDrive line;
    std::string whyNot;
    auto device = client().connect("ModbusRS485", whyNot);
    if (!device) return state.SkipWithError(whyNot.c_str());
    auto container = device.as<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    FinishedSink sink;
    DWORD cookie = 0;
    if (!container || container->FindConnectionPoint(IID_IFieldbusDeviceEvent, point.put()) != S_OK ||
        point->Advise(&sink, &cookie) != S_OK)
        return state.SkipWithError("no event sink");
    const auto start = Clock::now();
    for (auto _ : state) {
        sink.finished = false;
        if (device->startUpload() != S_OK ||
            !qoma::com::pumpUntil([&] { return sink.finished; }, std::chrono::seconds(60)) || sink.result != 0) {
            state.SkipWithError("the upload failed");
            break;
        }
    }
    reportUpload(state, Clock::now() - start);
    point->Unadvise(cookie);
    device.reset();
    client().bus.reset();
}

} // namespace

int main(int argc, char** argv)
{
    qoma::sim::TcpSettings tcp;
    tcp.address = kTcpAddress;
    tcp.unit = kUnit;
    tcpDrive().define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
    try {
        tcpServer() = std::make_unique<qoma::sim::TcpFrontEnd>(tcpDrive(), tcp);
    } catch (const std::exception&) {
        // Reported by the TCP benchmarks as skipped.
    }
    benchmark::RegisterBenchmark("tcp_read_protocol", tcpReadProtocol)->MinTime(2.0)->UseRealTime();
    benchmark::RegisterBenchmark("tcp_read_com", tcpReadCom)->MinTime(2.0)->UseRealTime();
    benchmark::RegisterBenchmark("tcp_read_side_by_side", tcpReadSideBySide)->MinTime(4.0)->UseRealTime();
    benchmark::RegisterBenchmark("rtu_upload_16k_protocol", rtuUpload16kProtocol)
        ->Iterations(2)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rtu_upload_16k", rtuUpload16k)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    client().bus.reset();
    client().manager.reset();
    tcpServer().reset();
    return 0;
}
