// Script files (.qre) as a technician writes them. An input: the file's
// bytes. A script the reader refuses must name the line and hold no command;
// a script it takes holds only commands with a value the object write reads.
#include "files/ParameterFileParser.h"
#include "files/ScriptFile.h"
#include "support/FuzzCheck.h"

#include <QByteArray>

using qoma::fuzz::check;
using namespace qoma::gui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(files::kMaxFileBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const files::ParsedScript script = files::parseScriptFile(bytes);
    if (script.fault) {
        check(!script.fault->text.isEmpty(), "a refusal without its reason");
        check(script.commands.isEmpty(), "a refused script kept commands");
        return 0;
    }
    int lastLine = 0;
    for (const files::ScriptCommand& command : script.commands) {
        check(command.line > lastLine, "commands out of file order");
        lastLine = command.line;
        check(files::readValueField(command.value).has_value(), "a command whose value does not read");
        check(!command.name.contains(u'.'), "a name keeps a point");
    }
    return 0;
}
