// qoma-drivesim started with a sample description answers every object over
// DeviceNet with the size the description gives it, the objects its own
// behaviours keep (test signal, recorder) included: the program reads each
// object with the description's size and takes no answer of another. The
// recorder's objects are those of the program's fixed table.
#include "../program/DrivesimProcess.h"
#include "fixtures/TempFolder.h"
#include "qoma/sim/DescriptionFile.h"
#include "qoma/sim/DeviceNetResponder.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorWire.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace qoma::sim;

constexpr int kWaitMs = 5000;
constexpr std::uint16_t kBaud = 125;
constexpr std::uint8_t kMac = 63;

// One DeviceNet explicit request at a time over the drive's bus socket.
class DeviceNetClient {
public:
    explicit DeviceNetClient(const std::filesystem::path& socket)
    {
        fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~DeviceNetClient()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    DeviceNetClient(const DeviceNetClient&) = delete;
    DeviceNetClient& operator=(const DeviceNetClient&) = delete;

    bool connected() const { return connected_; }
    bool open()
    {
        const auto answer = exchange(wire::encode(wire::DnOpen{kBaud, kMac}));
        const auto accepted = answer ? wire::decodeOpenAnswer(*answer) : std::nullopt;
        return accepted && *accepted;
    }
    std::optional<wire::DnAnswer> read(std::uint16_t index, std::uint16_t subindex)
    {
        wire::DnRequest request;
        request.baudKbit = kBaud;
        request.macId = kMac;
        request.service = DeviceNetResponder::kGetAttributeSingle;
        request.classId = static_cast<std::uint16_t>(index + DeviceNetResponder::kClassOffset);
        request.instance = 1;
        request.attribute = subindex;
        const auto answer = exchange(wire::encode(request));
        return answer ? wire::decodeDnAnswer(*answer) : std::nullopt;
    }

private:
    std::optional<wire::Bytes> exchange(const wire::Bytes& message)
    {
        if (::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size()))
            return std::nullopt;
        pollfd fd{fd_, POLLIN, 0};
        if (::poll(&fd, 1, kWaitMs) != 1) return std::nullopt;
        wire::Bytes answer(wire::kMaxMessage);
        const auto n = ::recv(fd_, answer.data(), answer.size(), 0);
        if (n <= 0) return std::nullopt;
        answer.resize(static_cast<std::size_t>(n));
        return answer;
    }

    int fd_ = -1;
    bool connected_ = false;
};

class DrivesimObjectSizes : public testing::TestWithParam<const char*> {};

TEST_P(DrivesimObjectSizes, EveryObjectAnswersWithItsDescribedSizeOverDeviceNet)
{
    const std::string sample = std::string(QOMA_SOURCE_DIR) + "/gui/data/database/" + GetParam();
    // The sizes as the description makes them, on a drive without behaviours.
    DriveCore described;
    loadDescription(described, sample);
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint8_t>> objects;
    described.locked([&objects](ObjectDictionary& dictionary) {
        dictionary.forEach([&objects](std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry) {
            objects.emplace_back(index, subindex, entry.size);
        });
    });

    qoma::testing::TempFolder folder("qoma-drivesim-sizes");
    const auto socket = folder.path() / "bus";
    qoma::testing::DrivesimProcess program({"--bus", socket.string(), "--description", sample}, folder.path());
    ASSERT_TRUE(program.lineStartingWith("Vendor bus:")) << program.errors();
    DeviceNetClient client(socket);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.open());
    std::size_t answered = 0;
    for (const auto& [index, subindex, size] : objects) {
        const auto answer = client.read(index, subindex);
        ASSERT_TRUE(answer) << index << "." << subindex;
        // Objects that refuse a read now (an upload word without an upload) have no size to show.
        if (answer->generalStatus != 0) continue;
        ++answered;
        EXPECT_EQ(answer->data.size(), size) << "object " << index << "." << subindex;
    }
    EXPECT_GT(answered, objects.size() * 9 / 10);

    // The recorder's objects are those of the program's fixed table, in its
    // sizes: the sample lists them so, and the drive answers so.
    constexpr std::pair<std::uint16_t, std::size_t> kRecorderTable[] = {
        {1, 2},  {4, 4},  {5, 2},  {7, 2},  {8, 2},  {9, 2},  {10, 2}, {11, 4}, {12, 4}, {13, 4},
        {14, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 4}, {20, 4}, {21, 4}, {22, 4}, {23, 2}};
    std::size_t listed = 0;
    for (const auto& [index, subindex, size] : objects) listed += index == 50 ? 1 : 0;
    EXPECT_EQ(listed, std::size(kRecorderTable));
    for (const auto& [subindex, size] : kRecorderTable) {
        const auto answer = client.read(50, subindex);
        ASSERT_TRUE(answer) << "50." << subindex;
        ASSERT_EQ(answer->generalStatus, 0) << "50." << subindex;
        EXPECT_EQ(answer->data.size(), size) << "50." << subindex;
    }
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, DrivesimObjectSizes,
                         testing::Values("qoma123450_00100.gdb", "qoma212490_00260.gdb", "qoma402000_00312.gdb"),
                         [](const testing::TestParamInfo<const char*>& sample) {
                             return std::string(sample.param).substr(0, 9);
                         });

} // namespace
