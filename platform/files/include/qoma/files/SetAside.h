#pragma once
// Moves a file that cannot be used out of the way, under a new name beside
// it, so that whatever is written in its place next cannot destroy it. The
// new name is the old one with ".<tag>-<date>-<time>" added (and "-2", "-3"
// ... should that be taken); nothing that exists is ever replaced. Whatever
// the path names (a file, a link, a folder) is moved as it is.

#include <string>

namespace qoma::files {

// The new path; empty, with the reason, when the file could not be moved.
std::string setAside(const std::string& path, const std::string& tag, std::string& reason);

} // namespace qoma::files
