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
    // adjust; a refusal is told to the user and nothing comes back. The
    // object's own limits are not applied: the few fields that keep them do
    // so themselves.
    std::optional<double> typedValue(const QString& name, const QString& text,
                                     const std::function<void(TypedValueRule&)>& adjust = {}) const;
    // The same check for a field that puts its own value back on a refusal,
    // naming nothing.
    std::optional<double> checkedValue(const QString& name, const QString& text,
                                       const std::function<void(TypedValueRule&)>& adjust = {}) const;
    // A command's text box: the number its text begins with, in device
    // units, a fraction kept for the write to round, a text without one 0;
    // refused and told where that reading would send another number than the
    // one typed, or one the object's type cannot hold.
    std::optional<double> boxValue(const QString& name, const QString& text) const;
    // The parameter takes the text as its text road reads it: within its
    // limits as its user value, beyond them the value held stays, unsaid. A
    // refusal is told and nothing changes; the user value after, else none.
    std::optional<double> takeText(parameter& p, const QString& text) const;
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
