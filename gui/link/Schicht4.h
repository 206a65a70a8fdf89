#pragma once
// The program's one road to a drive object: every window, parameter, file and
// connect step reads and writes one object by index and subindex here. The
// road is chosen on every call: the communication component's connected
// device when the component is in use, else the open own link by
// gConnectionKind, offline the parameter list. Values cross as object value
// texts of 8 hexadecimal digits; a failed access gives an empty text.

#include "core/services/CommunicationManagerServices.h"
#include "core/services/ComponentUploadServices.h"
#include "core/services/ObjectAccessServices.h"
#include "link/ComponentTexts.h"
#include "link/FieldbusEvents.h"
#include "link/OwnLink.h"
#include "link/ValueSize.h"

#include "com/ComPtr.h"
#include "typelib/ICommunicationManager.h"
#include "typelib/IDebugManager.h"
#include "typelib/IFieldbusDevice.h"
#include "typelib/IFieldbusInterface.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ParaListe;

// How the component's connection dialog takes part in a connect.
struct ComponentDialog {
    bool forceShow = false; // shown even when its stored setting says not to
    bool dontShow = false;  // the stored settings are used without it
};

// An access that ended by a raised error: where, and the report's text.
struct AccessFailure {
    qint16 index = 0;
    qint16 subindex = 0;
    QString text;
};

// The outcome of a component connect: the failure code and the component's
// description of it. A connect that worked may still carry the component's
// error text of something that failed beside it (its settings not saved).
struct ComponentConnectResult {
    HRESULT hr = S_OK;
    QString description;
    bool ok() const { return SUCCEEDED(hr); }
};

class Schicht4 : public ObjectAccessServices, public CommunicationManagerServices, public ComponentUploadServices {
public:
    using ManagerFactory = std::function<qoma::com::ComPtr<Nexolink::ICommunicationManager>()>;

    // The manager is created through the factory on first use; by default by
    // its ProgID from the registration file.
    Schicht4(AppState& state, ParaListe& list, ManagerFactory factory = {});

    // The component's objects of the current connection (none when not connected).
    qoma::com::ComPtr<Nexolink::IFieldbusInterface> gFieldbusInterface;
    qoma::com::ComPtr<Nexolink::IFieldbusDevice> gFieldbusDevice;
    // The one manager, created on first use; none when it cannot be created.
    Nexolink::ICommunicationManager* communicationManager();
    // Why the last try to create the manager failed: its code and a text
    // that says why (a factory that gives none counts as not registered).
    ComponentConnectResult managerCreationFailure() const;

    // The link that serves a connection kind from 1 to 4; none: that kind
    // reports itself not available.
    void setOwnLink(qint16 kind, OwnLink* link);

    QString readObject(qint16 index, qint16 subindex, const QString& requestValue) override;
    QString writeObject(qint16 index, qint16 subindex, const QString& valueText) override;
    std::optional<quint32> readValue(qint16 index, qint16 subindex) override;
    std::optional<quint32> writeValue(qint16 index, qint16 subindex, double wholeValue) override;
    // 2 or 4 bytes by the object's data type (a recorder object's from the
    // recorder's table, any other's from the parameter list); 2 when the
    // list lacks it.
    qint16 objectSize(qint16 index, qint16 subindex);
    // The object's data type (size and sign): a recorder object's from the
    // recorder's table, any other's from the parameter list; unknown when
    // the list lacks the object or its type has no size here.
    ObjectType listedObjectType(qint16 index, qint16 subindex) const;

    // The manager's protocol name, read afresh; empty without a manager.
    QString protocolName() override;
    void setProtocolName(const QString& name) override;
    void setLastSettingsPath(const QString& folder) override;
    // Without a manager: the failure to create it.
    ComponentFailure startComponentLog(const QString& dataPath, const QString& logFileName) override;
    std::optional<QString> selectProtocolInDialog() override;
    // The names of the component's fieldbus protocols in its order; none
    // without a component.
    QStringList fieldbusProtocolNames();

    // Connects through the component with its current protocol: the previous
    // interface released, a new fieldbus interface told about its dialog, its
    // device connected, the node-guard event connected to onNodeGuardTimeout.
    // Clears gCommError on success. On failure nothing is kept.
    ComponentConnectResult connectComponent(ComponentDialog dialog);
    bool connectComponent() { return connectComponent(ComponentDialog{}).ok(); }
    // Drops the device; the interface stays until the next connect.
    void releaseDevice();
    // Drops the device and the interface.
    void releaseComponent();

    // The last access that ended by a raised error since the last connect:
    // a receive that runs with its reports silenced can still name it.
    const std::optional<AccessFailure>& lastFailure() const { return lastFailure_; }
    bool lastAccessRefused() const override { return lastRefused_; }

    // The component's node-guard event for the current interface.
    std::function<void(LONG uniqueId)> onNodeGuardTimeout;
    // The connected device's upload events, connected with the device.
    FieldbusDeviceHandlers onUploadEvents;

    bool startUpload() override;
    void stopUpload() override;
    QString uploadBuffer() override;
    QString uploadErrorText(long errorValue) override;

private:
    // False (reported) when the call failed or left an error code; a
    // failure that is not the drive's refusal also sets gCommError.
    bool componentAnswered(HRESULT hr, qint16 index, qint16 subindex);
    // The accesses inside the link: the object's bits, or nothing for a
    // failed access (reported where it failed). Own links speak texts.
    std::optional<quint32> componentRead(qint16 index, qint16 subindex);
    std::optional<quint32> componentWrite(qint16 index, qint16 subindex, quint32 bits);
    std::optional<quint32> offlineRead(qint16 index, qint16 subindex) const;
    std::optional<quint32> accessWrite(qint16 index, qint16 subindex, quint32 bits);
    OwnLink& ownLink(qint16 kind) const;
    // The report of a component error: "E", the device's last error code in
    // hexadecimal, ": " and its text.
    QString deviceErrorText() const;
    // Runs one access; an error it raises ends it empty through raised().
    template <typename Result>
    Result guarded(qint16 index, qint16 subindex, const std::function<Result()>& access);
    // The raised-error exit: communication error set, the text reported.
    void raised(qint16 index, qint16 subindex, const QString& text);

    AppState& state_;
    ParaListe& list_;
    ManagerFactory factory_;
    qoma::com::ComPtr<Nexolink::ICommunicationManager> manager_;
    // The default factory's last failed creation: its code and the error
    // info it left (none: the text says what the code means).
    ComponentConnectResult creationFailure_{REGDB_E_CLASSNOTREG, {}};
    // Held for the whole run, so that the log file output stays open.
    qoma::com::ComPtr<Nexolink::IDebugManager> debugManager_;
    std::array<OwnLink*, 5> ownLinks_{};
    FieldbusEvents events_;
    FieldbusDeviceEvents deviceEvents_;
    std::optional<AccessFailure> lastFailure_;
    // The protocol of the connected device: it says how the drive's
    // refusals show.
    QString connectedProtocol_;
    bool lastRefused_ = false;
};

} // namespace qoma::gui
