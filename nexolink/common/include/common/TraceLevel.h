#pragma once

#include <cstdint>

namespace corvane {

// Trace levels; every value above Fatal is written as "UNKNOWN".
enum TraceLevel : uint16_t {
    TraceDebug = 0,
    TraceInfo = 1,
    TraceWarn = 2,
    TraceError = 3,
    TraceFatal = 4,
    TraceUnknown = 5,
};

// "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "UNKNOWN" by level (above 4: "UNKNOWN").
const char* traceLevelName(uint16_t level);

} // namespace corvane
