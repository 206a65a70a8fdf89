#pragma once
// The parameter list's name map: each parameter's case-folded name with its
// address, packed as one number (index in the high, subindex in the low 16
// bits). The names are kept side by side in the order added, and the table
// that finds them holds only a part of each name's hash and its place: a
// large drive's table stays small enough for the cache while a description
// file is read, where a hash of texts would touch a distant line per name.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qoma::gui {

class ParameterNames {
public:
    ParameterNames();

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    void clear();
    // Room for that many names without growing the table.
    void reserve(qsizetype count);

    // Adds name with its address; false (and nothing changes) when the name
    // is there already.
    bool insert(QString name, quint32 address);
    // The same in two steps, for a reader with other work to do for the
    // name's row: the hash of the name, with the table's place for it asked
    // into the cache, and later the look-up and insertion by that hash. A
    // large table is not in the cache, and the wait for it then overlaps
    // the other work.
    quint32 hashAhead(QStringView name) const;
    bool contains(QStringView name, quint32 hash) const;
    bool insert(QString name, quint32 address, quint32 hash);
    std::optional<quint32> find(QStringView name) const;
    bool contains(QStringView name) const { return find(name).has_value(); }
    // Removes the name; the number of names removed (0 or 1).
    qsizetype remove(QStringView name);
    // Removes every name the predicate takes; the number removed.
    qsizetype removeIf(const std::function<bool(const QString& name, quint32 address)>& remove);

private:
    struct Entry {
        QString name;
        quint32 address;
        quint32 hash;
    };
    // A slot of the table: 0 when empty, else the place of its entry plus 1.
    struct Slot {
        quint32 hash;
        quint32 place;
    };

    quint32 hashOf(QStringView name) const;
    // The slot of name, or the empty slot where it would go.
    std::size_t slotOf(QStringView name, quint32 hash) const;
    void rebuildTable(std::size_t slotCount);
    std::size_t slotsFor(std::size_t names) const;

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::size_t seed_;
};

} // namespace qoma::gui
