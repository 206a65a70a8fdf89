#pragma once
// Trace scopes. A Dbg writes "<text> entered" when made and, at level DEBUG,
// "<text> exit" when destroyed; the component is the file-name part of the
// source path. Made as a temporary at the start of an operation, its two lines
// follow each other at once.

#include "common/TraceLevel.h"
#include "common/WString.h"

namespace corvane {

// The part of a source path after its last separator ('/' or '\\').
WString componentOfSourcePath(const char* sourcePath);

class Dbg {
public:
    Dbg(uint16_t level, const char* sourcePath, const WString& text);
    virtual ~Dbg();
    Dbg(const Dbg&) = delete;
    Dbg& operator=(const Dbg&) = delete;

private:
    WString text_;
    WString component_;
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

}  // namespace corvane

// The scope every public operation opens as a temporary.
#define CORVANE_TRACE(text) ::corvane::Dbg(::corvane::TraceDebug, __FILE__, (text))
#define CORVANE_TRACE_LINE(level, text) ::corvane::DbgInfo((level), __FILE__, (text))
