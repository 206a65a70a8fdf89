#include "core/forms/QtFileDialogService.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace qoma::gui {

QString QtFileDialogService::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString entry = parts[i];
        // A description that does not show its patterns gets them appended.
        if (!entry.contains(u'(')) entry += QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
        entries << entry;
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// Qt's start: the folder and the file name in one path.
QString startPath(const FileDialogRequest& request)
{
    return request.folder.isEmpty() ? request.fileName : QDir(request.folder).filePath(request.fileName);
}

} // namespace

QString QtFileDialogService::openFileName(const FileDialogRequest& request)
{
    return QFileDialog::getOpenFileName(owner(), QString(), startPath(request), qtFilter(request.filter));
}

QString QtFileDialogService::saveFileName(const FileDialogRequest& request)
{
    const QFileDialog::Options options =
        request.overwritePrompt ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getSaveFileName(owner(), QString(), startPath(request), qtFilter(request.filter), nullptr,
                                        options);
}

} // namespace qoma::gui
