/*
 * Turns a parameter name into an object address and passes reads and writes to the object access
 * services. Numbers go out through commandNumberText, and a non-empty answer to a write counts as
 * success. Typed text is checked by a rule taken from the parameter, which a caller may adjust,
 * before it becomes a number. An unknown name gives a null pointer on lookup and a reported
 * failure on a write.
 */
#include "operation/PanelDrive.h"

#include "core/AppState.h"
#include "core/DebugOut.h"
#include "core/GuiError.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"

#include <cmath>

namespace qoma::gui {

PanelDrive::PanelDrive(AppState& state, ParaListe& list, ObjectAccessServices& access)
    : state_(state), list_(list), access_(access)
{}

parameter* PanelDrive::find(const QString& name) const
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) return nullptr;
    return list_.getParameter(index, subindex);
}

// The outcome of the receive is not passed on: a non-null result says that the parameter is known,
// not that its values are fresh.
parameter* PanelDrive::read(const QString& name) const
{
    parameter* found = find(name);
    if (found) found->receiveFromDevice();
    return found;
}

QString shownValue(const parameter* p)
{
    if (!p) return QString();
    try {
        return p->getValueAsString();
    } catch (const GuiError&) {
        return QString();
    }
}

// 300.0 gives "300". Below 1e15 a whole double is exact and fits qint64; other values get 15
// significant digits, which drops binary residue, so 0.1 + 0.2 gives "0.3".
QString commandNumberText(double value)
{
    if (value == std::trunc(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

bool PanelDrive::schreibeObjekt(qint16 index, qint16 subindex, double value)
{
    return !access_.writeObject(index, subindex, commandNumberText(value)).isEmpty();
}

bool PanelDrive::write(const QString& name, double value)
{
    return writeText(name, commandNumberText(value));
}

bool PanelDrive::writeText(const QString& name, const QString& text)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) {
        reportUnknown(name);
        return false;
    }
    return !access_.writeObject(index, subindex, text).isEmpty();
}

QString PanelDrive::readObject(qint16 index, qint16 subindex)
{
    return access_.readObject(index, subindex, QString());
}

std::optional<double> PanelDrive::typedValue(const QString& name, const QString& text,
                                            const std::function<void(TypedValueRule&)>& adjust) const
{
    // An unknown name leaves the default rule in force; adjust runs last, so it can override what
    // the parameter set.
    TypedValueRule rule;
    if (const parameter* p = find(name)) rule = typedValueRule(*p);
    if (adjust) adjust(rule);
    return gui::typedValue(state_, text, rule);
}

std::optional<double> PanelDrive::checkedValue(const QString& name, const QString& text,
                                              const std::function<void(TypedValueRule&)>& adjust) const
{
    TypedValueRule rule;
    if (const parameter* p = find(name)) rule = typedValueRule(*p);
    if (adjust) adjust(rule);
    return checkedNumber(text, rule);
}

std::optional<double> PanelDrive::boxValue(const QString& name, const QString& text) const
{
    return typedValue(name, text, [](TypedValueRule& rule) {
        rule.leadingNumber = true;
        rule.keepFraction = true;
    });
}

std::optional<double> PanelDrive::takeText(parameter& p, const QString& text) const
{
    // The check has three outcomes: a value is stored as the user value, a refusal returns nothing
    // even without a message service, and neither of them returns the user value already held.
    const TypedValueCheck check = checkParameterText(state_, p, text);
    if (check.value) {
        p.setUserValue(*check.value);
    } else if (!check.refusal.isEmpty()) {
        if (state_.messages)
            state_.messages->show(MessageIcon::Warning, state_.gAppName, check.refusal, MessageButtons::Ok);
        return std::nullopt;
    }
    return p.wertUser;
}

void PanelDrive::reportUnknown(const QString& name)
{
    const QString text = QStringLiteral("Operating modes: %1 is not in the parameter list; nothing was sent.").arg(name);
    Util::debugOut(state_, text, QStringLiteral("frmOperation"));
    if (state_.gMainForm) state_.gMainForm->displayAbortError(text);
}

} // namespace qoma::gui
