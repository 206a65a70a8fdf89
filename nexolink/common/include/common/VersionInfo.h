#pragma once
// The version of a module file (one of our shared libraries, or any other
// file): the product version of the version block that the build stamps into
// our libraries, as four numbers with a separator, and " (Debug)" for a debug
// build. A file without a block, or a missing file, gives 0.0.0.0.

#include "common/WString.h"

#include <cstdint>

namespace corvane {

class VersionInfo {
public:
    // Reads the file's version block at once.
    VersionInfo(const WString& modulePath, const WString& separator);

    WString getVersionString() const;

private:
    void read();

    WString modulePath_;
    WString separator_;
    uint32_t productVersionMs_ = 0;
    uint32_t productVersionLs_ = 0;
    uint32_t debug_ = 0;
};

} // namespace corvane
