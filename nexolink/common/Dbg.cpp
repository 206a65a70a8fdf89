#include "common/Dbg.h"

#include "common/DebugManager.h"

#include <cstring>

namespace corvane {

const char* traceLevelName(uint16_t level)
{
    static const char* const kNames[] = {"DEBUG", "INFO", "WARN", "ERROR", "FATAL", "UNKNOWN"};
    return kNames[level > TraceFatal ? uint16_t(TraceUnknown) : level];
}

WString componentOfSourcePath(const char* sourcePath)
{
    if (!sourcePath) return WString();
    const char* start = sourcePath;
    for (const char* p = sourcePath; *p; ++p) {
        if (*p == '/' || *p == '\\') start = p + 1;
    }
    return WString(start);
}

Dbg::Dbg(uint16_t level, const char* sourcePath, const WString& text)
    : text_(text), sourcePath_(sourcePath), level_(level)
{
    writeLine(" entered");
}

Dbg::~Dbg()
{
    // Only DEBUG scopes close with an exit line.
    if (level_ == TraceDebug) writeLine(" exit");
}

void Dbg::writeLine(const char* suffix) const
{
    // Each line asks the gate itself: an output may have come or gone in between.
    if (!TraceGate::open(level_)) return;
    DebugManager::getInstance().write(level_, componentOfSourcePath(sourcePath_), text_ + suffix);
}

DbgInfo::DbgInfo(uint16_t level, const char* sourcePath, const WString& text)
{
    if (!TraceGate::open(level)) return;
    DebugManager::getInstance().write(level, componentOfSourcePath(sourcePath), text);
}

} // namespace corvane
