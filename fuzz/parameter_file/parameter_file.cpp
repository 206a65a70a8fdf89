// Parameter files (.qrx) as another program, a careless edit or a cut copy
// leaves them. An input: the file's bytes. A file the reader refuses must
// name why and keep nothing of it; a file it takes must read the same again
// when its lines are written back as the program writes files.
#include "files/ParameterFileParser.h"
#include "files/ParameterFileFormat.h"
#include "core/Cp1252.h"
#include "support/FuzzCheck.h"

#include <QByteArray>

using qoma::fuzz::check;
using namespace qoma::gui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(files::kMaxFileBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const files::ParsedParameterFile parsed = files::parseParameterFile(bytes);
    if (parsed.fault) {
        check(!parsed.fault->text.isEmpty(), "a refusal without its reason");
        check(parsed.fault->line >= 0, "a refusal with a negative line");
        check(parsed.content.parameters.isEmpty() && parsed.content.monitoring.isEmpty() &&
                  parsed.content.lines.isEmpty(),
              "a refused file left content");
        return 0;
    }
    const files::ParameterFileContent& content = parsed.content;
    check(!content.lines.isEmpty() && content.lines[0] == QStringView(qrx::kFileFormatLine),
          "a file taken without its format line");
    check(content.deviceName.size() <= qrx::kDeviceNameLength, "a device name longer than 16 characters");
    check(content.programNumber.size() <= 8 && content.programVersion.size() <= 8, "a program text beyond 8 characters");

    QByteArray again;
    for (const QString& line : content.lines) again += cp1252::encode(line) + "\r\n";
    const files::ParsedParameterFile reread = files::parseParameterFile(again);
    check(!reread.fault, "a file taken once is refused when written back");
    if (reread.fault) return 0;
    check(reread.content.parameters.size() == content.parameters.size(), "written back, the parameters differ");
    for (qsizetype i = 0; i < content.parameters.size() && i < reread.content.parameters.size(); ++i) {
        const auto& a = content.parameters[i];
        const auto& b = reread.content.parameters[i];
        check(a.index == b.index && a.subindex == b.subindex && a.value == b.value,
              "written back, a parameter line reads differently");
    }
    check(reread.content.monitoring.size() == content.monitoring.size(), "written back, the monitor rows differ");
    return 0;
}
