#include "environment/ComponentEnvironment.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "environment/ComponentFolders.h"

#include "qoma/files/SetAside.h"

#include <filesystem>
#include <system_error>

namespace Nexolink {

using corvane::WString;
using corvane::XmlDom;

ComponentEnvironment& ComponentEnvironment::getInstance()
{
    // Kept for the process: a client's call at its exit (a read whose
    // failure is named from the dictionaries) comes after the module's
    // statics have gone (crash).
    static auto* const instance = new ComponentEnvironment();
    return *instance;
}

ComponentEnvironment::ComponentEnvironment()
{
    translationDom_ = loadDictionary(kTranslationFileName);
    protocolErrorDom_ = loadDictionary(kProtocolErrorFileName);
}

std::shared_ptr<XmlDom> ComponentEnvironment::loadDictionary(const char* fileName)
{
    const WString path = getModuleDirectory() + kXmlSubfolder + getLanguageDirectory() + fileName;
    CORVANE_TRACE_LINE(corvane::TraceInfo, path);
    auto document = std::make_shared<XmlDom>(path, WString());
    document->parseFile(false);
    return document;
}

WString ComponentEnvironment::normalisedFolder(WString path)
{
    path.trim();
    if (!path.empty() && !path.endsWith(WString("/"))) path += u'/';
    return path;
}

WString ComponentEnvironment::getDataPath()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dataPath_;
}

bool ComponentEnvironment::setDataPath(const WString& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dataPath_ = normalisedFolder(path);
    }
    // The error texts always come from the component's own folder.
    const WString errorFile = getModuleDirectory() + kXmlSubfolder + getLanguageDirectory() + kErrorFileName;
    CORVANE_TRACE_LINE(corvane::TraceInfo, errorFile);
    const bool loaded = corvane::ErrorHandler::getInstance().loadErrorFile(errorFile);
    loadLastSettings();
    return loaded;
}

WString ComponentEnvironment::getLastSettingsPath()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastSettingsPath_.empty() ? dataPath_ : lastSettingsPath_;
}

void ComponentEnvironment::setLastSettingsPath(const WString& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastSettingsPath_ = normalisedFolder(path);
    }
    loadLastSettings();
}

void ComponentEnvironment::loadLastSettings()
{
    const WString folder = getLastSettingsPath() + kXmlSubfolder;
    const WString file = folder + kLastSettingsFileName;
    CORVANE_TRACE_LINE(corvane::TraceInfo, file);
    auto document = std::make_shared<XmlDom>(file, folder + kLastSettingsSchemaName);
    // Only a document read whole is taken; otherwise the settings start from
    // an empty one, which the first write makes anew. The tree a faulty file
    // left, up to its fault, is dropped whole: written back, all that follows
    // the fault would be gone (lost data).
    if (!document->parseFile(false)) {
        const WString reason = document->getLastErrorText();
        document = std::make_shared<XmlDom>(keepUnreadableSettings(file, reason), folder + kLastSettingsSchemaName);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lastSettingsDom_ = std::move(document);
}

WString ComponentEnvironment::keepUnreadableSettings(const WString& file, const WString& reason)
{
    const std::string path = file.toUtf8();
    std::error_code error;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(path), error);
    // A name too long for the system names no file: nothing is there to be
    // lost, and the write says why it cannot be made.
    if (status.type() == std::filesystem::file_type::not_found || error == std::errc::filename_too_long) return file;
    // A file that is there but cannot be read would be lost to the next
    // write of the settings (lost data): it goes aside, as it is.
    std::string why;
    const std::string keptAs = qoma::files::setAside(path, kUnreadableSettingsTag, why);
    if (!keptAs.empty()) {
        CORVANE_TRACE_LINE(corvane::TraceError, "The settings file '" + file + "' cannot be read (" + reason +
                                                    "); it is kept as '" + WString::fromUtf8(keptAs) +
                                                    "' and the settings start afresh");
        return file;
    }
    // Where it cannot go aside, no settings are written this time: a document
    // without a file name is never written anywhere.
    CORVANE_TRACE_LINE(corvane::TraceError, "The settings file '" + file + "' cannot be read (" + reason +
                                                ") and cannot be set aside (" + WString::fromUtf8(why) +
                                                "); it is left as it is and no settings are saved");
    return WString();
}

std::shared_ptr<XmlDom> ComponentEnvironment::getTranslationDom()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return translationDom_;
}

std::shared_ptr<XmlDom> ComponentEnvironment::getLastSettingsDom()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastSettingsDom_;
}

std::shared_ptr<XmlDom> ComponentEnvironment::getProtocolErrorDom()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return protocolErrorDom_;
}

} // namespace Nexolink
