/*
 * Keeps names in a hash table that is probed slot by slot. The entries lie in a vector in the
 * order added, and the slots refer to them by place, so the two must change together. An insert
 * grows the table if needed, then searches it, then appends. A removal closes the gaps in the
 * vector and so shifts the places, which is why the slots are then rebuilt.
 */
#include "params/ParameterNames.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace qoma::gui {

namespace {
// The table is at most this full (in eighths): a search for a missing name
// then ends within a few slots.
constexpr std::size_t kMaxLoadEighths = 6;
constexpr std::size_t kFewestSlots = 16;
} // namespace

// Seeded as Qt's own hashes are: names from a file cannot be chosen to
// collide and make a load slow.
ParameterNames::ParameterNames() : seed_(QHashSeed::globalSeed()) {}

void ParameterNames::clear()
{
    entries_.clear();
    slots_.clear();
}

// A power of two, so that a mask can wrap the probe. For 11 names 88 / 6 + 1 gives 15, so 16 slots
// do; a twelfth name gives 17 and so 32 slots.
std::size_t ParameterNames::slotsFor(std::size_t names) const
{
    return std::bit_ceil(std::max(kFewestSlots, names * 8 / kMaxLoadEighths + 1));
}

void ParameterNames::reserve(qsizetype count)
{
    if (count <= 0) return;
    const auto names = static_cast<std::size_t>(count);
    entries_.reserve(names);
    if (slotsFor(names) > slots_.size()) rebuildTable(slotsFor(names));
}

quint32 ParameterNames::hashOf(QStringView name) const
{
    return static_cast<quint32>(qHash(name, seed_));
}

// Needs a table that has slots: with none, the mask would wrap to all ones and the index would run
// past the end. The load limit leaves some slots empty, and these end the loop for a missing name.
std::size_t ParameterNames::slotOf(QStringView name, quint32 hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.place == 0) return at;
        if (slot.hash == hash && entries_[slot.place - 1].name == name) return at;
    }
}

void ParameterNames::rebuildTable(std::size_t slotCount)
{
    slots_.assign(slotCount, Slot{0, 0});
    const std::size_t mask = slotCount - 1;
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        std::size_t at = entries_[place].hash & mask;
        while (slots_[at].place != 0) at = (at + 1) & mask;
        slots_[at] = Slot{entries_[place].hash, static_cast<quint32>(place + 1)};
    }
}

bool ParameterNames::insert(QString name, quint32 address)
{
    // Hashed before the call, as the text is moved away in it.
    const quint32 hash = hashOf(name);
    return insert(std::move(name), address, hash);
}

quint32 ParameterNames::hashAhead(QStringView name) const
{
    // The hash stays usable if the table grows before the insertion, because the mask is applied
    // anew at each look-up.
    const quint32 hash = hashOf(name);
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    return hash;
}

bool ParameterNames::contains(QStringView name, quint32 hash) const
{
    return !entries_.empty() && slots_[slotOf(name, hash)].place != 0;
}

bool ParameterNames::insert(QString name, quint32 address, quint32 hash)
{
    // Growth comes before the search: a rebuild afterwards would make the slot found meaningless.
    if (slotsFor(entries_.size() + 1) > slots_.size()) rebuildTable(slotsFor(entries_.size() + 1));
    const std::size_t at = slotOf(name, hash);
    if (slots_[at].place != 0) return false;
    entries_.push_back(Entry{std::move(name), address, hash});
    slots_[at] = Slot{hash, static_cast<quint32>(entries_.size())};
    return true;
}

std::optional<quint32> ParameterNames::find(QStringView name) const
{
    // Also covers the table without slots, which slotOf cannot search.
    if (entries_.empty()) return std::nullopt;
    const Slot& slot = slots_[slotOf(name, hashOf(name))];
    if (slot.place == 0) return std::nullopt;
    return entries_[slot.place - 1].address;
}

qsizetype ParameterNames::remove(QStringView name)
{
    return removeIf([name](const QString& entry, quint32) { return entry == name; });
}

qsizetype ParameterNames::removeIf(const std::function<bool(const QString& name, quint32 address)>& remove)
{
    // Rare (nothing in a load removes names): the table is built again.
    const auto removed = std::erase_if(entries_, [&](const Entry& e) { return remove(e.name, e.address); });
    if (removed > 0) rebuildTable(slots_.size());
    return static_cast<qsizetype>(removed);
}

} // namespace qoma::gui
