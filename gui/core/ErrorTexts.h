#pragma once
// Error texts of the program folder's INI files and the parameter error
// report, with the switch that silences that report and the message relay.

#include <QString>
#include <QStringView>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

inline constexpr char kErrorCodesFile[] = "errcodes.ini";
inline constexpr char kSignalErrorsFile[] = "sigerror.ini";
inline constexpr char kErrorTextSection[] = "Errortext";
// Longer values are cut to this many characters.
inline constexpr int kMaxErrorTextLength = 253;

// The value of "E" and the last four characters of code in section
// "Errortext" of errcodes.ini in the program folder; without file, section or
// key the key, ": " and "Unknown error number".
QString getErrorText(const AppState& state, QStringView code);
// The same from sigerror.ini; its default is "Unknown error number" alone.
QString getSignalErrorText(const AppState& state, QStringView code);

// True when path names a file whose length is above 0.
bool fileExists(const QString& path);

void suppressMessages(AppState& state);
void allowMessages(AppState& state);

// "name (index:subindex)  text", name being the parameter's group and short
// name ("Parameter" when the list holds no visible parameter there).
QString parameterErrorLine(const AppState& state, qint16 index, qint16 subindex, const QString& text);

// Hands "name (index:subindex)  text" to the main window's error display,
// name being the parameter's group and short name ("Parameter" when the list
// holds no visible parameter there). Nothing while messages are suppressed.
void reportParameterError(AppState& state, qint16 index, qint16 subindex, const QString& text);

} // namespace qoma::gui::Util
