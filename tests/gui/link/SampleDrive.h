#pragma once
// The sample description files as the tests use them: copied into a program
// folder's database folder, and as the dictionary and identity of a
// simulated drive core, so that the program and the drive agree.

#include "qoma/sim/DescriptionFile.h"
#include "qoma/sim/DriveCore.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace qoma::guitest {

inline const QString kSampleDatabase = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database");
inline const QString kServoSample = QStringLiteral("qoma212490_00260.gdb");

// The path of a file in the program folder's database folder.
inline QString databaseFilePath(const QString& programFolder, const QString& name)
{
    return QDir(programFolder).filePath(QStringLiteral("database/") + name);
}

// Copies a sample file into the program folder's database folder, under
// another name when given; false when that failed.
[[nodiscard]] inline bool installSampleFile(const QString& programFolder, const QString& sample,
                                            const QString& as = QString())
{
    return QDir(programFolder).mkpath(QStringLiteral("database")) &&
           QFile::copy(kSampleDatabase + u'/' + sample, databaseFilePath(programFolder, as.isEmpty() ? sample : as));
}

// The rows of the parameter section of a description file in the program
// folder's database folder: the parameters a drive that answers every
// object of it gives the program; 0 when the file cannot be read.
inline qsizetype describedParameters(const QString& programFolder, const QString& name)
{
    QFile file(databaseFilePath(programFolder, name));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    qsizetype rows = 0;
    bool inSection = false;
    for (const QByteArray& line : lines) {
        const QByteArray row = line.trimmed();
        if (row.startsWith('[')) {
            inSection = row == "[ParameterData]";
            continue;
        }
        if (inSection && !row.isEmpty() && !row.startsWith('#')) ++rows;
    }
    return rows;
}

// The drive identifies as the sample file's program and version and holds
// its objects; false when the name carries no identity.
[[nodiscard]] inline bool driveFromSampleFile(sim::DriveCore& drive, const QString& sample)
{
    const std::string path = (kSampleDatabase + u'/' + sample).toStdString();
    const auto named = sim::identityFromDescriptionName(path);
    if (!named) return false;
    drive.define(1, 1, {named->first, 4, sim::Access::ReadOnly});
    drive.define(1, 2, {named->second, 4, sim::Access::ReadOnly});
    sim::loadDescription(drive, path);
    return true;
}

} // namespace qoma::guitest
