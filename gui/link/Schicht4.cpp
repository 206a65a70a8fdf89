#include "link/Schicht4.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/GuiError.h"
#include "core/services/MessageService.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "link/ComponentTexts.h"
#include "link/DriveRefusal.h"
#include "link/ValueSize.h"
#include "params/ParaListe.h"
#include "params/RecorderObjectTable.h"

#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ErrorInfo.h"

#include <optional>

namespace qoma::gui {

using qoma::com::ComPtr;

namespace {

constexpr int kValueDigits = 8;
constexpr double kLowest32 = -2147483648.0;
constexpr double kHighestUnsigned32 = 4294967295.0;

// Sets gCommBusy for the length of one access, whatever way it ends; an
// access made by an event during another's wait leaves it as it found it.
// Cleared by the nested access, the flag would let the connection test read
// inside the outer access, where the link turns it away, and that empty
// answer would close a live link as lost (a plainly wrong result).
class BusyScope {
public:
    explicit BusyScope(AppState& state) : state_(state), before_(state.gCommBusy) { state_.gCommBusy = true; }
    ~BusyScope() { state_.gCommBusy = before_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    AppState& state_;
    bool before_;
};

// Notes at the end of one access whether the own link turned it away; an
// access made during its wait has noted its own outcome before.
class RefusalNote {
public:
    explicit RefusalNote(bool& lastRefused) : lastRefused_(lastRefused) {}
    ~RefusalNote() { lastRefused_ = refused; }
    RefusalNote(const RefusalNote&) = delete;
    RefusalNote& operator=(const RefusalNote&) = delete;
    // The link was busy when the access came to it.
    void look(const OwnLink& link) { refused = link.busy(); }
    bool refused = false;

private:
    bool& lastRefused_;
};

QString kindName(qint16 kind)
{
    // The program sets the serial links (kinds 1 and 4) when it builds itself.
    switch (kind) {
        case connectionkind::kCan:
            return QStringLiteral("CANopen");
        case connectionkind::kProfibus:
            return QStringLiteral("PROFIBUS-DP");
        default:
            return QStringLiteral("connection kind %1").arg(kind);
    }
}

// The value of a write: the object's bits, and the number where a decimal
// text gave one (its sign tells a signed value from an unsigned one).
struct PreparedValue {
    quint32 bits = 0;
    std::optional<double> number;
};

// The value text of a write, or nothing when the text names no value of 32
// bits: more than 8 significant digits after "0x" would reach the link as a
// value it cuts to some 32 bits of them (corrupted data).
std::optional<PreparedValue> prepareValue(const QString& valueText)
{
    if (valueText.startsWith(QStringLiteral("0x"))) {
        QString digits = valueText.mid(2);
        for (const QChar c : digits)
            if (Util::hexDigitValue(c) < 0) return std::nullopt;
        while (digits.size() > kValueDigits && digits.startsWith(u'0')) digits.remove(0, 1);
        if (digits.size() > kValueDigits) return std::nullopt;
        return PreparedValue{digits.isEmpty() ? 0u : digits.toUInt(nullptr, 16), std::nullopt};
    }
    const double value = Util::roundHalfEven(Util::textToValue(valueText));
    if (value < kLowest32 || value > kHighestUnsigned32) return std::nullopt;
    return PreparedValue{static_cast<quint32>(static_cast<qint64>(value)), value};
}

// The object value text of the bits: 8 hexadecimal digits, upper case.
QString hex8(quint32 bits)
{
    return QString::number(bits, 16).toUpper().rightJustified(kValueDigits, u'0');
}

} // namespace

Schicht4::Schicht4(AppState& state, ParaListe& list, ManagerFactory factory)
    : state_(state), list_(list), factory_(std::move(factory))
{
    if (!factory_) {
        factory_ = [this] {
            ComPtr<Nexolink::ICommunicationManager> manager;
            // What the creation leaves as error info is its own.
            ::SetErrorInfo(0, nullptr);
            const HRESULT hr = qoma::com::createObject(
                kCommunicationManagerProgId, qoma::com::iidOf<Nexolink::ICommunicationManager>(), manager.putVoid());
            creationFailure_ = {FAILED(hr) ? hr : REGDB_E_CLASSNOTREG, takeErrorDescription()};
            return manager;
        };
    }
}

Nexolink::ICommunicationManager* Schicht4::communicationManager()
{
    if (!manager_) manager_ = factory_();
    return manager_.get();
}

ComponentConnectResult Schicht4::managerCreationFailure() const
{
    ComponentConnectResult failure = creationFailure_;
    if (!failure.description.isEmpty()) return failure;
    // A ProgID or class the registration file does not hold.
    const bool notRegistered = failure.hr == REGDB_E_CLASSNOTREG || failure.hr == CO_E_CLASSSTRING;
    failure.description = notRegistered ? QStringLiteral("The communication component is not registered")
                                        : QStringLiteral("The communication component cannot be created");
    return failure;
}

void Schicht4::setOwnLink(qint16 kind, OwnLink* link)
{
    if (kind < connectionkind::kOwnRs485 || kind > connectionkind::kModbus) return;
    ownLinks_[static_cast<std::size_t>(kind)] = link;
    if (link) link->knownObjectType = [this](qint16 index, qint16 subindex) { return listedObjectType(index, subindex); };
}

OwnLink& Schicht4::ownLink(qint16 kind) const
{
    OwnLink* link = ownLinks_[static_cast<std::size_t>(kind)];
    if (!link) throw LinkFailure(QStringLiteral("The %1 link is not available in this program").arg(kindName(kind)));
    return *link;
}

std::optional<quint32> Schicht4::offlineRead(qint16 index, qint16 subindex) const
{
    const parameter* p = list_.getParameter(index, subindex);
    return p ? bitsOf(p->getValueAsHex()) : std::nullopt;
}

QString Schicht4::deviceErrorText() const
{
    LONG code = 0;
    BSTR text = nullptr;
    if (gFieldbusDevice) {
        gFieldbusDevice->get_lastErrorCode(&code);
        gFieldbusDevice->get_lastErrorString(&text);
    }
    const QString result = QStringLiteral("E") + QString::number(static_cast<quint32>(code), 16).toUpper() +
                           QStringLiteral(": ") + bstrText(text);
    ::SysFreeString(text);
    return result;
}

void Schicht4::raised(qint16 index, qint16 subindex, const QString& text)
{
    state_.gCommError = true;
    lastFailure_ = AccessFailure{index, subindex, text};
    Util::reportParameterError(state_, index, subindex, text);
}

bool Schicht4::componentAnswered(HRESULT hr, qint16 index, qint16 subindex)
{
    LONG code = 0;
    if (gFieldbusDevice) gFieldbusDevice->get_lastErrorCode(&code);
    if (SUCCEEDED(hr) && code == 0) return true;
    // The drive refused the object or value: the access fails, the link
    // itself is still up. Counted as a communication error, one object the
    // drive does not have would end a connect's receive as a lost link (a
    // plainly wrong result).
    if (isDriveRefusal(connectedProtocol_, hr, code)) {
        Util::reportParameterError(state_, index, subindex, deviceErrorText());
        return false;
    }
    raised(index, subindex, deviceErrorText());
    return false;
}

std::optional<quint32> Schicht4::componentRead(qint16 index, qint16 subindex)
{
    // Held for the call: an event handled while the component waits may
    // end the connection and drop gFieldbusDevice.
    const ComPtr<Nexolink::IFieldbusDevice> device = gFieldbusDevice;
    LONG value = 0;
    const HRESULT hr = device->get_Parameter(objectSize(index, subindex), index, subindex, &value);
    if (!componentAnswered(hr, index, subindex)) return std::nullopt;
    return static_cast<quint32>(value);
}

std::optional<quint32> Schicht4::componentWrite(qint16 index, qint16 subindex, quint32 bits)
{
    const ComPtr<Nexolink::IFieldbusDevice> device = gFieldbusDevice;
    const qint16 size = objectSize(index, subindex);
    // An object the list lacks is written as 2 bytes: a wider value is refused, not cut.
    if (!takeForSize(state_, index, subindex, bits, size, listedObjectType(index, subindex).sign)) return std::nullopt;
    const auto value = static_cast<LONG>(bits);
    const HRESULT hr = device->set_Parameter(size, index, subindex, value);
    if (!componentAnswered(hr, index, subindex)) return std::nullopt;
    return bits;
}

template <typename Result>
Result Schicht4::guarded(qint16 index, qint16 subindex, const std::function<Result()>& access)
{
    try {
        return access();
    } catch (const LinkFailure& e) {
        // Raised on one of the program's own links: there is no component
        // device to ask, the link's own text is the report.
        raised(index, subindex, e.text());
    } catch (const GuiError& e) {
        raised(index, subindex, e.description());
    }
    return {};
}

std::optional<quint32> Schicht4::readValue(qint16 index, qint16 subindex)
{
    BusyScope busy(state_);
    RefusalNote note(lastRefused_);
    const qint16 kind = state_.gConnectionKind;
    return guarded<std::optional<quint32>>(index, subindex, [&]() -> std::optional<quint32> {
        if (state_.gUseComponent) {
            if (!gFieldbusDevice) return kind == connectionkind::kOffline ? offlineRead(index, subindex) : std::nullopt;
            return componentRead(index, subindex);
        }
        if (kind == connectionkind::kOffline) return offlineRead(index, subindex);
        if (kind >= connectionkind::kOwnRs485 && kind <= connectionkind::kModbus) {
            OwnLink& own = ownLink(kind);
            if (!own.isOpen()) return offlineRead(index, subindex);
            note.look(own);
            return bitsOf(own.readObject(index, subindex, QString()));
        }
        return std::nullopt;
    });
}

QString Schicht4::readObject(qint16 index, qint16 subindex, const QString& requestValue)
{
    const qint16 kind = state_.gConnectionKind;
    if (!state_.gUseComponent && kind >= connectionkind::kOwnRs485 && kind <= connectionkind::kModbus) {
        // The own links answer in their own texts, passed on as they are;
        // one without a port (the serial dialog's simulation) answers from
        // the list: its every read would fail its send and show its boxes,
        // at every poll tick, for good (a hang only a kill ends).
        BusyScope busy(state_);
        RefusalNote note(lastRefused_);
        return guarded<QString>(index, subindex, [&] {
            OwnLink& own = ownLink(kind);
            note.look(own);
            if (own.isOpen()) return own.readObject(index, subindex, requestValue);
            const auto bits = offlineRead(index, subindex);
            return bits ? hex8(*bits) : QString();
        });
    }
    const auto bits = readValue(index, subindex);
    return bits ? hex8(*bits) : QString();
}

std::optional<quint32> Schicht4::accessWrite(qint16 index, qint16 subindex, quint32 bits)
{
    RefusalNote note(lastRefused_);
    const qint16 kind = state_.gConnectionKind;
    return guarded<std::optional<quint32>>(index, subindex, [&]() -> std::optional<quint32> {
        if (state_.gUseComponent) return gFieldbusDevice ? componentWrite(index, subindex, bits) : std::nullopt;
        if (kind >= connectionkind::kOwnRs485 && kind <= connectionkind::kModbus) {
            // Offline writes do nothing: nor do those of a link without a port.
            OwnLink& own = ownLink(kind);
            if (!own.isOpen()) return std::nullopt;
            note.look(own);
            return bitsOf(own.writeObject(index, subindex, hex8(bits)));
        }
        return std::nullopt;
    });
}

std::optional<quint32> Schicht4::writeValue(qint16 index, qint16 subindex, double wholeValue)
{
    BusyScope busy(state_);
    if (!(wholeValue >= kLowest32 && wholeValue <= kHighestUnsigned32)) {
        Util::reportParameterError(state_, index, subindex,
                                   QStringLiteral("The value %1 does not fit 32 bits").arg(wholeValue, 0, 'f', 0));
        return std::nullopt;
    }
    const auto bits = static_cast<quint32>(static_cast<qint64>(wholeValue));
    if (!takeForType(state_, index, subindex, bits, wholeValue, listedObjectType(index, subindex))) return std::nullopt;
    return accessWrite(index, subindex, bits);
}

QString Schicht4::writeObject(qint16 index, qint16 subindex, const QString& valueText)
{
    BusyScope busy(state_);
    RefusalNote note(lastRefused_);
    const auto prepared = prepareValue(valueText);
    if (!prepared) {
        Util::reportParameterError(state_, index, subindex,
                                   QStringLiteral("The value %1 does not fit 32 bits").arg(valueText));
        return {};
    }
    // Every road takes only what the object's type holds: a negative number
    // for an unsigned 16-bit object, or 0x0000FFFF for a signed one, is not
    // sent (corrupted data: the bits would reach the neighbouring object or
    // the drive would keep another value). A 32-bit object takes every value
    // of 32 bits, a negative one in two's complement.
    if (!takeForType(state_, index, subindex, prepared->bits, prepared->number, listedObjectType(index, subindex)))
        return {};
    const qint16 kind = state_.gConnectionKind;
    if (!state_.gUseComponent && kind >= connectionkind::kOwnRs485 && kind <= connectionkind::kModbus)
        return guarded<QString>(index, subindex, [&] {
            OwnLink& own = ownLink(kind);
            note.look(own);
            return own.isOpen() ? own.writeObject(index, subindex, hex8(prepared->bits)) : QString();
        });
    const auto answer = accessWrite(index, subindex, prepared->bits);
    return answer ? hex8(*answer) : QString();
}

qint16 Schicht4::objectSize(qint16 index, qint16 subindex)
{
    if (const ObjectType type = listedObjectType(index, subindex); type.known()) return static_cast<qint16>(type.size);
    const parameter* p = list_.getParameter(index, subindex);
    if (!p) return 2;
    if (state_.messages)
        state_.messages->show(MessageIcon::None, state_.gAppName, QStringLiteral("Unkown datatype") + p->datentyp,
                              MessageButtons::Ok);
    return 2;
}

ObjectType Schicht4::listedObjectType(qint16 index, qint16 subindex) const
{
    // The recorder's objects are what its table makes them, whatever the
    // description file lists at their addresses.
    return objectTypeOf(objectDataType(list_, index, subindex));
}

QString Schicht4::protocolName()
{
    Nexolink::ICommunicationManager* manager = communicationManager();
    if (!manager) return {};
    BSTR name = nullptr;
    if (FAILED(manager->get_protocolName(&name))) return {};
    const QString result = bstrText(name);
    ::SysFreeString(name);
    return result;
}

void Schicht4::setProtocolName(const QString& name)
{
    if (Nexolink::ICommunicationManager* manager = communicationManager()) {
        qoma::com::Bstr text(name.toStdU16String());
        manager->put_protocolName(text.get());
    }
}

std::optional<QString> Schicht4::selectProtocolInDialog()
{
    Nexolink::ICommunicationManager* manager = communicationManager();
    if (!manager) return std::nullopt;
    // No translation file: the dialog's own texts.
    qoma::com::Bstr noTranslation(std::u16string{});
    BSTR chosen = nullptr;
    if (FAILED(manager->displaySelectProtocolDialog(noTranslation.get(), &chosen))) {
        takeErrorDescription();
        return std::nullopt;
    }
    const QString name = bstrText(chosen);
    ::SysFreeString(chosen);
    return name;
}

QStringList Schicht4::fieldbusProtocolNames()
{
    QStringList names;
    Nexolink::ICommunicationManager* manager = communicationManager();
    LONG count = 0;
    if (!manager || FAILED(manager->get_numberOfFieldbusProtocols(&count))) return names;
    for (LONG number = 1; number <= count; ++number) {
        BSTR name = nullptr;
        if (SUCCEEDED(manager->get_fieldbusProtocolName(number, &name))) names << bstrText(name);
        ::SysFreeString(name);
    }
    return names;
}

void Schicht4::setLastSettingsPath(const QString& folder)
{
    if (Nexolink::ICommunicationManager* manager = communicationManager()) {
        qoma::com::Bstr text(folder.toStdU16String());
        manager->put_lastSettingsPath(text.get());
    }
}

ComponentFailure Schicht4::startComponentLog(const QString& dataPath, const QString& logFileName)
{
    Nexolink::ICommunicationManager* manager = communicationManager();
    // Failure reported as success otherwise: the window would come up as if
    // the component were there, and the user learn of it only at a connect.
    if (!manager) {
        const ComponentConnectResult missing = managerCreationFailure();
        return {static_cast<quint32>(missing.hr), missing.description};
    }
    const auto failure = [](HRESULT hr) { return ComponentFailure{static_cast<quint32>(hr), takeErrorDescription()}; };
    qoma::com::Bstr path(dataPath.toStdU16String());
    HRESULT hr = manager->put_dataPath(path.get());
    if (FAILED(hr)) return failure(hr);
    ComPtr<Nexolink::IDebugManager> debug;
    hr = manager->get_DebugManager(debug.put());
    if (SUCCEEDED(hr) && !debug) hr = E_POINTER;
    if (FAILED(hr)) return failure(hr);
    debugManager_ = debug;
    qoma::com::Bstr file(logFileName.toStdU16String());
    hr = debugManager_->openFile(0, file.get());
    if (FAILED(hr)) return failure(hr);
    return {};
}

ComponentConnectResult Schicht4::connectComponent(ComponentDialog dialog)
{
    releaseComponent();
    Nexolink::ICommunicationManager* manager = communicationManager();
    if (!manager) return managerCreationFailure();
    // The interface is made for the manager's protocol as it is now.
    const QString protocol = protocolName();
    ComPtr<Nexolink::IFieldbusInterface> fieldbus;
    HRESULT hr = manager->create_emptyFieldbusInterface(fieldbus.put());
    if (SUCCEEDED(hr) && !fieldbus) hr = E_POINTER;
    if (FAILED(hr)) return {hr, takeErrorDescription()};
    fieldbus->put_forceShowDialog(dialog.forceShow ? 1 : 0);
    if (dialog.dontShow) fieldbus->put_dontShowDialog(1);
    ComPtr<Nexolink::IFieldbusDevice> device;
    // What the connect leaves as error info is its own, also when it worked.
    ::SetErrorInfo(0, nullptr);
    hr = fieldbus->connectDevice(device.put());
    if (SUCCEEDED(hr) && !device) hr = E_POINTER;
    if (FAILED(hr)) return {hr, takeErrorDescription()};
    const QString besideTheConnect = takeErrorDescription();
    events_.connect(fieldbus.get(), [this](LONG id) {
        if (onNodeGuardTimeout) onNodeGuardTimeout(id);
    });
    deviceEvents_.connect(device.get(), {[this](LONG session, LONG packet) {
                                             if (onUploadEvents.onNextPacket) onUploadEvents.onNextPacket(session, packet);
                                         },
                                         [this](LONG session, LONG error) {
                                             if (onUploadEvents.onUploadFinished)
                                                 onUploadEvents.onUploadFinished(session, error);
                                         }});
    // A refusal the device's protocol gives as a failed call (DeviceNet)
    // would otherwise lose the device for good, a drive that answers read
    // as a lost link (a plainly wrong result); the program tells a refusal
    // from a lost link itself (isDriveRefusal), and ends a lost link by its
    // status poll, connection test and the node-guard event.
    if (refusalFailsTheCall(protocol)) device->put_ignoreErrors(1);
    gFieldbusInterface = fieldbus;
    gFieldbusDevice = device;
    connectedProtocol_ = protocol;
    state_.gCommError = false;
    lastFailure_.reset();
    return {S_OK, besideTheConnect};
}

void Schicht4::releaseDevice()
{
    deviceEvents_.disconnect();
    gFieldbusDevice.reset();
}

void Schicht4::releaseComponent()
{
    events_.disconnect();
    deviceEvents_.disconnect();
    gFieldbusDevice.reset();
    gFieldbusInterface.reset();
}

bool Schicht4::startUpload()
{
    const ComPtr<Nexolink::IFieldbusDevice> device = gFieldbusDevice;
    return device && SUCCEEDED(device->startUpload());
}

void Schicht4::stopUpload()
{
    if (const ComPtr<Nexolink::IFieldbusDevice> device = gFieldbusDevice) device->stopUpload();
}

QString Schicht4::uploadBuffer()
{
    const ComPtr<Nexolink::IFieldbusDevice> device = gFieldbusDevice;
    BSTR text = nullptr;
    if (!device || FAILED(device->get_uploadBuffer(&text))) return {};
    QString result = bstrText(text);
    ::SysFreeString(text);
    return result;
}

QString Schicht4::uploadErrorText(long errorValue)
{
    const ComPtr<Nexolink::IFieldbusDevice> device = gFieldbusDevice;
    BSTR text = nullptr;
    if (!device || FAILED(device->get_uploadErrorText(LONG(errorValue), &text))) return {};
    QString result = bstrText(text);
    ::SysFreeString(text);
    return result;
}

} // namespace qoma::gui
