#pragma once
// The three in-place editors of the parameter grid's value column, chosen by
// the parameter's display mode: a text box (txt_Data), a value list
// (paramEditCombo) and a bit list: a combo head (ComboBitListe) whose
// drop-down button shows and hides a check list (ListBitListe) below it. A
// commit goes into the parameter's user value only; a value list commits
// when an entry is chosen, a bit list when its check list loses the focus,
// the text box by Enter or, through the form, by the next click in the grid.
// None of the item delegate's own keys apply: Escape has no meaning, and an
// editor losing the focus commits nothing (the check list aside).

#include <QComboBox>
#include <QStyledItemDelegate>

class QLineEdit;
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
    // The head's button toggles the check list only while this is set: a
    // click in the grid stops it, the commit too.
    bool toggling = true;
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
    // The check list lost the focus to another control of the program.
    void listLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // The text box's text into index's parameter: through the typed-value
    // check, the checked value stored; committed or refused is told.
    void commitText(QAbstractItemModel* model, const QModelIndex& index, const QString& text) const;

signals:
    // A commit changed row's user value (or put its display text back).
    void committed(int row) const;
    // Typed text the typed-value check refused, with its reason: nothing changed.
    void refused(int row, const QString& refusal) const;
    // A key pressed in the text box (Enter included); Enter pressed in it.
    void textKeyPressed(QLineEdit* editor) const;
    void textEntered(QLineEdit* editor) const;
    // The text box's text, whenever it changes.
    void textChanged(const QString& text) const;
    // An entry of the value list was chosen: its commit.
    void entryChosen(QComboBox* editor) const;
    // The bit list's check list lost the focus: its commit.
    void bitListLeft(BitListEditor* editor) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    ParameterWindowLogic& logic_;
};

} // namespace qoma::gui
