#pragma once

#include "qoma/sim/FaultSwitches.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace qoma::sim {

// How a link carries the flash target's numbers: Modbus most significant byte
// first, DeviceNet least significant first (its image words byte-swapped too).
enum class ByteOrder { MostSignificantFirst, LeastSignificantFirst };

// What the flash target makes of one request.
struct FlashAnswer {
    std::uint32_t value = 0;        // the erase state of a read
    std::uint8_t exceptionCode = 0; // 0: served
    std::uint16_t diagnostic = 0;   // why it was refused
    bool silent = false;            // no answer goes out
    bool ok() const { return exceptionCode == 0 && !silent; }
};

// The drive's side of a firmware download. The drive takes, in this order:
// the test word (1.11), the flash-request code (1.26), the flash API in
// chunks (action 1 with address/length info, action 2 with the chunk, on
// 4.13 and 4.14), the jump into the API (3), the section mask (4 then 4.14),
// erase-state queries (5, then a read of 4.14 that gives the sections not yet
// erased) until all ten are erased, the firmware in chunks (6 and 7) and the
// finish (8). A request out of this order is refused and changes nothing.
// The test word starts a new download at any point, so a drive left in flash
// mode by a broken download takes a new one. Addresses count 16-bit words.
// Not locked: the drive core owns it and serialises access.
class FlashTarget {
public:
    enum class Phase { Idle, TestMode, LoadingApi, ApiRunning, Erasing, LoadingFirmware, Finished };
    // Byte address (word address * 2 + byte) to byte.
    using Image = std::map<std::uint32_t, std::uint8_t>;

    // The drive's own constants, which the flashing program must send.
    static constexpr std::uint32_t kTestWord = 0x51464C53; // "QFLS"
    static constexpr std::uint16_t kFlashRequestCode = 0xF1A5;
    static constexpr std::uint16_t kSectionMask = 0x3FF;
    static constexpr unsigned kSections = 10;
    // Stored bytes of one image at most; a larger one is refused.
    static constexpr std::size_t kMaxImageBytes = 4u << 20;
    static constexpr std::chrono::milliseconds kDefaultEraseTimePerSection{2};

    // Refusal codes: a request out of order or with a value the drive does
    // not take, and the exception fault switch.
    static constexpr std::uint8_t kRefused = 3;       // Modbus: illegal data value
    static constexpr std::uint8_t kDeviceFailure = 4; // Modbus: slave device failure
    static constexpr std::uint16_t kOutOfOrder = 0x0030;
    static constexpr std::uint16_t kBadValue = 0x0031;
    static constexpr std::uint16_t kFaultInjected = 0x0032;

    enum class Action : std::uint32_t {
        ApiAddress = 1,
        ApiData,
        JumpApi,
        EraseSections,
        EraseState,
        FlashAddress,
        FlashData,
        Finish
    };

    // The objects of the download: written by writeBytes, 4.14 also read.
    static bool isFlashObject(std::uint16_t index, std::uint16_t subindex);
    static bool isReadable(std::uint16_t index, std::uint16_t subindex);
    // The test word's object (1.11), whose address an ordinary object shares.
    static bool isTestModeObject(std::uint16_t index, std::uint16_t subindex);

    FlashAnswer write(std::uint16_t index, std::uint16_t subindex, const std::vector<std::uint8_t>& data,
                      ByteOrder order);
    FlashAnswer read(std::uint16_t index, std::uint16_t subindex);

    // Sets the switches and starts counting telegrams anew.
    void setFaults(const FlashFaults& faults);
    void setEraseTimePerSection(std::chrono::milliseconds time) { eraseTimePerSection_ = time; }

    // The number of size bytes from at onwards, in the order; nothing when
    // they are not there or more than 4.
    static std::optional<std::uint32_t> valueOf(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t size,
                                                ByteOrder order);

    Phase phase() const { return phase_; }
    const Image& apiImage() const { return api_; }
    const Image& firmwareImage() const { return firmware_; }
    // Downloads that reached the finish.
    unsigned finishedDownloads() const { return finished_; }
    unsigned erasePolls() const { return polls_; }

private:
    struct Pending {
        std::uint32_t address = 0; // words
        std::uint32_t words = 0;
    };
    FlashAnswer handleWrite(std::uint16_t index, std::uint16_t subindex, const std::vector<std::uint8_t>& data,
                            ByteOrder order);
    FlashAnswer action(std::uint32_t code);
    FlashAnswer actionData(const std::vector<std::uint8_t>& data, ByteOrder order);
    FlashAnswer storeChunk(Image& image, const std::vector<std::uint8_t>& data, ByteOrder order);
    unsigned erasedSections() const;

    Phase phase_ = Phase::Idle;
    std::optional<Action> lastAction_; // the action that the next 4.14 write belongs to
    std::optional<Pending> pending_;   // address/length info waiting for its chunk
    Image api_;
    Image firmware_;
    unsigned finished_ = 0;
    FlashFaults faults_;
    unsigned telegrams_ = 0;
    unsigned polls_ = 0;
    std::chrono::steady_clock::time_point eraseStart_{};
    std::chrono::milliseconds eraseTimePerSection_ = kDefaultEraseTimePerSection;
};

} // namespace qoma::sim
