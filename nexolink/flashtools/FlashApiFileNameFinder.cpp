/*
 * Keeps the finders for the API file and the icon file in step: each setter here passes the same
 * pattern, value, folder or API name to both, so neither should be changed without the other.
 */
#include "flashtools/FlashApiFileNameFinder.h"

namespace Nexolink {

using corvane::WString;

void FlashApiFileNameFinder::setFormatString(const WString& pattern)
{
    apiFile_.setFormatString(pattern);
    iconFile_.setFormatString(pattern);
}

void FlashApiFileNameFinder::addValue(const WString& placeholder, const WString& value)
{
    apiFile_.addValue(placeholder, value);
    iconFile_.addValue(placeholder, value);
}

void FlashApiFileNameFinder::setPath(const WString& path)
{
    apiFile_.setPath(path);
    iconFile_.setPath(path);
}

void FlashApiFileNameFinder::setDataHeaderApiName(const WString& name)
{
    apiFile_.setDataHeaderApiName(name);
    iconFile_.setDataHeaderApiName(name);
}

} // namespace Nexolink
