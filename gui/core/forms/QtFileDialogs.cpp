#include "core/forms/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace qoma::gui {

QString QtFileDialogs::getOpenFileName(const QString& folder, const QString& fileName, const QStringList& filters)
{
    // Choosing a file leaves the program's current folder as it was.
    return QFileDialog::getOpenFileName(owner_ ? owner_() : nullptr, QString(), QDir(folder).filePath(fileName),
                                        filters.join(QStringLiteral(";;")));
}

} // namespace qoma::gui
