#pragma once
// Windows rendered to PNG files for a reviewer to look at, in the folder that
// QOMA_TEST_ARTEFACTS names.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace qoma::guitest {

// The path written, or an empty text when no folder is set or writing failed.
inline QString saveArtefact(QWidget& widget, const QString& name)
{
    const char* folder = std::getenv("QOMA_TEST_ARTEFACTS");
    if (!folder || !*folder) return QString();
    QDir dir(QString::fromLocal8Bit(folder));
    if (!dir.mkpath(QStringLiteral("."))) return QString();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    return widget.grab().save(path, "PNG") ? path : QString();
}

} // namespace qoma::guitest
