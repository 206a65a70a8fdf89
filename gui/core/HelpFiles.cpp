/*
 * Builds paths below the help folder from plain file names and splits help references into path
 * and destination.
 */
#include "core/HelpFiles.h"

#include <QDir>

namespace qoma::gui::Util {

QString helpFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QString::fromLatin1(kHelpFolder));
}

std::optional<QString> helpFilePath(const QString& programFolder, const QString& name)
{
    // The zero character is refused too, since system file calls end a name there.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        return std::nullopt;
    return QDir(helpFolder(programFolder)).filePath(name);
}

std::optional<HelpTarget> helpTarget(const QString& programFolder, const QString& reference)
{
    // The first "#" splits: "a.pdf#b#c" gives "a.pdf" and "b#c".
    const qsizetype hash = reference.indexOf(u'#');
    if (hash < 0) return std::nullopt;
    const auto path = helpFilePath(programFolder, reference.left(hash));
    if (!path) return std::nullopt;
    return HelpTarget{*path, reference.mid(hash + 1)};
}

} // namespace qoma::gui::Util
