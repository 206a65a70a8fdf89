#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qoma::sim {

// The recorder's buffer as the upload service hands it out in numbered blocks.
class Recorder {
public:
    static constexpr std::size_t kBlockBytes = 200;
    // What a block answer carries at most: a Modbus RTU frame of 256 bytes
    // less the address, function, two zero bytes, status, end flag, length
    // (9 bytes) and the CRC (2).
    static constexpr std::size_t kMaxBlockBytes = 245;
    static constexpr std::uint8_t kAccepted = 0xFE;
    static constexpr std::uint8_t kRefused = 0x01;

    struct Block {
        std::uint8_t status = kRefused;
        bool last = false;
        std::vector<std::uint8_t> data;
    };

    void setData(std::vector<std::uint8_t> data) { data_ = std::move(data); }
    // Bytes per block, 1 to kMaxBlockBytes; a serial link may carry fewer
    // than kBlockBytes. Plainly wrong result otherwise: a larger size would
    // answer a block request with more than any RTU frame carries.
    void setBlockBytes(std::size_t bytes) { blockBytes_ = std::clamp<std::size_t>(bytes, 1, kMaxBlockBytes); }
    const std::vector<std::uint8_t>& data() const { return data_; }

    std::uint8_t begin();
    Block block(std::uint16_t session, std::uint16_t packet);
    std::uint8_t end(std::uint16_t session);
    // True once after an upload ended that had handed out its last block:
    // the recorder leaves its upload state then.
    bool takeCompletedUpload();

private:
    std::vector<std::uint8_t> data_;
    std::size_t blockBytes_ = kBlockBytes;
    bool open_ = false;
    bool lastHandedOut_ = false;
    bool completed_ = false;
};

} // namespace qoma::sim
