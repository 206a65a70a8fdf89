#include "core/VersionText.h"

#include "core/StringIds.h"

#include <QFileInfo>

namespace qoma::gui::Util {
namespace {

const char kNoVersion[] = "---";

// "1.106" for 1.1.6.
QString majorDotMinorAndRevision(ProgramVersion version)
{
    const int minorAndRevision = version.minor * 100 + version.revision;
    return QString::number(version.major) + u'.' + QStringLiteral("%1").arg(minorAndRevision, 3, 10, QLatin1Char('0'));
}

} // namespace

ProgramVersion programVersion()
{
    return {QOMA_GUI_VERSION_MAJOR, QOMA_GUI_VERSION_MINOR, QOMA_GUI_VERSION_REVISION};
}

QString versionNumberText(ProgramVersion version)
{
    return u'V' + majorDotMinorAndRevision(version);
}

QString versionText(const StringTable& strings, ProgramVersion version, const QDateTime& changed, const QLocale& locale)
{
    const auto prefix = strings.find(str::kVersionV);
    const auto release = strings.find(str::kRelease);
    if (!changed.isValid() || !prefix || !release || version.major < 0 || version.minor < 0 || version.revision < 0)
        return QString::fromLatin1(kNoVersion);
    // The date part alone in the user's short date format; cutting a date and
    // time text at its first blank would keep only the day where a locale
    // writes dates with blanks ("14 Jan 2025": a plainly wrong result).
    const QString date = locale.toString(changed.date(), QLocale::ShortFormat);
    return *prefix + majorDotMinorAndRevision(version) + *release + date;
}

QString versionString(const AppState& state)
{
    const QFileInfo program(state.programFile);
    if (state.programFile.isEmpty() || !program.isFile()) return QString::fromLatin1(kNoVersion);
    return versionText(state.strings, state.version, program.lastModified(), QLocale());
}

} // namespace qoma::gui::Util
