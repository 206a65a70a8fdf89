#pragma once
// The event, without data, that stopping a worker thread sends to its listeners.

#include "common/EventDispatcher.h"

namespace corvane {

class UserCancelEvent {};

class UserCancelEventDispatcher : public EventDispatcher<UserCancelEvent> {};

} // namespace corvane
