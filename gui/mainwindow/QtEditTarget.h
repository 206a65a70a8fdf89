#pragma once
// The Edit menu's reach into Qt: the system clipboard's text, and the active
// control of the main window's active child window (line edits and plain or
// rich text edits are text boxes; labels and other controls with a
// "selectedText" property only give their selection).

#include "mainwindow/EditCommands.h"

#include <memory>

class QMdiArea;

namespace qoma::gui {

class QtTextClipboard : public TextClipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
};

// None when no child window is active.
std::unique_ptr<EditTarget> activeEditTarget(QMdiArea& area);

} // namespace qoma::gui
