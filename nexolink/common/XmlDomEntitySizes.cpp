#include "common/XmlDomEntitySizes.h"

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

bool isNameEnd(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'&' || c == u'<';
}

// The names of the references "&name;" in an entity's text. Character
// references ("&#...;") were replaced when the entity was declared.
std::vector<std::u16string> referencesIn(const std::u16string& text)
{
    std::vector<std::u16string> names;
    for (std::size_t at = text.find(u'&'); at != std::u16string::npos; at = text.find(u'&', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'#') continue;
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != u';' && !isNameEnd(text[end])) ++end;
        if (end < text.size() && text[end] == u';' && end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
    }
    return names;
}

} // namespace

void XmlDomEntitySizes::declare(const std::u16string& name, const std::u16string& value)
{
    entities_.emplace(name, value);
}

bool XmlDomEntitySizes::isDeclared(const std::u16string& name, std::size_t valueLength) const
{
    const auto found = entities_.find(name);
    return found != entities_.end() && found->second.size() == valueLength;
}

XmlDomEntitySizes::Largest XmlDomEntitySizes::largest(std::size_t cap) const
{
    // Post-order over the references, on a stack of our own: a chain of
    // declarations can be as long as the file allows.
    enum class State { Fresh, Open, Done };
    std::map<std::u16string, std::pair<State, std::size_t>> sizes;
    for (const auto& [name, value] : entities_) sizes[name] = {State::Fresh, 0};

    const auto sizeOfReference = [&](const std::u16string& name) -> std::size_t {
        const auto found = sizes.find(name);
        if (found == sizes.end()) return 1; // a predefined entity (or an undeclared one, which fails anyway)
        // A reference back into its own expansion is refused by the parser.
        return found->second.first == State::Done ? found->second.second : 0;
    };

    Largest result;
    for (const auto& [root, rootValue] : entities_) {
        if (sizes[root].first != State::Fresh) continue;
        std::vector<std::pair<std::u16string, std::vector<std::u16string>>> stack;
        sizes[root].first = State::Open;
        stack.emplace_back(root, referencesIn(rootValue));
        while (!stack.empty()) {
            auto& [name, pending] = stack.back();
            if (!pending.empty()) {
                const std::u16string next = pending.back();
                pending.pop_back();
                const auto found = entities_.find(next);
                if (found != entities_.end() && sizes[next].first == State::Fresh) {
                    sizes[next].first = State::Open;
                    stack.emplace_back(next, referencesIn(found->second));
                }
                continue;
            }
            std::size_t total = entities_.at(name).size();
            for (const auto& reference : referencesIn(entities_.at(name))) {
                total = std::min(cap, total + sizeOfReference(reference));
            }
            sizes[name] = {State::Done, std::min(cap, total)};
            if (sizes[name].second > result.characters || result.name.empty()) result = {name, sizes[name].second};
            stack.pop_back();
        }
    }
    return result;
}

} // namespace corvane
