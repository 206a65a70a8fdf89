// Every road of the component, one row each, against a drive that answers
// every other read at once with an answer the protocol must refuse and with
// its own answer 100 ms later (fixtures/LateAnswerPeer.h): a read fails or
// gets its own request's answer, never the one of the request before it.
// Further rows let the own answer come between one answer time-out and two,
// after nothing or after a refused answer: either way it is waited out
// before the next request, never taken for that one's. Where the refused
// answer itself comes late, the next request still goes out one time-out
// after the request's own, counted from the request, not from the refused
// answer (the drive's notes of when it read each request). A second table
// leaves the request after a refused answer unanswered on the ASCII road: it
// fails with its own error.
// Each road runs through its real transport: the maker's ASCII protocol and
// Modbus RTU (through librtulink) to a scripted drive on a pseudo-terminal,
// Modbus TCP to a scripted peer on a loopback address, CANopen (PEAK and
// IXXAT) through the stand-in vendor libraries to a scripted drive on their
// bus socket. DeviceNet has no row: its responses name no object and come
// bound to their request's handle by the master library, so none is refused
// as another request's, and a refused (short) response is the request's own
// and whole; nothing of that request is left to come.
#include "ProtocolTestSupport.h"
#include "fixtures/LateAnswerPeer.h"
#include "fixtures/ModbusTcpListener.h"
#include "fixtures/ProcessLoopback.h"
#include "fixtures/RowNames.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "hardware/can/HardwareInterfacePeakCan.h"
#include "hardware/ethernet/EthernetKeys.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "hardware/serial/HardwareInterfaceSerialPort.h"
#include "hardware/serial/SerialKeys.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "qoma/sim/SocketServer.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "qoma/sim/VendorWire.h"
#include "qoma/simvendor/StandInHooks.h"
#include "sim/vendor/StandInLibrary.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Nexolink;
using corvane::WString;
using qoma::testing::LatePace;
using qoma::testing::refusedFirst;

namespace {

using qoma::test::PrintTo;

constexpr int kCom = 121;
constexpr int32_t kIndex = 28;
constexpr int32_t kSubindex = 2;
constexpr int32_t kCanNode = 127;
constexpr auto kTransportWait = std::chrono::milliseconds(500);

using Bytes = std::vector<uint8_t>;

// One read through the protocol: its value, or nothing when it failed or
// was refused.
std::optional<uint32_t> readOnce(FieldbusProtocol& protocol, int32_t address)
{
    int32_t value = 0;
    if (protocol.readParameter(address, 4, kIndex, kSubindex, value) != 1 || protocol.getLastErrorCode() != 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The listed transport of a COM port with 8 data bits, no parity, one stop
// bit (all a pseudo-terminal carries).
template <class Transport>
std::shared_ptr<Transport> listedSerial(int32_t baudrate)
{
    std::vector<std::shared_ptr<HardwareInterface>> list;
    Transport().getAvailableInterfaces(list);
    for (const auto& entry : list) {
        if (entry->getUniqueId() != kCom) continue;
        GenericParameters line;
        line.setString(SerialKeys::kParity, WString("N"));
        line.setString(SerialKeys::kDataBits, WString("8"));
        line.setString(SerialKeys::kStopBits, WString("1"));
        entry->setParameters(line);
        entry->setBaudrate(baudrate);
        return std::dynamic_pointer_cast<Transport>(entry);
    }
    return nullptr;
}

// The maker's ASCII protocol through the serial port to the scripted drive;
// use(protocol) runs while both are open.
// Where the pace sends the refused answer late, the drive's notes show the
// wait after it counted from the request.
void expectWaitFromTheRequest(LatePace pace, const std::vector<qoma::testing::RequestTimes>& requests)
{
    if (pace.refused && pace.refusedAfter.count() > 0)
        qoma::testing::expectWaitCountedFromTheRequest(requests, kTransportWait);
}

template <class Use>
void overAsciiLine(qoma::testing::SerialLatePeer::Script script, LatePace pace, Use use)
{
    qoma::testing::PortFolder ports;
    qoma::testing::SerialLatePeer drive(std::move(script), pace);
    ports.link(kCom, drive.devicePath());
    const auto serial = listedSerial<HardwareInterfaceSerialPort>(19200);
    ASSERT_TRUE(serial);
    serial->setByteTimeout(static_cast<uint32_t>(kTransportWait.count()));
    FieldbusProtocolTarvelin protocol{0};
    protocol.setHardwareInterface(serial);
    ASSERT_EQ(protocol.openInterface(1), 1);
    use(protocol);
    protocol.closeInterface();
    expectWaitFromTheRequest(pace, drive.requestTimes());
}

void tarvelin(qoma::testing::AsciiRefusal refusal, LatePace pace)
{
    overAsciiLine(qoma::testing::asciiReadScript(refusal), pace, [pace](FieldbusProtocolTarvelin& protocol) {
        qoma::testing::expectOwnAnswers([&](int) { return readOnce(protocol, 1); }, pace.unanswered);
    });
}

void modbusRtu(LatePace pace)
{
    qoma::testing::PortFolder ports;
    qoma::testing::SerialLatePeer drive(qoma::testing::rtuReadScript(), pace);
    ports.link(kCom, drive.devicePath());
    const auto transport = listedSerial<HardwareInterfaceModbusRs485Dll>(38400);
    ASSERT_TRUE(transport);
    FieldbusProtocolModbusRtu protocol{0};
    protocol.setHardwareInterface(transport);
    ASSERT_EQ(protocol.openInterface(1), 1);
    qoma::testing::expectOwnAnswers([&](int) { return readOnce(protocol, 1); }, pace.unanswered);
    protocol.closeInterface();
    expectWaitFromTheRequest(pace, drive.requestTimes());
}

// What makes the answer a Modbus TCP read is refused first: another
// register count, or a header that cannot be the request's (another protocol
// identifier, a length that leaves out the unit).
enum class TcpRefusal { AnotherRegisterCount, AnotherProtocolId, LengthOfNothing };

// A Modbus TCP peer on port 502 of a loopback address, serving one request
// at a time on any number of connections: a read of holding registers is
// answered as LateAnswerPeer.h says, refused first as the refusal gives. Its
// thread ends with the peer.
class LateTcpPeer {
public:
    LateTcpPeer(const char* address, TcpRefusal refusal, LatePace pace) : refusal_(refusal), pace_(pace)
    {
        listener_ = qoma::test::listenOnModbusPort(address, 4);
        if (listener_ < 0) return;
        listening_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~LateTcpPeer()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const int fd : clients_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    LateTcpPeer(const LateTcpPeer&) = delete;
    LateTcpPeer& operator=(const LateTcpPeer&) = delete;

    bool listening() const { return listening_; }

private:
    static constexpr std::size_t kHeader = 7; // transaction, protocol, length, unit

    static void sendAll(int fd, const Bytes& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // Header and function 3 answer with the given data bytes.
    static Bytes answer(const Bytes& request, std::size_t dataBytes, uint32_t number)
    {
        Bytes frame(request.begin(), request.begin() + kHeader);
        frame[4] = 0;
        frame[5] = static_cast<uint8_t>(3 + dataBytes);
        frame.push_back(0x03);
        frame.push_back(static_cast<uint8_t>(dataBytes));
        frame.resize(frame.size() + dataBytes, 0xEE);
        for (int i = 0; i < 4 && static_cast<std::size_t>(i) < dataBytes; ++i)
            frame[frame.size() - 1 - static_cast<std::size_t>(i)] = static_cast<uint8_t>(number >> (8 * i));
        return frame;
    }

    Bytes refused(const Bytes& request, std::size_t dataBytes) const
    {
        auto frame = answer(request, dataBytes, 0);
        switch (refusal_) {
            case TcpRefusal::AnotherRegisterCount:
                return answer(request, dataBytes - 2, 0);
            case TcpRefusal::AnotherProtocolId:
                frame[3] = 1;
                return frame;
            case TcpRefusal::LengthOfNothing:
                break;
        }
        frame.resize(kHeader - 1);
        frame[5] = 0;
        return frame;
    }

    void serveRequest(int fd, const Bytes& request)
    {
        const std::size_t bytes = 2u * request[kHeader + 4];
        const int n = ++requests_;
        if (refusedFirst(n)) {
            if (pace_.refused) sendAll(fd, refused(request, bytes));
            std::this_thread::sleep_for(pace_.lateBy);
        }
        sendAll(fd, answer(request, bytes, static_cast<uint32_t>(n)));
    }

    void serve()
    {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const int fd : clients_) fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) clients_.push_back(client);
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                uint8_t buffer[260];
                const auto got = ::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got <= 0) {
                    ::close(fds[i].fd);
                    clients_.erase(std::find(clients_.begin(), clients_.end(), fds[i].fd));
                    continue;
                }
                // One read request (12 bytes) a segment, as the link sends it.
                if (got == 12 && buffer[kHeader] == 0x03) serveRequest(fds[i].fd, Bytes(buffer, buffer + got));
            }
        }
    }

    const TcpRefusal refusal_;
    const LatePace pace_;
    int listener_ = -1;
    bool listening_ = false;
    std::vector<int> clients_; // the serving thread's until it is joined
    int requests_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void modbusTcp(TcpRefusal refusal, LatePace pace)
{
    const std::string address = qoma::testing::ProcessLoopback(0).text();
    LateTcpPeer peer(address.c_str(), refusal, pace);
    ASSERT_TRUE(peer.listening());
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters settings;
    settings.setString(EthernetKeys::kIpAddress, WString(address));
    transport->setParameters(settings);
    transport->setAnswerTimeout(kTransportWait);
    FieldbusProtocolModbusTcp protocol{0};
    protocol.setHardwareInterface(transport);
    ASSERT_EQ(protocol.openInterface(1), 1);
    qoma::testing::expectOwnAnswers([&](int) { return readOnce(protocol, 1); });
    protocol.closeInterface();
}

// A drive on the stand-in CAN libraries' bus socket, answering one frame at
// a time: an SDO upload of the object (node 127) is answered as
// LateAnswerPeer.h says, refused first with another object's SDO answer.
// While it lives, QOMA_SIM_SOCKET names its socket.
class LateBusPeer : public qoma::sim::SocketServer {
public:
    explicit LateBusPeer(LatePace pace) : SocketServer(qoma::sim::SocketLimits{}), pace_(pace)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "qoma-late-XXXXXX").string();
        if (!::mkdtemp(folder.data())) throw std::runtime_error("no folder for the bus socket");
        folder_ = folder;
        const std::string path = folder_ + "/bus";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (listener >= 0) ::close(listener);
            throw std::runtime_error("cannot bind the bus socket");
        }
        ::setenv(qoma::sim::VendorBusFrontEnd::kSocketVariable, path.c_str(), 1);
        serve(listener);
    }
    ~LateBusPeer() override
    {
        stop();
        ::unsetenv(qoma::sim::VendorBusFrontEnd::kSocketVariable);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The drive's notes on the requests it served so far; a refused answer's
    // time is when it was due to go out, no later than it went.
    std::vector<qoma::testing::RequestTimes> requestTimes() const
    {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    bool receive(Client& client) override
    {
        Bytes message(qoma::sim::wire::kMaxMessage + 1);
        const auto n = ::recv(client.fd, message.data(), message.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        if (n <= 0) return false;
        message.resize(static_cast<std::size_t>(n));
        const auto now = Clock::now();
        if (const auto frame = qoma::sim::wire::decodeCanFrame(message)) {
            if (frame->id != 0x600u + kCanNode || frame->data[0] != 0x40) return true;
            const int number = ++requests_;
            if (number == pace_.unanswered) {
                std::lock_guard lock(mutex_);
                times_.push_back({now, std::nullopt});
                return true;
            }
            auto own = *frame;
            own.id = 0x580u + kCanNode;
            own.length = 8;
            own.data[0] = 0x43;
            for (int i = 0; i < 4; ++i)
                own.data[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(number) >> (8 * i));
            sendLate(client, qoma::sim::wire::encode(own), now, number, [&] {
                auto refused = own;
                ++refused.data[3];
                return qoma::sim::wire::encode(refused);
            });
        }
        return true;
    }

    template <class Refused>
    void sendLate(Client& client, Bytes own, Clock::time_point now, int number, Refused refused)
    {
        qoma::testing::RequestTimes times{now, std::nullopt};
        if (refusedFirst(number)) {
            if (pace_.refused) {
                times.refused = now + pace_.refusedAfter;
                send(client, refused(), *times.refused, true);
            }
            now += pace_.lateBy;
        }
        {
            std::lock_guard lock(mutex_);
            times_.push_back(times);
        }
        send(client, std::move(own), now, true);
    }

    const LatePace pace_;
    std::string folder_;
    int requests_ = 0; // the serving thread's
    mutable std::mutex mutex_;
    std::vector<qoma::testing::RequestTimes> times_; // under mutex_
};

enum class CanAdapter { Peak, Ixxat };

void canOpen(CanAdapter adapter, LatePace pace)
{
    const qoma::test::StandInLibrary canApi2{"libCanApi2.so"};
    const qoma::test::StandInLibrary vcinpl{"libvcinpl.so"};
    ASSERT_TRUE(canApi2.loaded() && vcinpl.loaded());
    canApi2.get<QomaSimCanApi2ResetFn>("qomasim_canapi2_reset")();
    vcinpl.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset")();
    LateBusPeer bus(pace);
    std::vector<std::shared_ptr<HardwareInterface>> list;
    std::shared_ptr<HardwareInterface> transport;
    if (adapter == CanAdapter::Peak) {
        HardwareInterfacePeakCan().getAvailableInterfaces(list);
        ASSERT_FALSE(list.empty());
        std::dynamic_pointer_cast<HardwareInterfacePeakCan>(list.front())->setAnswerTimeout(kTransportWait);
    } else {
        HardwareInterfaceIxxatCan().getAvailableInterfaces(list);
        ASSERT_FALSE(list.empty());
        std::dynamic_pointer_cast<HardwareInterfaceIxxatCan>(list.front())->setAnswerTimeout(kTransportWait);
    }
    transport = list.front();
    transport->setBaudrate(125);
    FieldbusProtocolCanOpenUvo protocol{0};
    protocol.setHardwareInterface(transport);
    ASSERT_EQ(protocol.openInterface(kCanNode), 1);
    qoma::testing::expectOwnAnswers([&](int) { return readOnce(protocol, kCanNode); }, pace.unanswered);
    transport->closeInterface();
    expectWaitFromTheRequest(pace, bus.requestTimes());
    canApi2.get<QomaSimCanApi2ResetFn>("qomasim_canapi2_reset")();
    vcinpl.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset")();
}

void tcpAnotherRegisterCount(LatePace pace)
{
    modbusTcp(TcpRefusal::AnotherRegisterCount, pace);
}

void asciiWrongEcho(LatePace pace)
{
    tarvelin(qoma::testing::AsciiRefusal::WrongEcho, pace);
}

void peak(LatePace pace)
{
    canOpen(CanAdapter::Peak, pace);
}

void ixxat(LatePace pace)
{
    canOpen(CanAdapter::Ixxat, pace);
}

// Between one answer time-out and two: an answer that late comes after its
// request gave up, and is waited out before the next request, whether nothing
// or a refused answer came before it. The library road's read time is the
// other roads' time-out here. Modbus TCP takes a new connection after a
// refused answer at once, so nothing of the old one can come; its peer, busy
// with the late answer, would only leave the next read unanswered in time.
constexpr LatePace kLateAfterNothing{false, kTransportWait * 3 / 2};
constexpr LatePace kLateAfterRefused{true, kTransportWait * 3 / 2};
// The refused answer itself late too, well inside the time-out: a wait
// counted from it would hold the next request back by as much again.
constexpr LatePace kLateAfterLateRefusal{true, kTransportWait * 3 / 2, kTransportWait * 7 / 10};
// The second request unanswered, the third refused and its own answer late:
// the answer of the one before may still come when the third is due, so the
// third may go out only once that can no longer come (the library holds it
// back itself); its own late answer is waited out counted from when it went.
constexpr LatePace kLateAfterSilenceAndRefusal{true, kTransportWait * 3 / 2, {}, 2};
static_assert(HardwareInterfaceModbusRs485Dll::kReadTotalTimeoutMs == kTransportWait.count());

struct RoadRow {
    const char* name;
    LatePace pace;
    void (*run)(LatePace pace);
};

using qoma::testing::AsciiRefusal;

const RoadRow kRoads[] = {
    {"AsciiWrongEcho", {}, asciiWrongEcho},
    {"AsciiWrongCode", {}, [](LatePace pace) { tarvelin(AsciiRefusal::WrongCode, pace); }},
    {"AsciiAbortOfAnotherObject", {}, [](LatePace pace) { tarvelin(AsciiRefusal::AbortOfAnotherObject, pace); }},
    {"ModbusRtuAnotherRegisterCount", {}, modbusRtu},
    {"ModbusTcpAnotherRegisterCount", {}, tcpAnotherRegisterCount},
    {"ModbusTcpAnotherProtocolId", {}, [](LatePace pace) { modbusTcp(TcpRefusal::AnotherProtocolId, pace); }},
    {"ModbusTcpLengthOfNothing", {}, [](LatePace pace) { modbusTcp(TcpRefusal::LengthOfNothing, pace); }},
    {"CanOpenPeakAnotherObject", {}, peak},
    {"CanOpenIxxatAnotherObject", {}, ixxat},
    {"AsciiOneAndAHalfTimeOutsLate", kLateAfterNothing, asciiWrongEcho},
    {"AsciiWrongEchoThenOneAndAHalfTimeOutsLate", kLateAfterRefused, asciiWrongEcho},
    {"ModbusRtuOneAndAHalfTimeOutsLate", kLateAfterNothing, modbusRtu},
    {"ModbusRtuAnotherRegisterCountThenOneAndAHalfTimeOutsLate", kLateAfterRefused, modbusRtu},
    {"ModbusTcpOneAndAHalfTimeOutsLate", kLateAfterNothing, tcpAnotherRegisterCount},
    {"CanOpenPeakOneAndAHalfTimeOutsLate", kLateAfterNothing, peak},
    {"CanOpenPeakAnotherObjectThenOneAndAHalfTimeOutsLate", kLateAfterRefused, peak},
    {"CanOpenIxxatOneAndAHalfTimeOutsLate", kLateAfterNothing, ixxat},
    {"CanOpenIxxatAnotherObjectThenOneAndAHalfTimeOutsLate", kLateAfterRefused, ixxat},
    {"AsciiLateWrongEchoThenOneAndAHalfTimeOutsLate", kLateAfterLateRefusal, asciiWrongEcho},
    {"ModbusRtuLateAnotherRegisterCountThenOneAndAHalfTimeOutsLate", kLateAfterLateRefusal, modbusRtu},
    {"CanOpenPeakLateAnotherObjectThenOneAndAHalfTimeOutsLate", kLateAfterLateRefusal, peak},
    {"CanOpenIxxatLateAnotherObjectThenOneAndAHalfTimeOutsLate", kLateAfterLateRefusal, ixxat},
    {"AsciiSilenceThenWrongEchoThenOneAndAHalfTimeOutsLate", kLateAfterSilenceAndRefusal, asciiWrongEcho},
    {"ModbusRtuSilenceThenAnotherRegisterCountThenOneAndAHalfTimeOutsLate", kLateAfterSilenceAndRefusal, modbusRtu},
    {"CanOpenPeakSilenceThenAnotherObjectThenOneAndAHalfTimeOutsLate", kLateAfterSilenceAndRefusal, peak},
    {"CanOpenIxxatSilenceThenAnotherObjectThenOneAndAHalfTimeOutsLate", kLateAfterSilenceAndRefusal, ixxat},
};

class LateAnswerRoads : public testing::TestWithParam<RoadRow> {};

TEST_P(LateAnswerRoads, AReadGetsItsOwnAnswerOrFails)
{
    GetParam().run(GetParam().pace);
}

INSTANTIATE_TEST_SUITE_P(Roads, LateAnswerRoads, testing::ValuesIn(kRoads), qoma::test::RowName{});

// The maker's ASCII protocol after an answer it refused whose own answer
// comes kLateBy later: the next request, which the drive leaves unanswered,
// fails with its own last error. It neither takes the late answer for its
// own nor keeps the refused answer's code; the serial port names no code for
// an answer that did not come.
struct SilenceRow {
    const char* name;
    // The drive: the first request refused, then answered late.
    qoma::testing::SerialLatePeer::Script (*script)();
    // One request, its result.
    int32_t (*request)(FieldbusProtocolTarvelin& protocol);
};

// A write ("09", object, value) echoed whole; refused first by the echo of
// another object's write.
qoma::testing::SerialLatePeer::Script asciiWriteScript()
{
    auto script = qoma::testing::asciiReadScript(AsciiRefusal::WrongEcho); // its line end
    script.refused = [](const Bytes& request) {
        Bytes echo = request;
        echo[3] = echo[3] == '9' ? '0' : static_cast<uint8_t>(echo[3] + 1); // another subindex
        return echo;
    };
    script.own = [](const Bytes& request, int) { return request; };
    return script;
}

const SilenceRow kSilenceRows[] = {
    {"WriteAfterAnotherObjectsEcho", asciiWriteScript,
     [](FieldbusProtocolTarvelin& protocol) { return protocol.writeParameter(1, 4, kIndex, kSubindex, 7); }},
    {"ReadAfterAnotherObjectsAnswer", [] { return qoma::testing::asciiReadScript(AsciiRefusal::WrongEcho); },
     [](FieldbusProtocolTarvelin& protocol) {
         int32_t value = 0;
         return protocol.readParameter(1, 4, kIndex, kSubindex, value);
     }},
};

class AsciiLateAnswerThenSilence : public testing::TestWithParam<SilenceRow> {};

TEST_P(AsciiLateAnswerThenSilence, TheUnansweredRequestFailsWithItsOwnError)
{
    const auto send = GetParam().request;
    auto script = GetParam().script();
    script.own = [own = script.own](const Bytes& request, int n) { return n == 2 ? Bytes{} : own(request, n); };
    overAsciiLine(std::move(script), {}, [send](FieldbusProtocolTarvelin& protocol) {
        EXPECT_EQ(send(protocol), 0) << "refused";
        EXPECT_EQ(protocol.getLastErrorCode(), ProtocolError::kInvalidAnswer);
        EXPECT_EQ(send(protocol), 0) << "unanswered";
        EXPECT_EQ(protocol.getLastErrorCode(), 0) << "the code of the refused answer before";
        EXPECT_EQ(protocol.getLastErrorString(), WString()) << "the text of the refused answer before";
    });
}

INSTANTIATE_TEST_SUITE_P(Ascii, AsciiLateAnswerThenSilence, testing::ValuesIn(kSilenceRows), qoma::test::RowName{});

} // namespace
