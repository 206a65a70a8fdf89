#pragma once
// The dialogs' modal message boxes go through this service, so tests answer
// them instead of a QMessageBox.

#include <QString>

class QWidget;

namespace Nexolink::dialogs {

class DialogMessages {
public:
    virtual ~DialogMessages() = default;
    // A refusal the user must read before going on; returns when dismissed.
    virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
};

// Shows a QMessageBox.
class QtDialogMessages final : public DialogMessages {
public:
    void showError(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace Nexolink::dialogs
