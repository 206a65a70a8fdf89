/*
 * Turns a message request into a modal QMessageBox and hands back the answer number of the button
 * that ended it. The icon and the button set are first translated into Qt's terms, each set
 * together with the button that Escape stands for. The box then blocks in exec, and its result is
 * translated back, so callers deal only in the service's own values.
 */
#include "core/forms/QtMessageService.h"

#include "core/UserInputWaits.h"

#include <QMessageBox>

namespace qoma::gui {
namespace {

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
};

// The second member answers for Escape and for closing the box: Abort for AbortRetryIgnore, No for
// YesNo, and Ok where it is the one button.
ButtonSet buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
        case MessageButtons::OkCancel:
            return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
        case MessageButtons::AbortRetryIgnore:
            return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
        case MessageButtons::YesNoCancel:
            return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
        case MessageButtons::YesNo:
            return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
        case MessageButtons::RetryCancel:
            return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
        case MessageButtons::Ok:
            break;
    }
    return {QMessageBox::Ok, QMessageBox::Ok};
}

int answerOf(int button)
{
    switch (button) {
        case QMessageBox::Ok:
            return answer::kOk;
        case QMessageBox::Cancel:
            return answer::kCancel;
        case QMessageBox::Abort:
            return answer::kAbort;
        case QMessageBox::Retry:
            return answer::kRetry;
        case QMessageBox::Ignore:
            return answer::kIgnore;
        case QMessageBox::Yes:
            return answer::kYes;
        case QMessageBox::No:
            return answer::kNo;
        // A result outside the listed buttons counts as Cancel, even for a set that shows no
        // Cancel button.
        default:
            return answer::kCancel;
    }
}

} // namespace

int QtMessageService::show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons)
{
    const auto set = buttonsOf(buttons);
    // Asked at each call, so a window created after the service is still found; without a function
    // the box has no parent.
    QWidget* owner = owner_ ? owner_() : nullptr;
    // Before the box blocks the windows: what the user gave them comes after.
    const Util::BoxInput aside;
    // Declared after aside, so the box is destroyed first and aside lasts until the box is gone.
    QMessageBox box(iconOf(icon), title, text, set.buttons, owner);
    box.setEscapeButton(set.escape);
    return answerOf(box.exec());
}

} // namespace qoma::gui
