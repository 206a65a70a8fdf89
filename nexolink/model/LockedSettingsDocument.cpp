/*
 * Guards the settings document with one mutex for the whole process, held as long as the handle
 * lives.
 */
#include "model/LockedSettingsDocument.h"

#include <utility>

namespace Nexolink {

namespace {

std::recursive_mutex& settingsMutex()
{
    // Recursive, so a thread already holding a handle can take another.
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

LockedSettingsDocument::LockedSettingsDocument(std::shared_ptr<corvane::XmlDom> document)
    : lock_(settingsMutex()), document_(std::move(document))
{}

} // namespace Nexolink
