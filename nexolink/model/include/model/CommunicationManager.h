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
//
// The second half: the protocol the client chose, the list of live fieldbus
// interfaces (not owned: each leaves the list when it dies), their creation
// by protocol name, the dialog factory the interfaces get their dialogs from,
// and the component's version text.

#include "com/HResult.h"
#include "common/WString.h"
#include "common/XmlDom.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Nexolink {

class ComponentEnvironment;
class DialogFactory;
class FieldbusInterface;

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

    // The component's version and build moment, e.g.
    // "1.3.23.0 Build: Feb 26 2008 / 10:15:32".
    corvane::WString getVersionString() const;
    // The product version, then the compiler's build date and time.
    static corvane::WString makeVersionText(const corvane::WString& productVersion, const char* buildDate,
                                            const char* buildTime);

    corvane::WString getProtocolName() const;
    // Trimmed; only a known protocol name (exact case) is taken: S_OK, else 0x80040702.
    HRESULT setProtocolName(const corvane::WString& name);
    int32_t getNumberOfFieldbusProtocols() const;
    // 1-based; empty outside 1 to the count.
    corvane::WString getFieldbusProtocolName(int32_t number) const;

    // The hardware interfaces the protocol can reach now (countInterfaceInfos).
    int32_t getNumberOfInterfaceInfos(const corvane::WString& protocolName) const;

    int32_t getNumberOfFieldbusInterfaces() const;
    void addFieldbusInterface(FieldbusInterface* fieldbusInterface);
    void removeFieldbusInterface(FieldbusInterface* fieldbusInterface);
    // 0-based; null outside the list.
    FieldbusInterface* getFieldbusInterface(int32_t index) const;
    // An interface of the current protocol: S_OK, 0x80040701 without a
    // protocol (holder untouched), 0x80040702 when there is no interface class
    // for it (the holder is emptied). Not added to the list.
    HRESULT createInterface(std::unique_ptr<FieldbusInterface>& holder, bool networkScan);

    // The dialogs of the interfaces made from now on; null restores NoDialogs.
    void setDialogFactory(std::shared_ptr<DialogFactory> factory);
    std::shared_ptr<DialogFactory> getDialogFactory() const;
    // S_OK with the chosen name, E_FAIL when cancelled or not shown (name untouched).
    HRESULT showSelectProtocolDialog(const corvane::WString& translationFile, corvane::WString& protocolName);

private:
    CommunicationManager();
    ComponentEnvironment& environment_;
    corvane::WString versionText_;
    // The client's thread changes these; interfaces die on any thread that
    // releases them, so the list and the names are locked.
    mutable std::mutex mutex_;
    corvane::WString protocolName_;
    std::vector<FieldbusInterface*> interfaces_;
    std::shared_ptr<DialogFactory> dialogFactory_;
};

} // namespace Nexolink
