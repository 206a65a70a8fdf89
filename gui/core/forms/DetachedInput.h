#pragma once
// The copy of held input that owns all it carries, for the input the pump
// holds through an exchange (core/UserInputWaits.h): mouse, wheel, touch,
// key, context-menu and shortcut events built anew from their values.

#include <QEvent>

#include <memory>

namespace qoma::gui {

std::unique_ptr<QEvent> detachedInputCopy(const QEvent& event);

} // namespace qoma::gui
