/*
 * Lets the edit commands work on the system clipboard and on whichever control has the focus in
 * the active child window. activeEditTarget picks that control and wraps it in a WidgetTarget,
 * which finds out the kind of widget anew on each call.
 */
#include "mainwindow/QtEditTarget.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace qoma::gui {
namespace {

class WidgetTarget : public EditTarget {
public:
    explicit WidgetTarget(QWidget* widget) : widget_(widget) {}

    bool isTextBox() const override
    {
        return qobject_cast<QLineEdit*>(widget_) || qobject_cast<QPlainTextEdit*>(widget_) ||
               qobject_cast<QTextEdit*>(widget_);
    }
    std::optional<QString> selectedText() const override
    {
        // The widget may have been deleted since the target was made; the caller then gets no
        // selection rather than an empty one.
        if (!widget_) return std::nullopt;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_)) return plainText(plain->textCursor());
        if (auto* rich = qobject_cast<QTextEdit*>(widget_)) return plainText(rich->textCursor());
        // Covers line edits, labels and other controls by property name. An invalid value means
        // the control has no such property, which differs from an empty selection.
        const QVariant selected = widget_->property("selectedText");
        if (!selected.isValid()) return std::nullopt;
        return selected.toString();
    }
    void replaceSelection(const QString& text) override
    {
        // Each insert call replaces the selected text, or inserts at the cursor when nothing is
        // selected. Other widgets are left unchanged.
        if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
            line->insert(text);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_)) {
            plain->insertPlainText(text);
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget_)) {
            rich->insertPlainText(text);
        }
    }

private:
    // A selection over several lines carries paragraph separators; the
    // clipboard takes plain line feeds.
    static QString plainText(const QTextCursor& cursor)
    {
        return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }

    // Becomes null by itself when the widget is deleted, so the casts above then fail instead of
    // using a dangling pointer.
    QPointer<QWidget> widget_;
};

} // namespace

void QtTextClipboard::clear()
{
    QApplication::clipboard()->clear();
}

void QtTextClipboard::setText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

QString QtTextClipboard::text() const
{
    return QApplication::clipboard()->text();
}

std::unique_ptr<EditTarget> activeEditTarget(QMdiArea& area)
{
    QMdiSubWindow* child = area.activeSubWindow();
    if (!child) return nullptr;
    // Asks the child window for its focus widget, then the form inside it, and finally falls back
    // to the form itself, so a form without focus can still be a target.
    QWidget* control = child->focusWidget();
    if (!control && child->widget()) control = child->widget()->focusWidget();
    if (!control) control = child->widget();
    return std::make_unique<WidgetTarget>(control);
}

} // namespace qoma::gui
