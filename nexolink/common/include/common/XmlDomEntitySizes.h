#pragma once
// The general entities a document declares, and how far each one expands
// when every reference in its text is replaced in turn. Worked out before a
// document's content is read, so that the parse can be bounded before any
// reference is expanded.

#include <cstddef>
#include <map>
#include <string>

namespace corvane {

class XmlDomEntitySizes {
public:
    // Keeps the first declaration of a name, as the parser does.
    void declare(const std::u16string& name, const std::u16string& value);
    bool isDeclared(const std::u16string& name, std::size_t valueLength) const;
    bool empty() const { return entities_.empty(); }

    struct Largest {
        std::u16string name;
        std::size_t characters = 0; // at most the cap given
    };
    // The entity with the largest full expansion. Expansions are counted up
    // to `cap` and no further, so the work stays linear in the declarations.
    Largest largest(std::size_t cap) const;

private:
    std::map<std::u16string, std::u16string> entities_;
};

} // namespace corvane
