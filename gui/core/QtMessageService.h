#pragma once
// The message service of the running program: a QMessageBox owned by the main
// window once it exists.

#include "core/MessageService.h"

namespace qoma::gui {

struct AppState;

class QtMessageService : public MessageService {
public:
    explicit QtMessageService(const AppState& state) : state_(state) {}
    int show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons) override;

private:
    const AppState& state_;
};

} // namespace qoma::gui
