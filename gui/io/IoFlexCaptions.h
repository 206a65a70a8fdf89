#pragma once
// The flexible IO window keeps its design captions: they are not taken from
// the string table, whatever the language.

#include <QString>

namespace qoma::gui::flexcaption {

inline const QString kWindow = QStringLiteral("flexible IO");
inline const QString kDigitalIo = QStringLiteral("Dig IO");
inline const QString kFunction = QStringLiteral("Funktion");
inline const QString kForce = QStringLiteral("Forcen");
inline const QString kOff = QStringLiteral("aus");
inline const QString kLow = QStringLiteral("0");
inline const QString kHigh = QStringLiteral("1");
inline const QString kAnalogueIo = QStringLiteral("Ana IO");
inline const QString kValue = QStringLiteral("Wert");
inline const QString kName = QStringLiteral("Name");
inline const QString kSetValue = QStringLiteral("Einstellwert");
inline const QString kOn = QStringLiteral("ein");

} // namespace qoma::gui::flexcaption
