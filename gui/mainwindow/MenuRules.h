#pragma once
// The menu refresh's rules: which entries and toolbar buttons are enabled
// for a program state. The state comes in as plain facts and two questions
// (is a parameter name known, what does the drive answer for it), so the
// rules stand apart from the window and are checked as a table.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace qoma::gui {

struct MenuInputs {
    bool connected = false;
    // The connect commands exist, and one is running (the connection entries
    // and Disconnect stay off until it has ended).
    bool connectCommands = true;
    bool connecting = false;
    // The list holds groups and gParameterListValid.
    bool listValid = false;
    bool enableActive = false;
    bool recordedData = false;
    bool faultsFromFile = false;
    bool deviceExtHelp = false;
    // Whether the parameter list knows a name.
    std::function<bool(const QString&)> knows;
    // The drive's value of a named parameter as 32 bits; nothing when the read failed.
    std::function<std::optional<quint32>(const QString&)> readDriveValue;
};

struct MenuStates {
    QHash<QString, bool> entries; // by entry name
    QHash<QString, bool> buttons; // by toolbar key
    // The status box's switches and lamp: the offline look (grey lamp,
    // "POWER DISABLED", switches off) unless connected.
    bool switchesEnabled = false;
    // Error-memory data from a parameter file is to be dropped.
    bool dropFaultsFromFile = false;
};

// previous: the entries' states before the refresh, which the encoder entry
// and the error-memory delete entry keep in the cases that say so.
MenuStates refreshMenuStates(const MenuInputs& in, const MenuStates& previous);

} // namespace qoma::gui
