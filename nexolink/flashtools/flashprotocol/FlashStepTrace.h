#pragma once
// A step of the flash sequence in the trace, at DEBUG under the source file
// that runs it: "<step> entered" as it begins, then "<step> = true" (or
// false) and "<step> exit" as it returns. Nothing is composed while no
// output takes DEBUG lines.

#include "common/Dbg.h"
#include "common/TraceGate.h"
#include "common/TraceLevel.h"

#include <optional>
#include <utility>

namespace Nexolink {

class FlashStepTrace {
public:
    // name() gives the step's name with what it works on; called only when traced.
    template <class Name>
    FlashStepTrace(const char* sourcePath, Name&& name) : sourcePath_(sourcePath)
    {
        if (!corvane::TraceGate::open(corvane::TraceDebug)) return;
        name_ = std::forward<Name>(name)();
        scope_.emplace(corvane::TraceDebug, sourcePath_, name_);
    }
    FlashStepTrace(const FlashStepTrace&) = delete;
    FlashStepTrace& operator=(const FlashStepTrace&) = delete;

    bool tracing() const { return scope_.has_value(); }
    // Written with the result, before it (the bytes a send took).
    void setResultDetail(corvane::WString detail) { resultDetail_ = std::move(detail); }

    // Traces the step's result and passes it on.
    bool result(bool done) const
    {
        if (scope_)
            corvane::DbgInfo(corvane::TraceDebug, sourcePath_,
                             name_ + resultDetail_ + (done ? " = true" : " = false"));
        return done;
    }

private:
    const char* sourcePath_;
    corvane::WString name_;
    corvane::WString resultDetail_;
    std::optional<corvane::Dbg> scope_; // its end writes the exit line
};

} // namespace Nexolink
