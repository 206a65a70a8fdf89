#include "core/forms/TypedComboText.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qoma::gui {

namespace {

// The line edit leaves Enter to its box, which hands the key back to it: the
// edit would report one Enter twice. The box's share of the key is dropped.
class OneEnter : public QObject {
public:
    explicit OneEnter(QComboBox& box) : QObject(&box) { box.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepTypedText(QComboBox& box)
{
    box.setCompleter(nullptr);
    box.setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = box.lineEdit();
    if (!edit) return;
    // The box's own reactions to Enter and to the end of an edit: each
    // chooses the entry the text matches, as if it had been picked.
    QObject::disconnect(edit, SIGNAL(returnPressed()), &box, SLOT(_q_returnPressed()));
    QObject::disconnect(edit, SIGNAL(editingFinished()), &box, SLOT(_q_editingFinished()));
    new OneEnter(box);
}

} // namespace qoma::gui
