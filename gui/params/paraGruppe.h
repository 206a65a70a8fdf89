#pragma once
// One group of the parameter list: all parameters, a group or a sub-group of
// the description file. It sends its changed persistent parameters, receives
// all of them and drops those the drive did not answer.

#include "core/services/ParameterListServices.h"
#include "params/parameter.h"

#include <QList>
#include <QString>

#include <memory>

namespace qoma::gui {

class ParaListe;

class paraGruppe {
public:
    paraGruppe(QString groupName, ParaListe* owner) : name(std::move(groupName)), owner_(owner) {}

    QList<std::shared_ptr<parameter>> ParaListe;
    QString name;
    // The last send found a parameter due and tried it (taken or not).
    bool sendToDeviceOccurred = false;

    // False only when a send failed after the connection kind changed.
    bool sendToDeviceRemanent();
    // True when every parameter was tried; False when the link went away or
    // the device link flagged a communication error.
    bool receiveFromDevice(bool supressErrorMsg);
    void entferneNichtUnterstuetzteParameter();
    bool hasParametersForView() const;
    parameter* getParameter(const QString& shortName) const;
    // Whether the first parameter whose values differ has a group or
    // sub-group name; the parameters after it are not looked at. (Only the
    // group tree's pictures ask: nothing asks before unsent edits go.)
    bool hasChangedParameters() const;
    parameter* getParameterByGrpName(const QString& groupName) const;

private:
    friend class qoma::gui::ParaListe;
    bool sendOne(parameter& p, qint16 kind, AppState* state);

    class ParaListe* owner_;
};

} // namespace qoma::gui
