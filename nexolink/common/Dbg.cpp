#include "common/Dbg.h"

#include "common/DebugManager.h"

#include <cstring>

namespace corvane {

const char* traceLevelName(uint16_t level) {
    static const char* const kNames[] = {"DEBUG", "INFO", "WARN", "ERROR", "FATAL", "UNKNOWN"};
    return kNames[level > TraceFatal ? uint16_t(TraceUnknown) : level];
}

WString componentOfSourcePath(const char* sourcePath) {
    if (!sourcePath) return WString();
    const char* start = sourcePath;
    for (const char* p = sourcePath; *p; ++p) {
        if (*p == '/' || *p == '\\') start = p + 1;
    }
    return WString(start);
}

Dbg::Dbg(uint16_t level, const char* sourcePath, const WString& text)
    : text_(text), component_(componentOfSourcePath(sourcePath)), level_(level) {
    DebugManager::getInstance().write(level_, component_, text_ + " entered");
}

Dbg::~Dbg() {
    // Only DEBUG scopes close with an exit line.
    if (level_ == TraceDebug) DebugManager::getInstance().write(level_, component_, text_ + " exit");
}

DbgInfo::DbgInfo(uint16_t level, const char* sourcePath, const WString& text) {
    DebugManager::getInstance().write(level, componentOfSourcePath(sourcePath), text);
}

}  // namespace corvane
