/*
 * Plays the drive's side of a firmware download as a strict sequence of phases: test mode, loading
 * the API, running it, erasing, loading the firmware and finished. Most steps take two telegrams:
 * an action code, checked by action, and then its data, handled by actionData. phase_ says how far
 * the download is, lastAction_ which action still waits for its data or its read, and pending_
 * which chunk has been announced but not stored. A telegram out of turn is refused and leaves
 * these three as they were. write and read count telegrams and inject the requested faults before
 * the normal handling.
 */
#include "qoma/sim/FlashTarget.h"

#include <algorithm>

namespace qoma::sim {
namespace {

constexpr std::uint16_t kTestModeIndex = 1, kTestModeSub = 11;
constexpr std::uint16_t kRequestIndex = 1, kRequestSub = 26;
constexpr std::uint16_t kActionIndex = 4, kActionSub = 13;
constexpr std::uint16_t kDataIndex = 4, kDataSub = 14;
constexpr std::size_t kInfoBytes = 8;

// The answer holds the value read, an error code, the reason for it, and whether to leave the
// telegram unanswered.
FlashAnswer refused(std::uint16_t why)
{
    return {0, FlashTarget::kRefused, why, false};
}

} // namespace

bool FlashTarget::isFlashObject(std::uint16_t index, std::uint16_t subindex)
{
    return (index == kTestModeIndex && subindex == kTestModeSub) ||
           (index == kRequestIndex && subindex == kRequestSub) || (index == kActionIndex && subindex == kActionSub) ||
           isReadable(index, subindex);
}

bool FlashTarget::isTestModeObject(std::uint16_t index, std::uint16_t subindex)
{
    return index == kTestModeIndex && subindex == kTestModeSub;
}

bool FlashTarget::isReadable(std::uint16_t index, std::uint16_t subindex)
{
    return index == kDataIndex && subindex == kDataSub;
}

void FlashTarget::setFaults(const FlashFaults& faults)
{
    faults_ = faults;
    // Counting starts again, so the N of an injected fault is relative to this call.
    telegrams_ = 0;
}

FlashAnswer FlashTarget::write(std::uint16_t index, std::uint16_t subindex, const std::vector<std::uint8_t>& data,
                               ByteOrder order)
{
    // Reads and writes share this count, and refused telegrams count too. A telegram hit by an
    // injected fault never reaches handleWrite, so the download state is unchanged and a repeat is
    // handled as telegram N + 1.
    ++telegrams_;
    if (faults_.exceptionOnTelegram == telegrams_) return {0, kDeviceFailure, kFaultInjected, false};
    if (faults_.silenceOnTelegram == telegrams_) return {0, 0, 0, true};
    return handleWrite(index, subindex, data, order);
}

FlashAnswer FlashTarget::read(std::uint16_t index, std::uint16_t subindex)
{
    ++telegrams_;
    if (faults_.exceptionOnTelegram == telegrams_) return {0, kDeviceFailure, kFaultInjected, false};
    if (faults_.silenceOnTelegram == telegrams_) return {0, 0, 0, true};
    // The erase state can be read only right after its action, and one action allows one read.
    if (!isReadable(index, subindex) || phase_ != Phase::Erasing || lastAction_ != Action::EraseState)
        return refused(kOutOfOrder);
    lastAction_.reset();
    // Counted before the sections are worked out, so the first query is poll 1.
    ++polls_;
    const unsigned erased = erasedSections();
    // Clears the lowest bits, one for each erased section: with 3 erased, (1 << 3) - 1 = 7 removes
    // bits 0 to 2. A bit still set means a section not yet erased.
    const std::uint32_t notErased = kSectionMask & ~((1u << erased) - 1u);
    return {notErased, 0, 0, false};
}

FlashAnswer FlashTarget::handleWrite(std::uint16_t index, std::uint16_t subindex, const std::vector<std::uint8_t>& data,
                                     ByteOrder order)
{
    if (index == kTestModeIndex && subindex == kTestModeSub) {
        // The test word has to be exactly 4 bytes long; a refused word does not disturb a running
        // download.
        const auto word = data.size() == 4 ? valueOf(data, 0, 4, order) : std::nullopt;
        if (!word || *word != kTestWord || faults_.wrongTestWord) return refused(kBadValue);
        // A new download, whatever state the last one left.
        phase_ = Phase::TestMode;
        lastAction_.reset();
        pending_.reset();
        // firmware_ is kept here, so the last image stays until the next erase begins.
        api_.clear();
        polls_ = 0;
        return {};
    }
    if (index == kRequestIndex && subindex == kRequestSub) {
        if (phase_ != Phase::TestMode) return refused(kOutOfOrder);
        const auto code = valueOf(data, 0, data.size(), order);
        if (!code || *code != kFlashRequestCode) return refused(kBadValue);
        phase_ = Phase::LoadingApi;
        return {};
    }
    if (index == kActionIndex && subindex == kActionSub) {
        const auto code = valueOf(data, 0, data.size(), order);
        return code ? action(*code) : refused(kBadValue);
    }
    if (isReadable(index, subindex)) return actionData(data, order);
    return refused(kOutOfOrder);
}

FlashAnswer FlashTarget::action(std::uint32_t code)
{
    // An action whose data has not come yet blocks every other one.
    const bool awaitingData = lastAction_ && *lastAction_ != Action::EraseState;
    // The code is checked before the cast, which relies on the actions being numbered without gaps
    // from ApiAddress to Finish.
    if (awaitingData || code < static_cast<std::uint32_t>(Action::ApiAddress) ||
        code > static_cast<std::uint32_t>(Action::Finish))
        return refused(awaitingData ? kOutOfOrder : kBadValue);
    const auto next = static_cast<Action>(code);
    bool inOrder = false;
    switch (next) {
        case Action::ApiAddress:
            inOrder = phase_ == Phase::LoadingApi && !pending_;
            break;
        case Action::ApiData:
            inOrder = phase_ == Phase::LoadingApi && pending_;
            break;
        case Action::JumpApi:
            // Leaving the API phase needs at least one stored chunk and none still announced.
            inOrder = phase_ == Phase::LoadingApi && !pending_ && !api_.empty();
            break;
        case Action::EraseSections:
            inOrder = phase_ == Phase::ApiRunning;
            break;
        case Action::EraseState:
            inOrder = phase_ == Phase::Erasing;
            break;
        case Action::FlashAddress:
            // The first address is accepted only when all sections are erased; later ones only
            // when the previous chunk has been stored.
            inOrder = (phase_ == Phase::Erasing && erasedSections() == kSections) ||
                      (phase_ == Phase::LoadingFirmware && !pending_);
            break;
        case Action::FlashData:
            inOrder = phase_ == Phase::LoadingFirmware && pending_;
            break;
        case Action::Finish:
            inOrder = phase_ == Phase::LoadingFirmware && !pending_ && !firmware_.empty();
            break;
    }
    if (!inOrder) return refused(kOutOfOrder);
    // Drops an erase state query that was never read.
    lastAction_.reset();
    switch (next) {
        case Action::JumpApi:
            // Jumping and finishing carry no data, so lastAction_ stays empty and the next action
            // is not blocked.
            phase_ = Phase::ApiRunning;
            break;
        case Action::FlashAddress:
            phase_ = Phase::LoadingFirmware;
            lastAction_ = next;
            break;
        case Action::Finish:
            phase_ = Phase::Finished;
            ++finished_;
            break;
        default:
            lastAction_ = next;
    }
    return {};
}

// Data that is refused leaves lastAction_ set, so the tool can send it again but cannot start
// another action first.
FlashAnswer FlashTarget::actionData(const std::vector<std::uint8_t>& data, ByteOrder order)
{
    if (!lastAction_) return refused(kOutOfOrder);
    switch (*lastAction_) {
        case Action::ApiAddress:
        case Action::FlashAddress: {
            if (data.size() != kInfoBytes) return refused(kBadValue);
            // The length comes first, in bytes 0 to 3, and the address in bytes 4 to 7. The size
            // test above ensures that both values exist.
            const auto words = valueOf(data, 0, 4, order);
            const auto address = valueOf(data, 4, 4, order);
            if (*words == 0) return refused(kBadValue);
            pending_ = Pending{*address, *words};
            lastAction_.reset();
            return {};
        }
        case Action::ApiData:
            return storeChunk(api_, data, order);
        case Action::FlashData:
            return storeChunk(firmware_, data, order);
        case Action::EraseSections: {
            const auto mask = data.size() <= 4 ? valueOf(data, 0, data.size(), order) : std::nullopt;
            // Only a request to erase all sections at once is accepted.
            if (!mask || *mask != kSectionMask) return refused(kBadValue);
            phase_ = Phase::Erasing;
            lastAction_.reset();
            // The old image goes as soon as the erase starts, and polls and time are counted from
            // here.
            firmware_.clear();
            polls_ = 0;
            eraseStart_ = std::chrono::steady_clock::now();
            return {};
        }
        // The erase state is answered by read, so data written for it is out of order.
        default:
            return refused(kOutOfOrder);
    }
}

// Both callers get here only with a chunk announced: action lets the data actions through only
// while pending_ is set. The announcement is used up on success and kept on refusal.
FlashAnswer FlashTarget::storeChunk(Image& image, const std::vector<std::uint8_t>& data, ByteOrder order)
{
    // Length and address count 16-bit words, so both are doubled to get bytes: word address 0x100
    // starts at byte 0x200.
    const std::size_t bytes = std::size_t{pending_->words} * 2;
    // Modbus pads a chunk of one word to two registers.
    const bool padded = pending_->words == 1 && data.size() == 4;
    if (data.size() != bytes && !padded) return refused(kBadValue);
    // The limit is tested as if the whole chunk were new, even when it overwrites bytes already
    // stored.
    if (image.size() + bytes > kMaxImageBytes) return refused(kBadValue);
    const std::uint32_t first = pending_->address * 2;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Least significant first carries each image word with its bytes swapped.
        const std::size_t from = order == ByteOrder::LeastSignificantFirst ? (i ^ 1u) : i;
        image[first + static_cast<std::uint32_t>(i)] = data[from];
    }
    pending_.reset();
    lastAction_.reset();
    return {};
}

unsigned FlashTarget::erasedSections() const
{
    unsigned erased = kSections;
    if (faults_.eraseEndsAfterPolls) {
        const unsigned k = *faults_.eraseEndsAfterPolls;
        // Poll k reports all sections, and earlier polls a share rounded down: with k = 4, poll 2
        // reports half of them. A poll limit takes the place of the erase time.
        erased = k == 0 ? kSections : std::min(kSections, polls_ * kSections / k);
    } else if (eraseTimePerSection_.count() > 0) {
        const auto elapsed = std::chrono::steady_clock::now() - eraseStart_;
        // Whole section times only: at 2 ms per section, 7 ms give 3 sections. With a time of 0
        // the initial value stands and all are erased at once.
        erased = static_cast<unsigned>(std::min<std::int64_t>(kSections, elapsed / eraseTimePerSection_));
    }
    // Applied last, so it holds back the final section whichever way the count was reached, and
    // the firmware address stays refused.
    if (faults_.eraseNeverEnds) erased = std::min(erased, kSections - 1);
    return erased;
}

// Reads 1 to 4 bytes as one number: 01 02 gives 0x0102 with the most significant byte first and
// 0x0201 otherwise. An empty, longer or overrunning range gives no value, which lets handleWrite
// pass a telegram's full size unchecked.
std::optional<std::uint32_t> FlashTarget::valueOf(const std::vector<std::uint8_t>& data, std::size_t at,
                                                  std::size_t size, ByteOrder order)
{
    if (size == 0 || size > 4 || at + size > data.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[at + i];
        if (order == ByteOrder::MostSignificantFirst)
            value = value << 8 | byte;
        else
            value |= std::uint32_t{byte} << (8 * i);
    }
    return value;
}

} // namespace qoma::sim
