#include "link/ExchangeGuard.h"

#include "core/AppState.h"

namespace qoma::gui {

ExchangeGuard::Hold::Hold(ExchangeGuard& guard)
{
    if (guard.running_) return;
    guard_ = &guard;
    guard.running_ = true;
    // The object access may have set it already for the whole access: it
    // is left as it was found.
    busyBefore_ = guard.state_.gCommBusy;
    guard.state_.gCommBusy = true;
    userInput_.emplace();
}

ExchangeGuard::Hold::~Hold()
{
    if (!guard_) return;
    guard_->running_ = false;
    guard_->state_.gCommBusy = busyBefore_;
}

} // namespace qoma::gui
