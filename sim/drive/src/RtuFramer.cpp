#include "qoma/sim/RtuFramer.h"

#include "qoma/sim/RtuRequest.h"

namespace qoma::sim {

void RtuFramer::push(const std::uint8_t* bytes, std::size_t count)
{
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

std::optional<std::vector<std::uint8_t>> RtuFramer::next(bool silent)
{
    for (;;) {
        const std::uint8_t* start = bytes_.data() + head_;
        const std::size_t available = buffered();
        if (available == 0) return std::nullopt;
        const auto length = rtuRequestLength(start, available);
        if (length && *length > 0 && available >= *length) {
            if (resynchronising_ && !rtuCrcValid(start, *length)) {
                ++head_; // looked like a request, was not one
                continue;
            }
            std::vector<std::uint8_t> frame(start, start + *length);
            head_ += *length;
            resynchronising_ = false;
            return frame;
        }
        if (silent) {
            // Unknown layout: the rest is one frame. Known layout: a frame cut
            // short, dropped as a real slave does.
            std::optional<std::vector<std::uint8_t>> rest;
            if (!length) rest.emplace(start, start + available);
            bytes_.clear();
            head_ = 0;
            resynchronising_ = false;
            if (rest) return rest;
            return std::nullopt;
        }
        if (!length && (resynchronising_ || available > kMaxRtuFrameBytes)) {
            resynchronising_ = true;
            ++head_;
            continue;
        }
        return std::nullopt; // wait for more bytes or the silence
    }
}

} // namespace qoma::sim
