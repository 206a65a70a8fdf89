/*
 * Turns what the component's COM objects report into Qt strings. textOf and bstrText do the
 * conversion; identify gathers a connection's texts from two objects, either of which may be null,
 * and the version functions ask a communication manager. Failed text calls give empty or missing
 * texts, not errors, because the results are only for display.
 */
#include "link/ComponentTexts.h"

#include "core/TextHelpers.h"
#include "typelib/IInterfaceInfo.h"

#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"

namespace qoma::gui {

namespace {

// Calls a text getter and gives its text, freed; empty when it failed.
template <typename Object, typename Getter>
QString textOf(Object* object, Getter getter)
{
    // Lets callers pass an object they may not have. The text is freed only after a successful
    // call, once it has been copied.
    if (!object) return {};
    BSTR text = nullptr;
    if (FAILED((object->*getter)(&text))) return {};
    QString result = bstrText(text);
    ::SysFreeString(text);
    return result;
}

} // namespace

QString bstrText(BSTR text)
{
    const auto view = qoma::com::bstrView(text);
    // Passes the length explicitly, so NUL characters inside the text are kept; identify cuts them
    // off where needed.
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

QString takeErrorDescription()
{
    qoma::com::ComPtr<IErrorInfo> info;
    // Compares with S_OK because GetErrorInfo answers S_FALSE, which is also a success code, when
    // there is no error object.
    if (::GetErrorInfo(0, info.put()) != S_OK || !info) return {};
    return textOf(info.get(), &IErrorInfo::GetDescription);
}

ComponentIdentity identify(Nexolink::IFieldbusInterface* fieldbus, Nexolink::IFieldbusDevice* device)
{
    ComponentIdentity identity;
    if (fieldbus) {
        qoma::com::ComPtr<Nexolink::IInterfaceInfo> info;
        if (SUCCEEDED(fieldbus->get_interfaceInfo(info.put())) && info)
            identity.nameToOpen = textOf(info.get(), &Nexolink::IInterfaceInfo::get_nameToOpen);
        identity.communicationParameters = textOf(fieldbus, &Nexolink::IFieldbusInterface::get_communicationParameters);
    }
    if (device) {
        device->get_uniqueId(&identity.uniqueId);
        // The component gives each text at its full width, padded with
        // zeros; what is shown ends at the first.
        identity.vendorName = Util::textBeforeNul(textOf(device, &Nexolink::IFieldbusDevice::get_vendorName));
        identity.productCode = Util::textBeforeNul(textOf(device, &Nexolink::IFieldbusDevice::get_productCode));
        identity.deviceVersion = Util::textBeforeNul(textOf(device, &Nexolink::IFieldbusDevice::get_deviceVersion));
    }
    return identity;
}

QString componentVersion()
{
    qoma::com::ComPtr<Nexolink::ICommunicationManager> manager;
    const HRESULT hr = qoma::com::createObject(kCommunicationManagerProgId,
                                               qoma::com::iidOf<Nexolink::ICommunicationManager>(), manager.putVoid());
    // The code is shown as eight hexadecimal digits, for example 0x80040154 for a class that is
    // not registered.
    if (FAILED(hr) || !manager)
        return QStringLiteral("not registered for this user (qoma-regsvr registers libnexolink.so), 0x%1")
            .arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0'));
    const auto version = managerVersion(manager.get());
    return version ? *version : QStringLiteral("registered; its version cannot be read");
}

std::optional<QString> managerVersion(Nexolink::ICommunicationManager* manager)
{
    BSTR text = nullptr;
    // An empty optional means that no version could be read; a version that is itself empty still
    // comes back as a text.
    if (!manager || FAILED(manager->get_versionstring(&text))) return std::nullopt;
    const QString version = bstrText(text);
    ::SysFreeString(text);
    return version;
}

} // namespace qoma::gui
