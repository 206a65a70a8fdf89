// Script files (.qre) as a technician writes them. An input: the file's
// bytes. Every line that begins with "write " becomes one command, in file
// order, up to a line whose index or subindex lies beyond 16 bits, which ends
// the script with its line named; the values stay as written (the one checker
// reads them when the script runs), and what the checker takes of a
// command's value is a whole number of 32 bits.
#include "files/ScriptFile.h"
#include "params/TypedValue.h"
#include "support/FuzzCheck.h"

#include <QByteArray>

#include <cmath>

using qoma::fuzz::check;
using namespace qoma::gui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(files::kMaxFileBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const files::ParsedScript script = files::parseScriptFile(bytes);
    const QStringList lines = files::splitTextLines(bytes);

    int lastLine = 0;
    for (const files::ScriptCommand& command : script.commands) {
        check(command.line > lastLine, "commands out of file order");
        lastLine = command.line;
        check(command.line >= 1 && command.line <= lines.size(), "a command on a line the file does not have");
        if (command.line < 1 || command.line > lines.size()) continue;
        check(command.text == lines[command.line - 1], "a command that is not its line");
        check(command.text.startsWith(QStringLiteral("write ")), "a command from a line that is none");
        check(!command.name.contains(u'.'), "a name keeps a point");
        check(command.name.isEmpty() || (command.index == 0 && command.subindex == 0),
              "a command by name with an address of its own");
        check(command.text.contains(command.value), "a value that is not written on its line");
        for (const TypedValueRule& rule : {objectBitsRule(QStringLiteral("INT32")), objectBitsRule(QString())})
            if (const auto value = checkedNumber(command.value, rule))
                check(std::isfinite(*value) && *value == std::trunc(*value) && *value >= -2147483648.0 &&
                          *value <= 4294967295.0,
                      "a value taken that no 32 bits hold");
    }
    int commandLines = 0;
    // The lines before the failure, or every line.
    const int last = script.fault ? script.fault->line - 1 : int(lines.size());
    for (int n = 1; n <= last && n <= lines.size(); ++n)
        if (lines[n - 1].startsWith(QStringLiteral("write "))) ++commandLines;
    check(commandLines == script.commands.size(), "a command line left out, or one taken twice");
    if (script.fault) {
        check(!script.fault->text.isEmpty(), "a failure without its reason");
        check(script.fault->line > lastLine && script.fault->line <= lines.size(), "a failure on a line it does not name");
    }
    return 0;
}
