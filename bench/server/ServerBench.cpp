// The component as a client sees it, against what lies below it, side by
// side in one run (alternating batches; minimum, median and maximum of each
// figure over the batches):
// - tcp_read_side_by_side: single object reads over Modbus TCP, by the Modbus
//   TCP protocol itself and through the COM client (libnexolink.so
//   registered and created by ProgID); com_share_pct is the COM rate as a
//   share of the protocol's in the neighbouring batch (goal: at least 95 %);
// - rtu_upload_side_by_side: the recorder upload over Modbus RTU at 38400
//   baud (a rate the interface offers), the drive keeping the line's timing,
//   through COM and by the protocol's own upload loop on the same line;
//   ratio is the time taken over the time the wire needs for every frame and
//   the 3.5-character silence after each exchange (goal through COM: at most
//   1.15).
#include "com/Apartment.h"
#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ComPtr.h"
#include "environment/ComponentFolders.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "typelib/Nexolink.h"
#include "RtuLine.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace Nexolink;
using qoma::com::Bstr;
using qoma::com::ComPtr;
using Clock = std::chrono::steady_clock;

constexpr const char* kTcpAddress = "127.0.53.9";
constexpr const char* kTcpAddressNumber = "154468479"; // 127.0.53.9 as its address number: 127 + 53 * 65536 + 9 * 2^24
constexpr int kCom = 17;
constexpr std::uint32_t kBaud = 38400;
constexpr std::size_t kRecorderBytes = 8192;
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

// Both roads in alternating batches of reads, so that a load that drifts
// during the run weighs on both alike.
void tcpReadSideBySide(benchmark::State& state)
{
    FieldbusProtocolModbusTcp protocol(0);
    if (!openTcpProtocol(state, protocol)) return;
    std::string whyNot;
    auto device = client().connect("ModbusTCP", whyNot);
    if (!device) return state.SkipWithError(whyNot.c_str());
    constexpr int kRounds = 21;
    constexpr int kBatch = 40000;
    const auto protocolBatch = [&] {
        for (int i = 0; i < kBatch; ++i) {
            int32_t value = 0;
            if (protocol.readParameter(kUnit, 4, 40, 1, value) != 1 || value != 7) return false;
        }
        return true;
    };
    const auto comBatch = [&] {
        for (int i = 0; i < kBatch; ++i) {
            LONG value = 0;
            if (device->get_Parameter(4, 40, 1, &value) != S_OK || value != 7) return false;
        }
        return true;
    };
    const auto timed = [](const auto& batch) -> std::optional<double> {
        const auto start = Clock::now();
        if (!batch()) return std::nullopt;
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    qoma::bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const bool protocolFirst = round % 2 == 0;
            const auto first = protocolFirst ? timed(protocolBatch) : timed(comBatch);
            const auto second = protocolFirst ? timed(comBatch) : timed(protocolBatch);
            if (!first || !second) return state.SkipWithError("a read failed");
            const double protocolTime = protocolFirst ? *first : *second;
            const double comTime = protocolFirst ? *second : *first;
            figures.add("protocol_per_s", kBatch / protocolTime);
            figures.add("com_per_s", kBatch / comTime);
            figures.add("com_share_pct", 100.0 * protocolTime / comTime);
        }
    }
    figures.report(state, "tcp reads");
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
struct RtuDrive : qoma::bench::TimedRtuDrive {
    RtuDrive() : TimedRtuDrive(kBaud, kUnit)
    {
        setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/"));
        drive.setRecorderBlockBytes(kBlockBytes);
        drive.setRecorderData(std::vector<std::uint8_t>(kRecorderBytes, 0xA5));
        ports.link(kCom, rtu->devicePath());
    }
    qoma::testing::PortFolder ports;
};

// The protocol's own upload loop on the line the COM device opened (the
// serial library keeps one port per process): one whole upload.
bool uploadByProtocol(FieldbusProtocolModbusRtu& protocol)
{
    if (protocol.initUpload(kUnit) != 1) return false;
    corvane::WString data;
    int32_t finished = 0;
    for (int32_t packet = 1; finished == 0; ++packet)
        if (protocol.getUpload(kUnit, 256, packet, data, finished) < 0) return false;
    return true;
}

void rtuUploadSideBySide(benchmark::State& state)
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
    const auto uploadByCom = [&] {
        sink.finished = false;
        return device->startUpload() == S_OK &&
               qoma::com::pumpUntil([&] { return sink.finished; }, std::chrono::seconds(120)) && sink.result == 0;
    };

    const auto transport = qoma::bench::rtuTransport(kCom, kBaud);
    if (!transport) return state.SkipWithError("COM port not listed");
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(transport);
    // Opens the same port again with the same settings.
    if (protocol.openInterface(kUnit) != 1) return state.SkipWithError("cannot open the line");

    constexpr int kRounds = 5;
    qoma::bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const bool comFirst = round % 2 == 0;
            std::chrono::duration<double> comTime{0}, protocolTime{0};
            for (int turn = 0; turn < 2; ++turn) {
                const bool com = (turn == 0) == comFirst;
                const auto start = Clock::now();
                if (!(com ? uploadByCom() : uploadByProtocol(protocol))) return state.SkipWithError("an upload failed");
                (com ? comTime : protocolTime) = Clock::now() - start;
            }
            figures.add("com_ratio", comTime.count() / uploadFloorSeconds());
            figures.add("protocol_ratio", protocolTime.count() / uploadFloorSeconds());
        }
    }
    state.counters["floor_ms"] = uploadFloorSeconds() * 1e3;
    figures.report(state, "rtu upload");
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
    benchmark::RegisterBenchmark("tcp_read_side_by_side", tcpReadSideBySide)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rtu_upload_side_by_side", rtuUploadSideBySide)
        ->Iterations(1)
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
