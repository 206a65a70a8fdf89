#pragma once
// The debug manager and the error handler use each other while they are set
// up: the handler traces its construction, the manager registers its error
// numbers. Each constructor only readies its own data (the manager's output
// list, the handler's registry); the cross calls run afterwards, once, for
// both singletons together, under one re-entrant lock. The thread that runs
// them may re-enter either getInstance; every other thread waits until both
// are complete, so neither singleton is ever seen half set up, and two threads
// that start with different singletons cannot wait for each other.

namespace corvane::detail {

// Called by both getInstance functions after their instance exists.
void completeSingletonSetUp();

} // namespace corvane::detail
