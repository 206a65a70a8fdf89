#pragma once
// The operation panel's road to the drive: parameters looked up by name at
// the moment of a command, and the command write schreibeObjekt. A command
// whose parameter the drive's list does not know writes nothing and says so
// in the main window's error list.

#include "params/TypedValue.h"

#include <QString>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;
class parameter;

class PanelDrive {
public:
    PanelDrive(AppState& state, ParaListe& list, ObjectAccessServices& access);

    // The parameter of that name, or nothing when the list does not know it.
    parameter* find(const QString& name) const;
    // The same, read from the drive first (a failed read keeps its values).
    parameter* read(const QString& name) const;

    // The command write: value as plain decimal text to the object; true when
    // the drive accepted it.
    bool schreibeObjekt(qint16 index, qint16 subindex, double value);
    // Looks the name up and writes; an unknown name is reported, not written.
    bool write(const QString& name, double value);
    // A decimal text written as it stands (the halt commands).
    bool writeText(const QString& name, const QString& text);
    // Reads an object by address; the answer's 8 digits or an empty text.
    QString readObject(qint16 index, qint16 subindex);

    void reportUnknown(const QString& name);
    // The text typed for the object of that name, in device units by the
    // object's rule (as it is shown, what its data type holds), narrowed by
    // adjust; a refusal is told to the user and nothing comes back. Every
    // typed value of the panel passes it: taken by its leading characters
    // alone, a slip or a value its type cannot hold would go to the drive as
    // another number (unsafe input). The object's own limits are not applied:
    // the few fields that keep them do so themselves.
    std::optional<double> typedValue(const QString& name, const QString& text,
                                     const std::function<void(TypedValueRule&)>& adjust = {}) const;
    // The same check for a field that puts its own value back on a refusal,
    // naming nothing.
    std::optional<double> checkedValue(const QString& name, const QString& text,
                                       const std::function<void(TypedValueRule&)>& adjust = {}) const;
    AppState& app() const { return state_; }
    ParaListe& list() const { return list_; }

private:
    AppState& state_;
    ParaListe& list_;
    ObjectAccessServices& access_;
};

// The parameter's display text; empty for none, or for a value its display
// mode cannot show.
QString shownValue(const parameter* p);

// The value as the command write sends it: whole numbers as their digits,
// others with a point, never grouped.
QString commandNumberText(double value);

} // namespace qoma::gui
