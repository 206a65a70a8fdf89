#pragma once
// What the component shares between its layers at run time: the data path,
// the last-settings path and the shared XML documents (translation
// dictionary, protocol error texts, last settings). One per process; the
// transports, the protocols and the object model all read it, and the
// communication manager sets its paths.
//
// Dictionaries come from "<module directory>xml/<language folder>"; the
// settings file is "<settings folder>xml/LastSettings.xml", where the
// settings folder is the last-settings path when one is set, else the data
// path. A settings file that cannot be read whole is set aside as
// "LastSettings.xml.unreadable-<date>-<time>" and the settings start afresh.

#include "common/WString.h"
#include "common/XmlDom.h"

#include <memory>
#include <mutex>

namespace Nexolink {

class ComponentEnvironment {
public:
    // Built on the first call (which loads the dictionaries) and kept until
    // the process ends.
    static ComponentEnvironment& getInstance();
    ComponentEnvironment(const ComponentEnvironment&) = delete;
    ComponentEnvironment& operator=(const ComponentEnvironment&) = delete;

    corvane::WString getDataPath();
    // Stores the trimmed path with a trailing "/" (an empty text stays empty),
    // loads the component's error texts from its own folder again and
    // reloads the last settings. True when the error texts loaded.
    bool setDataPath(const corvane::WString& path);

    // The settings folder: the last-settings path when set, else the data path.
    corvane::WString getLastSettingsPath();
    // Stores the path like setDataPath and reloads the last settings.
    void setLastSettingsPath(const corvane::WString& path);

    // Shared documents; a holder keeps its copy alive when the environment replaces its own.
    std::shared_ptr<corvane::XmlDom> getTranslationDom();
    // Empty before the first path is set.
    std::shared_ptr<corvane::XmlDom> getLastSettingsDom();
    std::shared_ptr<corvane::XmlDom> getProtocolErrorDom();

private:
    ComponentEnvironment();
    ~ComponentEnvironment() = default;
    // Reads the settings file into a new document; a file that is there but
    // does not read whole is set aside under a new name, never overwritten.
    void loadLastSettings();
    // The file name the fresh settings document is to write: the file's own
    // once it is set aside (or when there was none), else none at all.
    static corvane::WString keepUnreadableSettings(const corvane::WString& file, const corvane::WString& reason);
    static corvane::WString normalisedFolder(corvane::WString path);
    static std::shared_ptr<corvane::XmlDom> loadDictionary(const char* fileName);

    // Worker threads copy paths and documents while the client's thread
    // changes them.
    std::mutex mutex_;
    corvane::WString dataPath_;
    corvane::WString lastSettingsPath_;
    std::shared_ptr<corvane::XmlDom> translationDom_;
    std::shared_ptr<corvane::XmlDom> lastSettingsDom_;
    std::shared_ptr<corvane::XmlDom> protocolErrorDom_;
};

} // namespace Nexolink
