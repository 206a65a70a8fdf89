#pragma once
// One Modbus frame in the RTU layout without CRC (device address first), held
// in place so that building a request or keeping an answer allocates
// nothing: at most 256 bytes, the longest frame the RTU layout has.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Nexolink {

class ModbusFrame {
public:
    static constexpr std::size_t kCapacity = 256;

    ModbusFrame() = default;
    // Copies only the bytes the frame holds.
    ModbusFrame(const ModbusFrame& other) { assign(other.data(), other.size()); }
    ModbusFrame& operator=(const ModbusFrame& other)
    {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }

    // Appends bytes; false, and nothing appended, when they would not fit.
    bool append(const uint8_t* from, std::size_t count)
    {
        if (count > kCapacity - size_) return false;
        std::copy_n(from, count, bytes_.data() + size_);
        size_ += count;
        return true;
    }
    bool push(uint8_t byte) { return append(&byte, 1); }
    void pushWord(uint16_t word)
    {
        push(static_cast<uint8_t>(word >> 8));
        push(static_cast<uint8_t>(word & 0xFF));
    }
    // Replaces the frame; false, with an empty frame, when the bytes do not fit.
    bool assign(const uint8_t* from, std::size_t count)
    {
        size_ = 0;
        return append(from, count);
    }
    void clear() { size_ = 0; }

    const uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t operator[](std::size_t at) const { return bytes_[at]; }
    const uint8_t* begin() const { return bytes_.data(); }
    const uint8_t* end() const { return bytes_.data() + size_; }
    std::span<const uint8_t> bytes() const { return {bytes_.data(), size_}; }
    operator std::span<const uint8_t>() const { return bytes(); }

private:
    std::array<uint8_t, kCapacity> bytes_;
    std::size_t size_ = 0;
};

} // namespace Nexolink
