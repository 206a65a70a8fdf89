#pragma once
// How much work one XML document may ask for. The settings file and the
// dictionaries may be edited by hand or copied from elsewhere (unsafe input:
// without bounds a document can exhaust memory or the stack, a crash); these
// bounds lie far above any real one, and a document beyond one fails its
// parse with an error that names the limit.

#include <cstddef>

namespace corvane::xml_limits {

// The file as read from disk, in bytes.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;
inline constexpr const char* kMaxFileText = "8 MB";

// Elements nested in one another, the root counting as the first.
inline constexpr std::size_t kMaxDepth = 256;

// Attributes on one element, defaulted ones included.
inline constexpr std::size_t kMaxAttributes = 1000;

// Text that entity references may expand to in the whole document, in
// characters: every reference is counted at the size of its entity's full
// expansion, nested references included.
inline constexpr std::size_t kMaxExpandedChars = 1u << 20;
inline constexpr const char* kMaxExpandedText = "1 MB";

// Entity references the library expands in one document (each nested one
// counts); its work grows with the square of this number.
inline constexpr std::size_t kMaxEntityReferences = 1000;

} // namespace corvane::xml_limits
