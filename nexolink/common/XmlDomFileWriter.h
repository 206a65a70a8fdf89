#pragma once
// Replaces a file as a whole: the new content goes to a temporary file in the
// same folder, which is then renamed over the old one. A failed write leaves
// the old file as it was.

#include <cstddef>
#include <string>

namespace corvane {

// True when `path` now holds exactly `data`; otherwise false, `reason` says
// why, and no temporary file is left behind.
bool replaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& reason);

}  // namespace corvane
