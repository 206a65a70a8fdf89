#pragma once
// The parameter list's index by address: the addresses sorted, each with the
// first parameter in list order there at the same position. Two small arrays
// that a lookup searches in few cache lines, where a large drive's hash table
// would take a distant line for each.

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

namespace qoma::gui {

class parameter;

class AddressIndex {
public:
    void clear();
    void reserve(std::size_t count);
    bool isEmpty() const { return keys_.empty(); }
    // Adds p at key, after every parameter added before it in list order.
    // Added in rising order the index stays sorted as it grows; otherwise it
    // is sorted at the next lookup.
    void append(quint32 key, const std::shared_ptr<parameter>& p);
    // The entry at key; null when there is none.
    const std::weak_ptr<parameter>* find(quint32 key);

private:
    void sort();

    std::vector<quint32> keys_;
    std::vector<std::weak_ptr<parameter>> targets_;
    std::size_t lastFound_ = 0;
    // Keys rising, one entry each.
    bool sorted_ = true;
};

} // namespace qoma::gui
