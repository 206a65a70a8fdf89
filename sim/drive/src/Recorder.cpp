/*
 * Hands out the recorded bytes in numbered blocks between begin() and end(). An upload counts as
 * completed when its last block was handed out before end(), and that mark stays until
 * takeCompletedUpload() collects it.
 */
#include "qoma/sim/Recorder.h"

#include <algorithm>

namespace qoma::sim {

std::uint8_t Recorder::begin()
{
    open_ = true;
    lastHandedOut_ = false;
    return kAccepted;
}

Recorder::Block Recorder::block(std::uint16_t /*session*/, std::uint16_t packet)
{
    Block block;
    // Rounds up: 250 bytes in blocks of 100 make (250 + 99) / 100 = 3. No data still makes one
    // block, empty and last.
    const std::size_t blocks = std::max<std::size_t>(1, (data_.size() + blockBytes_ - 1) / blockBytes_);
    if (!open_ || packet == 0 || packet > blocks) return block;
    // Packets count from 1: in that example packet 3 covers bytes 200 to 249.
    const std::size_t from = (packet - 1) * blockBytes_;
    const std::size_t to = std::min(data_.size(), from + blockBytes_);
    block.status = kAccepted;
    block.last = packet == blocks;
    if (block.last) lastHandedOut_ = true;
    block.data.assign(data_.begin() + static_cast<std::ptrdiff_t>(from),
                      data_.begin() + static_cast<std::ptrdiff_t>(to));
    return block;
}

std::uint8_t Recorder::end(std::uint16_t /*session*/)
{
    if (open_ && lastHandedOut_) completed_ = true;
    open_ = false;
    lastHandedOut_ = false;
    return kAccepted;
}

bool Recorder::takeCompletedUpload()
{
    const bool completed = completed_;
    completed_ = false;
    return completed;
}

} // namespace qoma::sim
