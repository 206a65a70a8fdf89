#pragma once

#include <string>

namespace qoma::loader {

// The file a library name stands for: a name ending in ".dll" (any case)
// becomes "lib" + its stem + ".so" ("rtulink.dll" -> "librtulink.so");
// any other name is kept. Only the last path component is renamed.
std::string libraryFileName(const std::string& name);

// The export an entry-point name stands for: a decorated name "_Name@N"
// (N decimal digits) is looked up as "Name", since ELF exports carry no
// decoration; any other name is kept.
std::string exportName(const std::string& name);

} // namespace qoma::loader
