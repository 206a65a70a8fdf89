#pragma once
// The program's trace lines to the debugger output stream, and that stream:
// standard error, written only when QOMA_DEBUG_STREAM is set to something
// other than "0" (the component's trace lines go the same way).

#include <QByteArray>
#include <QString>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

inline constexpr char kDebugStreamVariable[] = "QOMA_DEBUG_STREAM";

// The stream as AppState::debuggerOutput takes it.
void writeDebuggerStream(const QByteArray& line);

// "QOMA->" place ": " text, or "QOMA: " text when place is empty, with CR LF,
// in the 8-bit code page.
void debugOut(const AppState& state, const QString& text, const QString& place = QString());

} // namespace qoma::gui::Util
