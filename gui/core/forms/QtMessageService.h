#pragma once
// The message service of the running program: a QMessageBox owned by the
// window the owner function names (the main window once it exists). The
// input still waiting for the windows the box blocks comes after it (see
// core/UserInputWaits.h).

#include "core/services/MessageService.h"

#include <functional>

class QWidget;

namespace qoma::gui {

class QtMessageService : public MessageService {
public:
    using Owner = std::function<QWidget*()>;
    explicit QtMessageService(Owner owner = {}) : owner_(std::move(owner)) {}
    void setOwner(Owner owner) { owner_ = std::move(owner); }
    int show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons) override;

private:
    Owner owner_;
};

} // namespace qoma::gui
