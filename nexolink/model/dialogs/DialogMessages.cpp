/*
 * Shows an error as a modal warning box, returning once it is closed.
 */
#include "DialogMessages.h"

#include <QMessageBox>

namespace Nexolink::dialogs {

void QtDialogMessages::showError(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

} // namespace Nexolink::dialogs
