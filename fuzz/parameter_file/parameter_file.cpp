// Parameter files (.qrx) as another program, a careless edit or a cut copy
// leaves them. An input: the file's bytes. The reader takes every file; the
// header texts keep their widths, a failure (an address beyond 16 bits) names
// its line and comes after every entry of its section, and the file's lines
// written back as the program writes files read the same again.
#include "files/ParameterFileParser.h"
#include "files/ParameterFileFormat.h"
#include "core/Cp1252.h"
#include "support/FuzzCheck.h"

#include <QByteArray>

#include <cmath>

using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

bool sameEntries(const files::ParameterFileContent& a, const files::ParameterFileContent& b)
{
    if (a.parameters.size() != b.parameters.size() || a.monitoring.size() != b.monitoring.size()) return false;
    for (qsizetype i = 0; i < a.parameters.size(); ++i) {
        const auto& x = a.parameters[i];
        const auto& y = b.parameters[i];
        const bool sameValue = x.value == y.value || (std::isnan(x.value) && std::isnan(y.value));
        if (x.index != y.index || x.subindex != y.subindex || !sameValue || x.text != y.text) return false;
    }
    for (qsizetype i = 0; i < a.monitoring.size(); ++i)
        if (a.monitoring[i].index != b.monitoring[i].index || a.monitoring[i].subindex != b.monitoring[i].subindex)
            return false;
    return a.parameterFault.has_value() == b.parameterFault.has_value() &&
           a.monitoringFault.has_value() == b.monitoringFault.has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(files::kMaxFileBytes)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const files::ParameterFileContent content = files::parseParameterFile(bytes);
    check(content.deviceName.size() <= qrx::kDeviceNameLength, "a device name longer than 16 characters");
    check(content.programNumber.size() <= 8 && content.programVersion.size() <= 8, "a program text beyond 8 characters");
    for (const QString& line : content.lines) check(!line.contains(u'\r'), "a line that holds a carriage return");
    int lastLine = 0;
    for (const files::ParameterFileEntry& entry : content.parameters) {
        check(entry.line > lastLine && entry.line <= content.lines.size(), "parameter lines out of file order");
        lastLine = entry.line;
    }
    for (const auto& fault : {content.parameterFault, content.monitoringFault})
        if (fault) check(fault->line >= 1 && fault->line <= content.lines.size() && !fault->text.isEmpty(),
                         "a failure that names no line of the file");
    if (content.parameterFault) check(content.parameterFault->line > lastLine, "a parameter taken after the failure");

    QByteArray again;
    for (const QString& line : content.lines) again += cp1252::encode(line) + "\r\n";
    const files::ParameterFileContent reread = files::parseParameterFile(again);
    check(reread.lines == content.lines, "written back, the lines differ");
    check(sameEntries(content, reread), "written back, the file reads differently");
    return 0;
}
