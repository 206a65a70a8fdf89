#include "core/DebugOut.h"

#include "core/AppState.h"
#include "core/Cp1252.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qoma::gui::Util {

void writeDebuggerStream(const QByteArray& line)
{
    const char* wanted = std::getenv(kDebugStreamVariable);
    if (!wanted || !*wanted || std::strcmp(wanted, "0") == 0) return;
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void debugOut(const AppState& state, const QString& text, const QString& place)
{
    const QString line = place.isEmpty()
                             ? QStringLiteral("QOMA: ") + text + QStringLiteral("\r\n")
                             : QStringLiteral("QOMA->") + place + QStringLiteral(": ") + text + QStringLiteral("\r\n");
    const QByteArray bytes = cp1252::encode(line);
    if (state.debuggerOutput)
        state.debuggerOutput(bytes);
    else
        writeDebuggerStream(bytes);
}

} // namespace qoma::gui::Util
