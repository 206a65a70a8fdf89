#pragma once
// Builds the name of a flash-API file (or of its icon) from a pattern with
// placeholders in percent signs, a table of placeholder values and a
// directory, and derives the API name back from such a file name.
//
// The values are substituted in the order of their placeholders (compared by
// 16-bit code units), each placeholder's occurrences from left to right, each
// replaced once: a value may contain a later placeholder, which is expanded
// in its turn, or its own or an earlier one, which stays as text. Text in a
// pattern that has no value stays unchanged. The directory goes in front
// unless the name begins with a drive ("D:\...").

#include "common/WString.h"

#include <map>

namespace Nexolink {

class BaseFlashApiFileNameFinder {
public:
    // The value of the API-name placeholder is the "#FAPI" value of a firmware file.
    static constexpr const char16_t* kApiNamePlaceholder = u"%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%";
    static constexpr const char16_t* kEndingPlaceholder = u"%FLASHAPIFILENAME_ENDING%";
    // The API-name placeholder immediately followed by the ending placeholder.
    static corvane::WString defaultPattern();

    explicit BaseFlashApiFileNameFinder(const corvane::WString& ending);
    virtual ~BaseFlashApiFileNameFinder() = default;

    void setFormatString(const corvane::WString& pattern) { pattern_ = pattern; }
    const corvane::WString& getFormatString() const { return pattern_; }
    // A directory that does not end in "\" or "/" gets a "/".
    void setPath(const corvane::WString& path);
    const corvane::WString& getPath() const { return path_; }

    // A value equal to its placeholder removes the placeholder's entry.
    void addValue(const corvane::WString& placeholder, const corvane::WString& value);
    void removeValue(const corvane::WString& placeholder);
    void setDataHeaderApiName(const corvane::WString& name);
    bool hasDataHeaderApiName() const;

    corvane::WString getResultFileName() const;
    // The result for an API name; with keep the name stays stored, without
    // it the stored state is as before.
    corvane::WString getResultFileNameFor(const corvane::WString& name, bool keep);
    // The API name that, put into the pattern, gives the file name; empty
    // when there is none. The directory must match too.
    corvane::WString extractDataHeaderApiName(const corvane::WString& fileName);

    // The default pattern and only the ending's value; the directory stays.
    void reset();

private:
    corvane::WString ending_;
    corvane::WString pattern_;
    corvane::WString path_;
    std::map<corvane::WString, corvane::WString> values_;
};

} // namespace Nexolink
