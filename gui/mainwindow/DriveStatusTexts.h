#pragma once
// The status box's name tables, filled from the string table when the main
// window loads: drive states by status-word bits 0 to 3, access channels
// (shown without their number prefix), command interfaces, halt. A value with
// no entry (a state, channel or interface a newer drive reports) gives the
// empty text: failing on it would end every refresh at that value with an
// error box, a new one each second over the last, so that only a kill ends
// the program (a hang only a kill ends).

#include <QString>
#include <QStringList>

namespace qoma::gui {

struct AppState;

class DriveStatusTexts {
public:
    explicit DriveStatusTexts(const AppState& state);

    QString driveState(quint32 state) const { return entry(driveStates_, state); }
    // From the entry's fourth character on: "3: QOMA" shows "QOMA".
    QString accessChannel(quint32 channel) const { return entry(accessTexts_, channel).mid(3); }
    QString deviceInterface(quint32 value) const { return entry(devIfTexts_, value); }
    QString halt(bool active) const { return active ? haltTexts_[1] : haltTexts_[0]; }

private:
    static QString entry(const QStringList& list, quint32 index)
    {
        return index < static_cast<quint32>(list.size()) ? list[static_cast<qsizetype>(index)] : QString();
    }

    QStringList driveStates_;
    QStringList accessTexts_;
    QStringList devIfTexts_;
    QStringList haltTexts_;
};

} // namespace qoma::gui
