/*
 * Supplies the console side of start-up: it picks a console request out of the arguments, composes
 * the usage, version and no-display texts, and decides from the environment whether a window can
 * be opened. The functions keep no state, and the environment comes in as a function. The
 * program's name passes through programForCommands first, and the texts then quote it for the
 * shell.
 */
#include "core/ConsoleOptions.h"

#include "core/VersionText.h"

#include <QDir>

namespace qoma::gui {

// The first recognised argument wins: "--version --help" asks for the version. Unknown arguments
// are passed over.
ConsoleRequest consoleRequest(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h") ||
            argument == QStringLiteral("/?"))
            return ConsoleRequest::Help;
        if (argument == QStringLiteral("--version")) return ConsoleRequest::Version;
        if (argument == QStringLiteral("--set-expert-code")) return ConsoleRequest::SetExpertCode;
    }
    return ConsoleRequest::None;
}

namespace {

// The program as the user started it, ready for a shell's command line.
QString commandOf(const QString& program)
{
    if (!program.contains(u' ') && !program.contains(u'\'')) return program;
    // A quote cannot stand inside single quotes, so each one closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    return u'\'' + QString(program).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

} // namespace

QString programForCommands(const QString& startedAs, const QString& startFolder)
{
    // "./qoma" started in /opt/app becomes /opt/app/qoma; an absolute path is merely tidied.
    if (!startedAs.contains(u'/')) return startedAs;
    return QDir::cleanPath(QDir(startFolder).absoluteFilePath(startedAs));
}

QString usageText(const QString& program)
{
    return QStringLiteral(
        "usage: qoma [options]\n"
        "       qoma <parameter file>.qrx\n"
        "Commissioning and service tool for servo, stepper and integrated motor drives.\n"
        "\n"
        "  /AUTO              connect at start, without the connection dialog\n"
        "  /PROTOCOL=<name>   protocol of that connect: ModbusRS485, ModbusTCP, DeviceNetCan,\n"
        "                     TarvelinRS485, CanOpen_UVO or CanOpen_PYR\n"
        "  /CONFIG=<folder>   folder of the communication component's connection settings\n"
        "  /EXPERT=<code>     expert login with its code; /EXPERT alone asks for it\n"
        "  /OWNLINK=CAN|PBDP  the program's own CANopen or PROFIBUS-DP link instead of the\n"
        "                     component: its connection dialog opens once the main window shows\n"
        "  <file>.qrx         parameter file to open at start, named alone: after options the\n"
        "                     whole line is taken as the file's name\n"
        "  --help, -h, /?     this text\n"
        "  --version          the program's and the communication component's version\n"
        "  --set-expert-code  read a new six-digit expert code from standard input and store\n"
        "                     its salted hash in the user's settings\n"
        "\n"
        "Options are written as shown (upper case). Without a display, run it under Xvfb:\n"
        "  xvfb-run -a %1 ...\n")
        .arg(commandOf(program));
}

QString versionText(ProgramVersion version, const QString& componentVersion)
{
    // Both values go into one arg call, so a percent sign in the first is not taken for a place
    // marker of the second.
    return QStringLiteral("qoma %1\ncommunication component: %2\n")
        .arg(Util::versionNumberText(version), componentVersion);
}

bool displayReachable(const std::function<QString(const char*)>& getenv)
{
    // The variable may carry options after a colon, so "offscreen:..." counts as "offscreen".
    const QString platform = getenv("QT_QPA_PLATFORM").section(u':', 0, 0);
    if (!platform.isEmpty() && platform != QStringLiteral("xcb") && !platform.startsWith(QStringLiteral("wayland")))
        return true;
    // A platform named explicitly is judged by its own variable alone: with wayland requested, a
    // set DISPLAY does not help. With no platform named, either variable is enough.
    if (platform.startsWith(QStringLiteral("wayland"))) return !getenv("WAYLAND_DISPLAY").isEmpty();
    if (platform == QStringLiteral("xcb")) return !getenv("DISPLAY").isEmpty();
    return !getenv("DISPLAY").isEmpty() || !getenv("WAYLAND_DISPLAY").isEmpty();
}

QString noDisplayHint(const QString& program)
{
    // The single arg call fills both places where %1 stands.
    return QStringLiteral("qoma: no display to open (DISPLAY is not set); start it under Xvfb: xvfb-run -a %1 "
                          "[options], or see %1 --help\n")
        .arg(commandOf(program));
}

} // namespace qoma::gui
