#pragma once
// The three in-place editors of the parameter grid's value column, chosen by
// the parameter's display mode: a text box (txt_Data), a value list
// (paramEditCombo) and a bit list: a combo head (ComboBitListe) whose
// drop-down button shows and hides a check list (ListBitListe) below it. A
// commit goes into the parameter's user value only; a value list commits
// when an entry is chosen, a bit list when it closes.

#include <QComboBox>
#include <QPointer>
#include <QStyledItemDelegate>

class QListWidget;

namespace qoma::gui {

class ParameterWindowLogic;

// The bit list's head: its drop-down button toggles the check list.
class BitListHead : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override { emit toggled(); }
    void hidePopup() override {}
signals:
    void toggled();
};

class BitListEditor : public QWidget {
    Q_OBJECT
public:
    explicit BitListEditor(QWidget* parent);
    BitListHead* head() const { return head_; }
    QListWidget* list() const { return list_; }
    bool listShown() const;
    void setListShown(bool shown);
    // The ticked entries as the head shows them.
    void updateHead();
    // The text for no bit set.
    QString emptyText;
signals:
    void resized();

private:
    BitListHead* head_;
    QListWidget* list_;
};

class ValueEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ValueEditorDelegate(ParameterWindowLogic& logic, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The editor open now, or none.
    QWidget* currentEditor() const { return current_; }

signals:
    // A commit changed row's user value (or put its display text back).
    void committed(int row) const;
    // Typed text the typed-value check refused, with its reason: nothing changed.
    void refused(int row, const QString& refusal) const;

private:
    ParameterWindowLogic& logic_;
    mutable QPointer<QWidget> current_;
};

} // namespace qoma::gui
