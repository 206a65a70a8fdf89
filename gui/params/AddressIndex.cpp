#include "params/AddressIndex.h"

#include <algorithm>
#include <numeric>

namespace qoma::gui {

namespace {
// What a reader touches first of a parameter (its groups, address, name and
// display texts) lies in its first lines.
constexpr std::size_t kHintBytes = 256;
constexpr std::size_t kLineBytes = 64;
} // namespace

void AddressIndex::clear()
{
    keys_.clear();
    targets_.clear();
    hints_.clear();
    lastFound_ = 0;
    sorted_ = true;
}

void AddressIndex::reserve(std::size_t count)
{
    keys_.reserve(count);
    targets_.reserve(count);
    hints_.reserve(count);
}

void AddressIndex::append(quint32 key, const std::shared_ptr<parameter>& p)
{
    if (sorted_ && !keys_.empty() && keys_.back() >= key) {
        // At an address already there the earlier parameter stays.
        if (keys_.back() == key) return;
        sorted_ = false;
    }
    keys_.push_back(key);
    targets_.emplace_back(p);
    hints_.push_back(p.get());
}

void AddressIndex::sort()
{
    // Stable, so that the first in list order stays first at its address.
    std::vector<std::size_t> order(keys_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    std::vector<quint32> keys;
    std::vector<std::weak_ptr<parameter>> targets;
    std::vector<const parameter*> hints;
    keys.reserve(order.size());
    targets.reserve(order.size());
    hints.reserve(order.size());
    for (const std::size_t at : order) {
        if (!keys.empty() && keys.back() == keys_[at]) continue;
        keys.push_back(keys_[at]);
        targets.push_back(std::move(targets_[at]));
        hints.push_back(hints_[at]);
    }
    keys_ = std::move(keys);
    targets_ = std::move(targets);
    hints_ = std::move(hints);
    lastFound_ = 0;
    sorted_ = true;
}

const std::weak_ptr<parameter>* AddressIndex::find(quint32 key)
{
    if (!sorted_) sort();
    // Readers mostly ask in address order: the entry after the last one
    // found first, then a search.
    std::size_t at = lastFound_ + 1;
    if (at >= keys_.size() || keys_[at] != key) {
        const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (found == keys_.end() || *found != key) return nullptr;
        at = static_cast<std::size_t>(found - keys_.begin());
    }
    lastFound_ = at;
    // The reader most likely asks for the next one next; on a large drive it
    // is not in the cache. A prefetch never faults, even for a parameter
    // gone meanwhile.
    if (at + 1 < hints_.size()) {
        const char* next = reinterpret_cast<const char*>(hints_[at + 1]);
        for (std::size_t offset = 0; offset < kHintBytes; offset += kLineBytes) __builtin_prefetch(next + offset);
    }
    return &targets_[at];
}

} // namespace qoma::gui
