/*
 * Holds the records as shared entries of key and record in the order they were added, beside a set
 * of the keys that Add, Remove and RemoveAll keep in step with them. Lookups by key, grid row or
 * record number walk from the front and stop at the first match. Painting and transfers are left
 * to the records themselves; a negative isatz there means the whole list, another value the record
 * of that number.
 */
#include "sequence/Datenliste.h"

#include "core/GuiError.h"
#include "sequence/RecordGrid.h"

namespace qoma::gui {

namespace {
constexpr int kInvalidProcedureCall = 5;
constexpr int kKeyAlreadyPresent = 457;
} // namespace

Datensatz& Datenliste::Add(std::shared_ptr<Datensatz> m, const QString& mName)
{
    if (keys_.contains(mName))
        throw GuiError(kKeyAlreadyPresent,
                       QStringLiteral("This key is already associated with an element of this collection"));
    records_.append({mName, std::move(m)});
    keys_.insert(mName);
    // The reference is to the record itself, not to its entry, so later adds that move the entries
    // leave it valid.
    return *records_.last().record;
}

bool Datenliste::Remove(const Index& index)
{
    // item throws for an unknown key or position, and nothing is removed then. The entries are
    // matched by the record's address: one record added under two keys loses both entries.
    Datensatz& record = item(index);
    records_.removeIf([&](const Entry& e) {
        if (e.record.get() != &record) return false;
        keys_.remove(e.key);
        return true;
    });
    return true;
}

bool Datenliste::RemoveAll()
{
    records_.clear();
    keys_.clear();
    return true;
}

Datensatz& Datenliste::item(const Index& index) const
{
    if (const int* position = std::get_if<int>(&index)) {
        // Positions count from 1: position 1 is records_[0], while 0 or count() + 1 falls through
        // to the throw.
        if (*position >= 1 && *position <= records_.size()) return *records_[*position - 1].record;
    } else {
        for (const Entry& entry : records_)
            if (entry.key == std::get<QString>(index)) return *entry.record;
    }
    throw GuiError(kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

QList<std::shared_ptr<Datensatz>> Datenliste::NewEnum() const
{
    QList<std::shared_ptr<Datensatz>> walk;
    for (const Entry& entry : records_) walk.append(entry.record);
    return walk;
}

bool Datenliste::updateFlxListe(SequenceEditorState& editor, RecordGrid& flxgrid, bool isWritable, int isatz)
{
    bool ok = true;
    for (const auto& record : NewEnum()) {
        record->isWritable = isWritable;
        if (isatz < 0) {
            // The record is painted before ok is tested, so one failure does not keep the later
            // rows from being painted.
            ok = record->updateDatensatz(editor, flxgrid, record->Nummer.IndRow) && ok;
        } else if (record->number() == isatz) {
            return record->updateDatensatz(editor, flxgrid, record->Nummer.IndRow);
        }
    }
    return ok;
}

tParam* Datenliste::GetDatasatzParam(int iRow, int icol, Datensatz*& oDatsatz) const
{
    oDatsatz = nullptr;
    for (const auto& record : NewEnum()) {
        if (record->Nummer.IndRow != iRow) continue;
        // A record in the right row but without a field in icol does not end the walk; oDatsatz is
        // set only together with a returned field.
        if (tParam* field = record->GetDataParam(icol)) {
            oDatsatz = record.get();
            return field;
        }
    }
    return nullptr;
}

bool Datenliste::getParam(int iRow, int icol, tParam*& oParam) const
{
    Datensatz* record = nullptr;
    tParam* field = GetDatasatzParam(iRow, icol, record);
    if (field) oParam = field;
    return field != nullptr;
}

// Without a match oDatsatz keeps its old value, unlike in GetDatensatzByIndex, which clears it
// first.
bool Datenliste::GetDatensatz(int iRow, int, Datensatz*& oDatsatz) const
{
    for (const auto& record : NewEnum()) {
        if (record->Nummer.IndRow == iRow) {
            oDatsatz = record.get();
            return true;
        }
    }
    return false;
}

bool Datenliste::GetDatensatzByIndex(qint16 ind, Datensatz*& oDatsatz) const
{
    oDatsatz = nullptr;
    for (const auto& record : NewEnum()) {
        if (record->number() == ind) {
            oDatsatz = record.get();
            return true;
        }
    }
    return false;
}

bool Datenliste::sendDataListe(const SequenceEditorState& editor, int isatz)
{
    // A record that fails leaves its fields unsent and the walk goes on.
    for (const auto& record : NewEnum())
        if (isatz < 0 || record->number() == isatz) record->sendDatensatz(editor);
    return true;
}

bool Datenliste::receiveDataListe(SequenceEditorState& editor, int isatz, const std::function<void()>& typeChanged)
{
    for (const auto& record : NewEnum()) {
        if (isatz < 0) {
            record->receiveDatensatz(editor, typeChanged);
        } else if (record->number() == isatz) {
            record->receiveDatensatz(editor, typeChanged);
            return false;
        }
    }
    return true;
}

bool Datenliste::updateIncPos(RecordGrid& flxgrid)
{
    for (const auto& record : NewEnum()) record->updateIncPosition(flxgrid);
    return true;
}

bool Datenliste::updColEmptyBits(const SequenceEditorState& editor)
{
    for (const auto& record : NewEnum()) record->updateColEmptyBits(editor);
    return true;
}

} // namespace qoma::gui
