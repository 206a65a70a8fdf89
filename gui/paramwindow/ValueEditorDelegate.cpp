#include "paramwindow/ValueEditorDelegate.h"

#include "core/forms/TypedComboText.h"
#include "paramwindow/GridColours.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/ValueEditors.h"
#include "params/TypedValue.h"
#include "params/parameter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qoma::gui {

namespace {

constexpr char kChosenProperty[] = "chosen";
// The check list's height per bit, in pixels.
constexpr int kBitRowPixels = 19;

void paintEditor(QWidget& editor)
{
    QPalette palette = editor.palette();
    const QColor cyan = QColor::fromRgb(static_cast<QRgb>(0xFF000000u | colour::kEditorCyan));
    palette.setColor(QPalette::Base, cyan);
    palette.setColor(QPalette::Button, cyan);
    palette.setColor(QPalette::Text, Qt::black);
    editor.setPalette(palette);
    editor.setAutoFillBackground(true);
}

} // namespace

BitListEditor::BitListEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BitListEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head_ = new BitListHead(this);
    head_->setObjectName(QStringLiteral("ComboBitListe"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBitListe"));
    list_->hide();
    layout->addWidget(head_);
    layout->addWidget(list_);
    paintEditor(*head_);
    paintEditor(*list_);
    setFocusProxy(head_);
    connect(head_, &BitListHead::toggled, this, [this] {
        if (toggling) setListShown(!listShown());
    });
    connect(list_, &QListWidget::itemChanged, this, [this] { updateHead(); });
    list_->installEventFilter(this);
}

bool BitListEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::FocusOut) {
        // Another window or a menu taking the focus is no leaving of the list.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (toggling && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) emit listLeft();
    }
    return QWidget::eventFilter(watched, event);
}

bool BitListEditor::listShown() const
{
    return !list_->isHidden();
}

void BitListEditor::setListShown(bool shown)
{
    list_->setVisible(shown);
    if (shown) list_->setFocus();
    emit resized();
}

void BitListEditor::updateHead()
{
    QStringList ticked;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) ticked << list_->item(i)->text();
    head_->clear();
    head_->addItem(ticked.isEmpty() ? emptyText : ticked.join(u','));
}

ValueEditorDelegate::ValueEditorDelegate(ParameterWindowLogic& logic, QObject* parent)
    : QStyledItemDelegate(parent), logic_(logic)
{
}

QWidget* ValueEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    (void)option;
    const parameter* p = logic_.model().parameterAt(index.row());
    if (!p) return nullptr;
    switch (editorKindFor(*p)) {
        case EditorKind::ValueList: {
            auto* combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("paramEditCombo"));
            combo->setEditable(true);
            keepTypedText(*combo);
            combo->addItems(valueListItems(*p));
            paintEditor(*combo);
            // A choice commits and closes; typing alone commits nothing.
            connect(combo, &QComboBox::activated, this, [this, combo] {
                combo->setProperty(kChosenProperty, true);
                emit entryChosen(combo);
            });
            return combo;
        }
        case EditorKind::BitList: {
            auto* bits = new BitListEditor(parent);
            bits->emptyText = p->darstCollDisplay.value(0);
            connect(bits, &BitListEditor::listLeft, this, [this, bits] { emit bitListLeft(bits); });
            connect(bits, &BitListEditor::resized, this, [bits] {
                const int listHeight = bits->listShown() ? kBitRowPixels * bits->list()->count() + 4 : 0;
                bits->resize(bits->width(), bits->head()->sizeHint().height() + listHeight);
                bits->raise();
            });
            return bits;
        }
        case EditorKind::Text:
            break;
    }
    auto* text = new QLineEdit(parent);
    text->setObjectName(QStringLiteral("txt_Data"));
    text->setFrame(false);
    paintEditor(*text);
    connect(text, &QLineEdit::textChanged, this, [this](const QString& typed) { emit textChanged(typed); });
    return text;
}

void ValueEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString cell = index.data(Qt::DisplayRole).toString();
    if (auto* bits = qobject_cast<BitListEditor*>(editor)) {
        const parameter* p = logic_.model().parameterAt(index.row());
        if (!p) return;
        bits->list()->clear();
        for (const BitListItem& item : bitListItems(*p)) {
            auto* row = new QListWidgetItem(item.text, bits->list());
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
        }
        bits->updateHead();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setEditText(cell);
    } else if (auto* text = qobject_cast<QLineEdit*>(editor)) {
        text->setText(cell);
    }
}

void ValueEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QVariant value;
    if (auto* bits = qobject_cast<BitListEditor*>(editor)) {
        bits->updateHead();
        value = bits->head()->currentText();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (!combo->property(kChosenProperty).toBool()) return;
        value = combo->currentText();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        commitText(model, index, line->text());
        return;
    } else {
        return;
    }
    model->setData(index, value, Qt::EditRole);
    emit committed(index.row());
}

void ValueEditorDelegate::commitText(QAbstractItemModel* model, const QModelIndex& index, const QString& text) const
{
    const parameter* p = logic_.model().parameterAt(index.row());
    if (!p) return;
    // Read as the parameter's text road reads it, through the typed-value
    // check: a text read as another number than the one typed, or a value
    // its type cannot hold, is refused and named. The checked value is the
    // one stored; the text is not read again.
    const TypedValueCheck check = checkParameterText(logic_.app(), *p, text);
    if (!check.value) {
        // A value beyond the parameter's limits leaves its value and shows
        // it again, without a message.
        if (check.refusal.isEmpty())
            emit committed(index.row());
        else
            emit refused(index.row(), check.refusal);
        return;
    }
    model->setData(index, *check.value, Qt::EditRole);
    emit committed(index.row());
}

bool ValueEditorDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The item delegate's own handling is left out whole: its Escape drops
    // the text and closes the editor, its Tab and focus loss commit.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
    const bool escape = press->key() == Qt::Key_Escape;
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape and Enter reach the editor as keys, not as a window's shortcut.
        if (!enter && !escape) return false;
        event->accept();
        return true;
    }
    if (auto* text = qobject_cast<QLineEdit*>(object)) {
        // Every key typed marks the edit pending; only Enter commits. A key
        // the toolkit moves the focus with never reaches the text box.
        if (press->key() != Qt::Key_Tab && press->key() != Qt::Key_Backtab) emit textKeyPressed(text);
        if (enter) {
            emit textEntered(text);
            return true;
        }
        return escape;
    }
    // In the value list and the bit list Escape and Enter mean nothing.
    return enter || escape;
}

void ValueEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    (void)index;
    // The cell's place and width, so a column resized or scrolled is followed.
    QRect place = option.rect;
    if (auto* bits = qobject_cast<BitListEditor*>(editor)) {
        const int listHeight = bits->listShown() ? kBitRowPixels * bits->list()->count() + 4 : 0;
        place.setHeight(qMax(place.height(), bits->head()->sizeHint().height()) + listHeight);
        bits->raise();
    }
    editor->setGeometry(place);
}

} // namespace qoma::gui
