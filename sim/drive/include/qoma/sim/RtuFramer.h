#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qoma::sim {

// Splits what arrives on an RTU line into request frames: a request of a
// fixed layout ends at its length, one of another function at the line's
// silence. In a buffer longer than any frame, bytes that cannot start a
// request are dropped until one could start again (its length known and, once
// complete, its CRC right), so noise without a pause neither grows the buffer
// nor hides the requests that follow it.
class RtuFramer {
public:
    void push(const std::uint8_t* bytes, std::size_t count);
    // The next frame, CRC included; `silent` once the line has been quiet for
    // the gap that ends a frame (then whatever is left goes out or is dropped).
    std::optional<std::vector<std::uint8_t>> next(bool silent);
    std::size_t buffered() const { return bytes_.size() - head_; }
    bool empty() const { return buffered() == 0; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0; // bytes before it are taken or dropped
    bool resynchronising_ = false;
};

} // namespace qoma::sim
