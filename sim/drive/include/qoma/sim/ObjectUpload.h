#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qoma::sim {

// The recorder upload as links without an upload service run it, through
// drive objects: writing the start code to 4.9 starts it, 4.11 gives the
// 16-bit words still to come, each read of 4.12 hands out the next two words
// (four bytes, the first byte in the highest position, so the value's hex
// digits follow the buffer's byte order; a short tail reads as zeros), and
// writing 0 to 50.1 ends it. Not locked: the drive core serialises it.
class ObjectUpload {
public:
    static constexpr std::uint16_t kControlIndex = 4, kControlSub = 9;
    static constexpr std::uint16_t kWordsIndex = 4, kWordsSub = 11;
    static constexpr std::uint16_t kDataIndex = 4, kDataSub = 12;
    static constexpr std::uint16_t kEndIndex = 50, kEndSub = 1;
    static constexpr std::uint32_t kStartCode = 0x00170032;
    // Diagnostic of a 4.12 read with nothing left to hand out.
    static constexpr std::uint16_t kNoData = 0x0024;

    void start(const std::vector<std::uint8_t>& data);
    void finish();
    bool active() const { return active_; }
    std::uint32_t wordsAvailable() const;
    // The next four bytes; nothing when no upload runs or all were handed out.
    std::optional<std::uint32_t> next();

private:
    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
    bool active_ = false;
};

} // namespace qoma::sim
