#pragma once
// The process-wide hub of the communication component. Its folders and
// shared XML documents (translation dictionary, protocol error texts, last
// settings) are the component's environment (environment/ComponentEnvironment.h),
// which the layers below read as well; the manager sets its paths.
//
// Settings file: "<settings folder>xml/LastSettings.xml", where the settings
// folder is the last-settings path when one is set, else the data path. Root
// "ComParameter", one branch per interface kind ("ComParameter/<protocol>/" or
// "ComParameter/<protocol>_NetworkScan/"), one element per key inside.

#include "com/HResult.h"
#include "common/WString.h"
#include "common/XmlDom.h"

#include <memory>

namespace Nexolink {

class ComponentEnvironment;

class CommunicationManager {
public:
    static constexpr const char* kSettingsRoot = "ComParameter";
    static constexpr const char* kNetworkScanSuffix = "_NetworkScan/";

    // Built on the first call and kept until the process ends.
    static CommunicationManager& getInstance();
    virtual ~CommunicationManager();
    CommunicationManager(const CommunicationManager&) = delete;
    CommunicationManager& operator=(const CommunicationManager&) = delete;

    corvane::WString getDataPath();
    // Stores the trimmed path with a trailing "/" (an empty text stays empty),
    // loads the error texts from the component's folder again and reloads the
    // last settings. S_OK when the error texts loaded, else E_FAIL.
    HRESULT setDataPath(const corvane::WString& path);

    // The settings folder: the last-settings path when set, else the data path.
    corvane::WString getLastSettingsPath();
    // Stores the path like setDataPath and reloads the last settings.
    void setLastSettingsPath(const corvane::WString& path);

    static corvane::WString getSettingsBranch(const corvane::WString& protocolName, bool networkScan);

    // Shared documents; a holder keeps its copy alive when the manager replaces its own.
    std::shared_ptr<corvane::XmlDom> getTranslationDom();
    // Empty before the first path is set.
    std::shared_ptr<corvane::XmlDom> getLastSettingsDom();
    std::shared_ptr<corvane::XmlDom> getProtocolErrorDom();

private:
    CommunicationManager();
    ComponentEnvironment& environment_;
};

}  // namespace Nexolink
