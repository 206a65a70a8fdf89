#pragma once
// Where help files are: the folder "help" of the program folder, never the
// current folder: resolved there, a program started from another folder
// opened whatever file of that name that folder held (input handled
// unsafely: the folder the program happens to be started from chose the
// file opened). Names from INI files and help references are plain file
// names; a name that would leave the help folder is refused.

#include <QString>

#include <optional>

namespace qoma::gui::Util {

inline constexpr char kHelpFolder[] = "help";

QString helpFolder(const QString& programFolder);
// The path of a plain file name in the help folder; nothing for an empty
// name, one with a separator, "." or "..".
std::optional<QString> helpFilePath(const QString& programFolder, const QString& name);

struct HelpTarget {
    QString path;        // inside the help folder
    QString destination; // the named destination, may be empty
};
// A help reference "manual.pdf#Destination"; nothing when it has no "#"
// (no file part) or its file part is refused.
std::optional<HelpTarget> helpTarget(const QString& programFolder, const QString& reference);

} // namespace qoma::gui::Util
