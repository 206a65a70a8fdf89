#include "model/CommunicationManager.h"

#include "common/Dbg.h"
#include "environment/ComponentEnvironment.h"

namespace Nexolink {

using corvane::WString;
using corvane::XmlDom;

CommunicationManager& CommunicationManager::getInstance() {
    static CommunicationManager instance;
    return instance;
}

CommunicationManager::CommunicationManager() : environment_(ComponentEnvironment::getInstance()) {
    CORVANE_TRACE("Constructor");
}

CommunicationManager::~CommunicationManager() { CORVANE_TRACE("Destructor"); }

WString CommunicationManager::getDataPath() { return environment_.getDataPath(); }

HRESULT CommunicationManager::setDataPath(const WString& path) {
    return environment_.setDataPath(path) ? S_OK : E_FAIL;
}

WString CommunicationManager::getLastSettingsPath() { return environment_.getLastSettingsPath(); }

void CommunicationManager::setLastSettingsPath(const WString& path) { environment_.setLastSettingsPath(path); }

WString CommunicationManager::getSettingsBranch(const WString& protocolName, bool networkScan) {
    return WString(kSettingsRoot) + "/" + protocolName + (networkScan ? kNetworkScanSuffix : "/");
}

std::shared_ptr<XmlDom> CommunicationManager::getTranslationDom() { return environment_.getTranslationDom(); }

std::shared_ptr<XmlDom> CommunicationManager::getLastSettingsDom() { return environment_.getLastSettingsDom(); }

std::shared_ptr<XmlDom> CommunicationManager::getProtocolErrorDom() { return environment_.getProtocolErrorDom(); }

}  // namespace Nexolink
