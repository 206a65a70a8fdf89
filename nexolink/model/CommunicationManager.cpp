/*
 * Holds what the whole process shares about the bus connection: the chosen protocol name, the list
 * of registered interfaces and the dialog factory, all three guarded by one mutex. Paths and XML
 * documents are passed straight on to the component environment. A client first chooses a protocol
 * with setProtocolName, then createInterface builds an interface of that kind through one of two
 * factories; interfaces enter and leave the list through separate calls. The mutex is held just
 * for short copies and list changes, not while a factory or a dialog runs.
 */
#include "model/CommunicationManager.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "common/VersionInfo.h"
#include "environment/ComponentEnvironment.h"
#include "environment/ComponentFolders.h"
#include "model/DialogSeam.h"
#include "model/FieldbusInterface.h"
#include "model/FieldbusInterfaceFactory.h"
#include "model/InterfaceInfoCount.h"
#include "model/ModelCodes.h"
#include "protocols/FieldbusProtocol.h"
#include "typelib/ComponentErrors.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Nexolink {

using corvane::WString;
using corvane::XmlDom;

namespace {

// The component's own file, beside which its dictionaries lie.
constexpr const char* kComponentFileName = "libnexolink.so";

} // namespace

CommunicationManager& CommunicationManager::getInstance()
{
    // Built once even when two threads make the first call together. Kept
    // for the process: an interface a client releases at its exit leaves the
    // list after the module's statics have gone (crash).
    static auto* const instance = new CommunicationManager();
    return *instance;
}

CommunicationManager::CommunicationManager()
    : environment_(ComponentEnvironment::getInstance()), dialogFactory_(std::make_shared<NoDialogs>())
{
    CORVANE_TRACE("Constructor");
    auto& errors = corvane::ErrorHandler::getInstance();
    errors.registerErrorCode(ModelError::kNoProtocol);
    errors.registerErrorCode(ModelError::kUnknownProtocol);
    const corvane::VersionInfo info(getModuleDirectory() + kComponentFileName, WString("."));
    versionText_ = makeVersionText(info.getVersionString(), __DATE__, __TIME__);
    CORVANE_TRACE_LINE(corvane::TraceInfo, "VersionInfo: Nexolink.dll(V" + versionText_ + ")");
    // The settings folder's "xml" folder is made here and nowhere else; no
    // path is set yet, so it is the one below the current directory. A
    // folder that cannot be made is only traced: nothing here needs it.
    const WString settingsFolder = environment_.getLastSettingsPath() + kXmlSubfolder;
    std::error_code error;
    // The error_code form reports a failure without throwing, which would otherwise leave the
    // constructor; a folder that already exists sets no error.
    std::filesystem::create_directory(std::filesystem::path(settingsFolder.toUtf8()), error);
    if (error)
        CORVANE_TRACE_LINE(corvane::TraceError,
                           "Cannot create '" + settingsFolder + "': " + WString::fromUtf8(error.message()));
}

CommunicationManager::~CommunicationManager()
{
    CORVANE_TRACE("Destructor");
}

WString CommunicationManager::makeVersionText(const WString& productVersion, const char* buildDate,
                                              const char* buildTime)
{
    // The compiler pads a one-digit day with a blank ("Feb  6 2008").
    std::string date(buildDate ? buildDate : "");
    // "Feb  6 2008" has its two blanks at 3; one is erased and the search runs again, so longer
    // runs shrink to one blank too.
    for (std::size_t at = date.find("  "); at != std::string::npos; at = date.find("  ")) date.erase(at, 1);
    return productVersion + " Build: " + WString(date) + " / " + WString(buildTime ? buildTime : "");
}

WString CommunicationManager::getVersionString() const
{
    CORVANE_TRACE("getVersionString = " + versionText_);
    return versionText_;
}

WString CommunicationManager::getDataPath()
{
    return environment_.getDataPath();
}

HRESULT CommunicationManager::setDataPath(const WString& path)
{
    return environment_.setDataPath(path) ? S_OK : E_FAIL;
}

WString CommunicationManager::getLastSettingsPath()
{
    return environment_.getLastSettingsPath();
}

void CommunicationManager::setLastSettingsPath(const WString& path)
{
    environment_.setLastSettingsPath(path);
}

WString CommunicationManager::getSettingsBranch(const WString& protocolName, bool networkScan)
{
    return WString(kSettingsRoot) + "/" + protocolName + (networkScan ? kNetworkScanSuffix : "/");
}

std::shared_ptr<XmlDom> CommunicationManager::getTranslationDom()
{
    return environment_.getTranslationDom();
}

std::shared_ptr<XmlDom> CommunicationManager::getLastSettingsDom()
{
    return environment_.getLastSettingsDom();
}

std::shared_ptr<XmlDom> CommunicationManager::getProtocolErrorDom()
{
    return environment_.getProtocolErrorDom();
}

WString CommunicationManager::getProtocolName() const
{
    CORVANE_TRACE("getProtocolName");
    std::lock_guard<std::mutex> lock(mutex_);
    return protocolName_;
}

HRESULT CommunicationManager::setProtocolName(const WString& name)
{
    WString trimmed = name;
    trimmed.trim();
    CORVANE_TRACE("setProtocolName('" + trimmed + "')");
    const auto& known = FieldbusProtocol::getKnownProtocols();
    // Checked before anything is stored: after an unknown name the earlier choice stays in force.
    if (std::find(known.begin(), known.end(), trimmed) == known.end())
        return componentHResult(ModelError::kUnknownProtocol);
    std::lock_guard<std::mutex> lock(mutex_);
    protocolName_ = trimmed;
    return S_OK;
}

int32_t CommunicationManager::getNumberOfFieldbusProtocols() const
{
    return static_cast<int32_t>(FieldbusProtocol::getKnownProtocols().size());
}

WString CommunicationManager::getFieldbusProtocolName(int32_t number) const
{
    const auto& known = FieldbusProtocol::getKnownProtocols();
    // Numbers count from 1 here, unlike the index of getFieldbusInterface: 1 gives known[0], while
    // 0, a negative number or one past the size gives an empty text.
    if (number < 1 || static_cast<std::size_t>(number) > known.size()) return WString();
    return known[static_cast<std::size_t>(number - 1)];
}

int32_t CommunicationManager::getNumberOfInterfaceInfos(const WString& protocolName) const
{
    CORVANE_TRACE("getNumberOfInterfaceInfos(" + protocolName + ")");
    const int32_t count = countInterfaceInfos(protocolName);
    CORVANE_TRACE_LINE(corvane::TraceDebug,
                       "getNumberOfInterfaceInfos(" + protocolName + ") = " + corvane::toString(count));
    return count;
}

int32_t CommunicationManager::getNumberOfFieldbusInterfaces() const
{
    CORVANE_TRACE("getNumberOfFieldbusInterfaces");
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int32_t>(interfaces_.size());
}

void CommunicationManager::addFieldbusInterface(FieldbusInterface* fieldbusInterface)
{
    CORVANE_TRACE("addFieldbusInterface");
    if (!fieldbusInterface) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The list does not own the interface: it must be taken out with removeFieldbusInterface
    // before it is destroyed, or a dangling pointer stays behind. Duplicates are not filtered; an
    // interface added twice needs two removals.
    interfaces_.push_back(fieldbusInterface);
}

void CommunicationManager::removeFieldbusInterface(FieldbusInterface* fieldbusInterface)
{
    CORVANE_TRACE("removeFieldbusInterface");
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find(interfaces_.begin(), interfaces_.end(), fieldbusInterface);
    // An interface that is not in the list is ignored. Erasing moves the later ones down, so an
    // index held from before may now mean another interface.
    if (found != interfaces_.end()) interfaces_.erase(found);
}

FieldbusInterface* CommunicationManager::getFieldbusInterface(int32_t index) const
{
    CORVANE_TRACE("getFieldbusInterface");
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts from 0. The lock covers just the lookup, so the caller must make sure the interface
    // lives while it uses the pointer.
    if (index < 0 || static_cast<std::size_t>(index) >= interfaces_.size()) return nullptr;
    return interfaces_[static_cast<std::size_t>(index)];
}

HRESULT CommunicationManager::createInterface(std::unique_ptr<FieldbusInterface>& holder, bool networkScan)
{
    // Takes a copy and frees the mutex again, so the factory below runs unlocked; the mutex is not
    // recursive, and an interface that registered itself while being built would otherwise block
    // for good.
    const WString name = getProtocolName();
    CORVANE_TRACE("createInterface" + name);
    if (name.empty()) return componentHResult(ModelError::kNoProtocol);
    // What the holder had before is destroyed here even when the factory gives nothing; with no
    // protocol chosen it is left untouched.
    holder = networkScan ? FieldbusInterfaceFactoryNetworkScan::createNetworkScanInterface(name)
                         : FieldbusInterfaceFactory::create(name);
    return holder ? S_OK : componentHResult(ModelError::kUnknownProtocol);
}

void CommunicationManager::setDialogFactory(std::shared_ptr<DialogFactory> factory)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A null factory puts NoDialogs back, so the member is never null and showSelectProtocolDialog
    // can call it without a check.
    dialogFactory_ = factory ? std::move(factory) : std::make_shared<NoDialogs>();
}

std::shared_ptr<DialogFactory> CommunicationManager::getDialogFactory() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dialogFactory_;
}

HRESULT CommunicationManager::showSelectProtocolDialog(const WString& translationFile, WString& protocolName)
{
    const auto& known = FieldbusProtocol::getKnownProtocols();
    // The dialog starts on the current protocol.
    WString selected = getProtocolName();
    // The returned shared pointer keeps this factory alive until the dialog closes, even if
    // another thread sets a new one meanwhile.
    if (getDialogFactory()->showSelectProtocolDialog(translationFile, known, selected) != ConnectionDialog::kOk)
        return E_FAIL;
    // The caller's text changes only after OK, and the manager's own choice not at all: the caller
    // has to pass the name to setProtocolName.
    protocolName = selected;
    return S_OK;
}

} // namespace Nexolink
