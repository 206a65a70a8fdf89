/*
 * Builds a file name by replacing placeholders in a pattern with stored values and putting a
 * folder in front, and also takes the API name back out of such a name. The setters only store;
 * each request for a name expands the pattern afresh. The values are applied one after another to
 * the whole text, so a value that holds a placeholder still to come is expanded in its turn.
 */
#include "flashtools/BaseFlashApiFileNameFinder.h"

#include "common/Dbg.h"

#include <optional>

namespace Nexolink {

using corvane::WString;

namespace {

void trace(const WString& text)
{
    CORVANE_TRACE(text);
}

// Every occurrence, left to right; the search goes on after the inserted
// value, so a value that contains its placeholder is not expanded again.
std::u16string replaceAll(std::u16string text, const std::u16string& placeholder, const std::u16string& value)
{
    // An empty placeholder would be found at every position, and the loop below would not end.
    if (placeholder.empty()) return text;
    std::size_t at = text.find(placeholder);
    while (at != std::u16string::npos) {
        text.replace(at, placeholder.size(), value);
        at = text.find(placeholder, at + value.size());
    }
    return text;
}

} // namespace

WString BaseFlashApiFileNameFinder::defaultPattern()
{
    return WString(kApiNamePlaceholder) + WString(kEndingPlaceholder);
}

// The ending must be stored before reset, which enters it as a placeholder value.
BaseFlashApiFileNameFinder::BaseFlashApiFileNameFinder(const WString& ending) : ending_(ending)
{
    reset();
}

// The folder set by setPath and the ending survive; every other stored value is dropped.
void BaseFlashApiFileNameFinder::reset()
{
    pattern_ = defaultPattern();
    values_.clear();
    values_[WString(kEndingPlaceholder)] = ending_;
}

void BaseFlashApiFileNameFinder::setPath(const WString& path)
{
    path_ = path;
    // Either slash counts as an end, so "fw" becomes "fw/" while "fw\" stays. An empty path stays
    // empty and means that no folder is put in front.
    if (!path_.empty() && !path_.endsWith(WString("\\")) && !path_.endsWith(WString("/"))) path_ += u'/';
}

void BaseFlashApiFileNameFinder::addValue(const WString& placeholder, const WString& value)
{
    CORVANE_TRACE("addValue(" + placeholder + " , " + value + ")");
    // A placeholder set to itself counts as not set, so the entry goes and hasDataHeaderApiName
    // turns false for the API name. extractDataHeaderApiName relies on this.
    if (value == placeholder) {
        removeValue(placeholder);
    } else {
        values_[placeholder] = value;
    }
}

void BaseFlashApiFileNameFinder::removeValue(const WString& placeholder)
{
    values_.erase(placeholder);
}

void BaseFlashApiFileNameFinder::setDataHeaderApiName(const WString& name)
{
    addValue(WString(kApiNamePlaceholder), name);
}

bool BaseFlashApiFileNameFinder::hasDataHeaderApiName() const
{
    return values_.count(WString(kApiNamePlaceholder)) != 0;
}

WString BaseFlashApiFileNameFinder::getResultFileName() const
{
    std::u16string text = pattern_.units();
    trace(WString(text));
    for (const auto& [placeholder, value] : values_) {
        text = replaceAll(std::move(text), placeholder.units(), value.units());
        trace(WString(text));
    }
    trace(WString(text));
    // A colon as second character marks a name with its own drive, such as "C:\a.mot", which must
    // not get the folder in front.
    const bool hasDrive = text.size() > 2 && text[1] == u':';
    WString result = (path_.empty() || hasDrive) ? WString(text) : path_ + WString(text);
    trace(result);
    return result;
}

WString BaseFlashApiFileNameFinder::getResultFileNameFor(const WString& name, bool keep)
{
    if (keep) {
        setDataHeaderApiName(name);
        return getResultFileName();
    }
    // The name holds for this call only: the earlier entry, or the lack of one, is put back
    // afterwards.
    const WString placeholder(kApiNamePlaceholder);
    std::optional<WString> stored;
    if (auto it = values_.find(placeholder); it != values_.end()) stored = it->second;
    setDataHeaderApiName(name);
    WString result = getResultFileName();
    if (stored) {
        values_[placeholder] = *stored;
    } else {
        removeValue(placeholder);
    }
    return result;
}

// Matches the file name against the text around the API name. With folder "fw/", ending ".mot" and
// the default pattern, "fw/abc.mot" gives "abc"; a name that does not fit gives empty text.
WString BaseFlashApiFileNameFinder::extractDataHeaderApiName(const WString& fileName)
{
    const std::u16string placeholder(kApiNamePlaceholder);
    // Setting the API name to its own placeholder removes the entry, so the placeholder survives
    // the expansion and marks where the name stands.
    const std::u16string reference = getResultFileNameFor(WString(placeholder), false).units();
    const std::size_t at = reference.find(placeholder);
    if (at == std::u16string::npos) return WString();
    const std::u16string& name = fileName.units();
    if (at > 0 && name.compare(0, at, reference, 0, at) != 0) return WString();
    const std::u16string suffix = reference.substr(at + placeholder.size());
    // Leaves at least one character for the name and keeps the prefix and suffix from overlapping:
    // "fw/.mot" is refused.
    if (name.size() <= at + suffix.size()) return WString();
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return WString();
    return WString(name.substr(at, name.size() - at - suffix.size()));
}

} // namespace Nexolink
