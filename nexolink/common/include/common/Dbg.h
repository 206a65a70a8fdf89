#pragma once
// Trace scopes. A Dbg writes "<text> entered" when made and, at level DEBUG,
// "<text> exit" when destroyed; the component is the file-name part of the
// source path. Made as a temporary at the start of an operation, its two lines
// follow each other at once.
//
// The macros compose their text only when some output takes the level (see
// TraceGate.h): an argument with side effects is not evaluated otherwise.

#include "common/TraceGate.h"
#include "common/TraceLevel.h"
#include "common/WString.h"

namespace corvane {

// The part of a source path after its last separator ('/' or '\\').
WString componentOfSourcePath(const char* sourcePath);

class Dbg {
public:
    // The source path is kept until the exit line: pass a literal (__FILE__).
    Dbg(uint16_t level, const char* sourcePath, const WString& text);
    virtual ~Dbg();
    Dbg(const Dbg&) = delete;
    Dbg& operator=(const Dbg&) = delete;

private:
    void writeLine(const char* suffix) const;

    WString text_;
    const char* sourcePath_;
    uint16_t level_;
};

// One trace line, written once when made.
class DbgInfo {
public:
    DbgInfo(uint16_t level, const char* sourcePath, const WString& text);
    virtual ~DbgInfo() = default;
    DbgInfo(const DbgInfo&) = delete;
    DbgInfo& operator=(const DbgInfo&) = delete;
};

namespace detail {

// Makes the trace (a Dbg or DbgInfo temporary) only when the gate is open;
// compose() builds its text.
template <class Trace, class Compose>
inline void traceIfWanted(uint16_t level, const char* sourcePath, Compose&& compose)
{
    if (TraceGate::open(level)) Trace{level, sourcePath, compose()};
}

} // namespace detail

} // namespace corvane

// The text argument as a function, called only when the gate is open.
#define CORVANE_TRACE_TEXT(text) [&]() -> ::corvane::WString { return (text); }

// The scope every public operation opens as a temporary.
#define CORVANE_TRACE(text) \
    ::corvane::detail::traceIfWanted<::corvane::Dbg>(::corvane::TraceDebug, __FILE__, CORVANE_TRACE_TEXT(text))
#define CORVANE_TRACE_LINE(level, text) \
    ::corvane::detail::traceIfWanted<::corvane::DbgInfo>((level), __FILE__, CORVANE_TRACE_TEXT(text))
