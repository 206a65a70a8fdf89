/*
 * Builds one trace line, encodes it to 8-bit bytes and hands it to the sink set in the state, or
 * to the platform's stream when none is set.
 */
#include "core/DebugOut.h"

#include "core/AppState.h"
#include "core/Cp1252.h"

#include "qoma/debugstream/DebugStream.h"

#include <string_view>

namespace qoma::gui::Util {

void writeDebuggerStream(const QByteArray& line)
{
    // The view carries the length along, so the bytes need no terminating zero.
    qoma::debugstream::write(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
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
