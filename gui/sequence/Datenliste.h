#pragma once
// All motion-sequence records in their order, each under the text of its
// number, and the walks that repaint the record grid and move all records,
// or one, to and from the drive.

#include "sequence/Datensatz.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace qoma::gui {

class RecordGrid;
struct SequenceEditorState;

class Datenliste {
public:
    using Index = std::variant<QString, int>; // key text or position from 1

    // Throws GuiError when the key is already present; the list stays as it was.
    Datensatz& Add(std::shared_ptr<Datensatz> m, const QString& mName);
    bool Remove(const Index& index);
    bool RemoveAll();
    // Throws GuiError for an unknown key or position.
    Datensatz& item(const Index& index) const;
    int count() const { return static_cast<int>(records_.size()); }
    // The records in list order (a copy: a walk may change the list).
    QList<std::shared_ptr<Datensatz>> NewEnum() const;

    bool updateFlxListe(SequenceEditorState& editor, RecordGrid& flxgrid, bool isWritable, int isatz);
    tParam* GetDatasatzParam(int iRow, int icol, Datensatz*& oDatsatz) const;
    bool getParam(int iRow, int icol, tParam*& oParam) const;
    bool GetDatensatz(int iRow, int icol, Datensatz*& oDatsatz) const;
    bool GetDatensatzByIndex(qint16 ind, Datensatz*& oDatsatz) const;
    bool sendDataListe(const SequenceEditorState& editor, int isatz);
    bool receiveDataListe(SequenceEditorState& editor, int isatz, const std::function<void()>& typeChanged);
    bool updateIncPos(RecordGrid& flxgrid);
    bool updColEmptyBits(const SequenceEditorState& editor);

private:
    struct Entry {
        QString key;
        std::shared_ptr<Datensatz> record;
    };
    QList<Entry> records_;
    // The keys of records_: an add checks its key without a walk (a file's
    // section may add thousands of records).
    QSet<QString> keys_;
};

} // namespace qoma::gui
