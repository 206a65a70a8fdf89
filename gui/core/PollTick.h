#pragma once
// A window's poll as its timer runs it. An exchange on the link lets events
// run while it waits, so a timer may come due inside it: the poll then skips
// that tick and reads at its next one, rather than having its reads turned
// away by the link.

#include "core/AppState.h"

#include <functional>
#include <utility>

namespace qoma::gui {

// True while an access runs on the link: a poll's tick now is skipped.
inline bool linkBusy(const AppState& state)
{
    return state.gCommBusy;
}

// The job of a poll timer: job, unless the link is busy.
inline std::function<void()> pollTick(const AppState& state, std::function<void()> job)
{
    return [&state, job = std::move(job)] {
        if (!linkBusy(state) && job) job();
    };
}

} // namespace qoma::gui
