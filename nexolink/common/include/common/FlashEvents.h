#pragma once
// The event records of the firmware flasher, as far as the dispatchers need
// them: the flashing code defines the records themselves, in this namespace.

#include "common/EventDispatcher.h"

namespace corvane {

class FlashProcessEvent;
class FlashExceptionEvent;
class FlasherChangeEvent;

class FlashProcessEventDispatcher : public EventDispatcher<FlashProcessEvent> {};
class FlashExceptionEventDispatcher : public EventDispatcher<FlashExceptionEvent> {};
// FlasherChangeEvent has no dispatcher class of its own: EventDispatcher<FlasherChangeEvent>.

} // namespace corvane
