#pragma once
// Takes a fuzz input apart: fixed-size fields, length-prefixed pieces, lines
// and the rest. A field past the end reads as zero and a piece comes out
// short, so every input is usable and the fuzzer need not learn a format
// before it reaches the code under test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qoma::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t left() const { return size_ - at_; }

    std::uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    // Little-endian.
    std::uint16_t u16()
    {
        const std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | u8() << 8);
    }
    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | static_cast<std::uint32_t>(u16()) << 16;
    }

    // Up to count bytes; fewer at the end.
    std::vector<std::uint8_t> bytes(std::size_t count)
    {
        const std::size_t n = std::min(count, left());
        std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }
    // A length byte, then that many bytes.
    std::vector<std::uint8_t> piece() { return bytes(u8()); }

    // Up to the next end character (consumed, not returned) or the end.
    std::string line(char end = '\n')
    {
        std::string out;
        while (at_ < size_) {
            const char c = static_cast<char>(data_[at_++]);
            if (c == end) break;
            out += c;
        }
        return out;
    }

    std::vector<std::uint8_t> rest() { return bytes(left()); }
    std::string restText()
    {
        const auto all = rest();
        return std::string(all.begin(), all.end());
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace qoma::fuzz
