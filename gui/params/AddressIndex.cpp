#include "params/AddressIndex.h"

#include <algorithm>
#include <numeric>

namespace qoma::gui {

namespace {
// A reader skips few rows (a section without a row for each parameter).
constexpr std::size_t kForwardSteps = 4;
} // namespace

void AddressIndex::clear()
{
    keys_.clear();
    targets_.clear();
    lastFound_ = 0;
    sorted_ = true;
}

void AddressIndex::reserve(std::size_t count)
{
    keys_.reserve(count);
    targets_.reserve(count);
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
}

void AddressIndex::sort()
{
    // Stable, so that the first in list order stays first at its address.
    std::vector<std::size_t> order(keys_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    std::vector<quint32> keys;
    std::vector<std::weak_ptr<parameter>> targets;
    keys.reserve(order.size());
    targets.reserve(order.size());
    for (const std::size_t at : order) {
        if (!keys.empty() && keys.back() == keys_[at]) continue;
        keys.push_back(keys_[at]);
        targets.push_back(std::move(targets_[at]));
    }
    keys_ = std::move(keys);
    targets_ = std::move(targets);
    lastFound_ = 0;
    sorted_ = true;
}

const std::weak_ptr<parameter>* AddressIndex::find(quint32 key)
{
    if (!sorted_) sort();
    // Readers mostly ask in address order: the few entries after the last
    // one found first, then a search.
    std::size_t at = lastFound_ + 1;
    const std::size_t stop = std::min(keys_.size(), at + kForwardSteps);
    while (at < stop && keys_[at] < key) ++at;
    if (at >= stop || keys_[at] != key) {
        const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (found == keys_.end() || *found != key) return nullptr;
        at = static_cast<std::size_t>(found - keys_.begin());
    }
    lastFound_ = at;
    return &targets_[at];
}

} // namespace qoma::gui
