#include "core/forms/QtFileDialogService.h"

#include "core/SettingsKeys.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace qoma::gui {

QString QtFileDialogService::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt takes the patterns from the last parentheses of an entry; the
        // dialog hides them, so the description shows as it is given. "*.*"
        // stands for every file, with or without a dot in its name.
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern.trimmed() == u"*.*") pattern = QStringLiteral("*");
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

QSettings userSettings()
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), QString::fromLatin1(settings::kApplication));
}

} // namespace

QString QtFileDialogService::run(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(owner());
    // Qt's own dialog everywhere: it adds the default extension before it
    // asks about replacing a file, which not every desktop's dialog does.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (save) dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(qtFilter(request.filter));
    QString folder = request.folder;
    if (folder.isEmpty() && !request.fileName.contains(u'/'))
        folder = userSettings().value(QString::fromLatin1(settings::kLastFileFolder)).toString();
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (onShow) onShow(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString path = dialog.selectedFiles().constFirst();
    userSettings().setValue(QString::fromLatin1(settings::kLastFileFolder), QFileInfo(path).absolutePath());
    return path;
}

QString QtFileDialogService::openFileName(const FileDialogRequest& request)
{
    return run(request, false);
}

QString QtFileDialogService::saveFileName(const FileDialogRequest& request)
{
    return run(request, true);
}

} // namespace qoma::gui
