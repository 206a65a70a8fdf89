/*
 * Serialises the start and stop calls of Xerces, which keeps a count of them but does not lock it,
 * so each acquire needs one matching release.
 */
#include "common/XmlDomLibrary.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <mutex>

namespace corvane {

namespace {
std::mutex& libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

void XmlDomLibrary::acquire()
{
    std::lock_guard<std::mutex> lock(libraryMutex());
    xercesc::XMLPlatformUtils::Initialize();
}

void XmlDomLibrary::release()
{
    std::lock_guard<std::mutex> lock(libraryMutex());
    xercesc::XMLPlatformUtils::Terminate();
}

} // namespace corvane
