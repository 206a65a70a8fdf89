/*
 * Forwards each call to one or both of two finders that differ in their ending. Each finder keeps
 * its own pattern, path and values; the common setters write to both, while questions about the
 * path or the API name go to the API-file finder alone.
 */
#pragma once
// The finders of a flash-API file (".api") and of its icon (".ico"), and the
// pair of them that takes common settings.

#include "flashtools/BaseFlashApiFileNameFinder.h"

namespace Nexolink {

class FlashApiFileFileNameFinder : public BaseFlashApiFileNameFinder {
public:
    // With the default pattern, path "D:/fw" and API name "X1", this finder gives "D:/fw/X1.api"
    // and the icon finder "D:/fw/X1.ico".
    FlashApiFileFileNameFinder() : BaseFlashApiFileNameFinder(corvane::WString(".api")) {}
};

class FlashApiIconFileNameFinder : public BaseFlashApiFileNameFinder {
public:
    FlashApiIconFileNameFinder() : BaseFlashApiFileNameFinder(corvane::WString(".ico")) {}
};

class FlashApiFileNameFinder {
public:
    virtual ~FlashApiFileNameFinder() = default;

    // Both finders.
    void setFormatString(const corvane::WString& pattern);
    void addValue(const corvane::WString& placeholder, const corvane::WString& value);
    void setPath(const corvane::WString& path);
    void setDataHeaderApiName(const corvane::WString& name);

    void setApiFileFormatString(const corvane::WString& pattern) { apiFile_.setFormatString(pattern); }
    const corvane::WString& getApiFileFormatString() const { return apiFile_.getFormatString(); }
    void setIconFileFormatString(const corvane::WString& pattern) { iconFile_.setFormatString(pattern); }
    const corvane::WString& getIconFileFormatString() const { return iconFile_.getFormatString(); }

    // The API-file finder's.
    const corvane::WString& getPath() const { return apiFile_.getPath(); }
    bool hasDataHeaderApiName() const { return apiFile_.hasDataHeaderApiName(); }
    corvane::WString getResultApiFileName() const { return apiFile_.getResultFileName(); }
    // Matched with the API-file pattern and ending, so under the default pattern "X1.ico" gives an
    // empty name.
    corvane::WString extractDataHeaderApiName(const corvane::WString& fileName)
    {
        return apiFile_.extractDataHeaderApiName(fileName);
    }

    // The icon finder's.
    corvane::WString getResultIconName() const { return iconFile_.getResultFileName(); }
    // With keep the name is stored in the icon finder only; hasDataHeaderApiName and
    // getResultApiFileName still go by the API-file finder's own name. Use setDataHeaderApiName to
    // change both.
    corvane::WString getIconFileNameFor(const corvane::WString& name, bool keep)
    {
        return iconFile_.getResultFileNameFor(name, keep);
    }

    // The API-name placeholder itself.
    corvane::WString getDataHeaderApiNameFormatString() const
    {
        return corvane::WString(BaseFlashApiFileNameFinder::kApiNamePlaceholder);
    }

private:
    FlashApiFileFileNameFinder apiFile_;
    FlashApiIconFileNameFinder iconFile_;
};

} // namespace Nexolink
