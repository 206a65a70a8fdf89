#pragma once
// The Edit menu: cut, copy and paste of text on the active control of the
// active child window through the clipboard. Cut and paste act on text boxes
// only; copy takes the selected text of any control that has one and leaves
// the clipboard empty for one that has none. A step that cannot be done is
// skipped; nothing is reported.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qoma::gui {

// The active control of the active child window, as the Edit menu sees it.
class EditTarget {
public:
    virtual ~EditTarget() = default;
    virtual bool isTextBox() const = 0;
    // Nothing for a control without selected text.
    virtual std::optional<QString> selectedText() const = 0;
    virtual void replaceSelection(const QString& text) = 0;
};

class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

class EditCommands {
public:
    explicit EditCommands(TextClipboard& clipboard) : clipboard_(clipboard) {}

    // The active child window's active control; none without an active child window.
    std::function<std::unique_ptr<EditTarget>()> activeControl;

    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();

private:
    std::unique_ptr<EditTarget> target() const;

    TextClipboard& clipboard_;
};

} // namespace qoma::gui
