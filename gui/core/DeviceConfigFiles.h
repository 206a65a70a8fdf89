#pragma once
// The program folder's device configuration files and the line escapes:
// "module.ini" (the module slots' parameters and module texts, the sensor
// type texts) and "compatible.ini" (per drive name, the other drive names
// whose parameter files it accepts); a multi-line text as one line with CR
// and LF written as the two characters "\r" and "\n".

#include <QString>
#include <QStringList>

class QSettings;

namespace qoma::gui {

inline constexpr char kModuleFile[] = "module.ini";
inline constexpr char kCompatibleFile[] = "compatible.ini";
inline constexpr char kModuleDefinitionSection[] = "DEVCFG_DEFINITION";
inline constexpr char kSensorTypeSection[] = "DEVCFG_SENSTYPE";

// The entries of one compatible.ini section, items[0] empty, items[1..count].
struct CompatibleList {
    qint16 count = 0;
    QStringList items{QString()};
};

namespace Util {

// The parameter that holds slot's module code ("P" and the slot), empty when none.
QString moduleSlotParameter(const QString& programFolder, int slot);
// The text of a module type key ("0x12") in the section named by its parameter.
QString moduleTypeText(const QString& programFolder, const QString& parameterName, const QString& typeKey);
// Empty when the code has no entry, or does not fit the 16 bits a key is made of.
QString getSensorTypeText(const QString& programFolder, qint64 code);
// Ends at the first entry number without a value.
CompatibleList getCompatibleList(const QString& programFolder, const QString& section);

// The code that raises the drive's access level: the setting
// Device/AccessLevelCode, shared by every place that raises the level.
quint32 accessLevelCode(const QSettings& settings);

// A text on one line: carriage return, line feed and backslash written as
// "\\r", "\\n" and "\\\\"; unescapeCrLf turns them back and keeps a backslash
// before any other character as it stands (older texts left it alone). With
// the backslash left alone a comment that held a backslash and an "r" or
// "n" ("C:\new") came back with a line break in their place.
QString escapeCrLf(const QString& text);
QString unescapeCrLf(const QString& text);

} // namespace Util
} // namespace qoma::gui
