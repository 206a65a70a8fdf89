/*
 * Hands out a private copy of a byte block in 32-bit pieces, from start() until the data runs out
 * or finish() drops it.
 */
#include "qoma/sim/ObjectUpload.h"

namespace qoma::sim {

void ObjectUpload::start(const std::vector<std::uint8_t>& data)
{
    data_ = data;
    position_ = 0;
    active_ = true;
}

void ObjectUpload::finish()
{
    active_ = false;
    data_.clear();
    position_ = 0;
}

std::uint32_t ObjectUpload::wordsAvailable() const
{
    if (!active_ || position_ >= data_.size()) return 0;
    // Rounds up to 16-bit words: five bytes left count as three.
    return static_cast<std::uint32_t>((data_.size() - position_ + 1) / 2);
}

std::optional<std::uint32_t> ObjectUpload::next()
{
    if (!active_ || position_ >= data_.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = position_ + i;
        // Missing bytes at the end become zeros.
        value = value << 8 | (at < data_.size() ? data_[at] : 0u);
    }
    position_ += 4;
    return value;
}

} // namespace qoma::sim
