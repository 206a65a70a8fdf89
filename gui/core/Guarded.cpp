/*
 * Turns exceptions from an event's code into an error box and a false return, so the caller needs
 * no try block.
 */
#include "core/Guarded.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"

#include <exception>

namespace qoma::gui {

namespace {

void showFailure(AppState& state, const QString& form, const QString& procedure, const GuiError& error)
{
    // Without a message service no box appears; guarded still returns false.
    if (!state.messages) return;
    state.messages->show(MessageIcon::Critical, state.str(str::kError),
                         standardErrorText(QStringLiteral("Error in ") + form + u' ' + procedure, error),
                         MessageButtons::Ok);
}

} // namespace

bool guarded(AppState& state, const QString& form, const QString& procedure, const std::function<void()>& fn)
{
    // GuiError must be caught before its base std::exception, or its own number would be replaced
    // by 51.
    try {
        fn();
        return true;
    } catch (const GuiError& e) {
        showFailure(state, form, procedure, e);
    } catch (const std::exception& e) {
        showFailure(state, form, procedure, GuiError::internal(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

} // namespace qoma::gui
