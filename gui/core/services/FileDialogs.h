#pragma once
// The file dialogs of the program: Qt's in the program, scripted in tests.

#include <QString>
#include <QStringList>

namespace qoma::gui {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's path, empty when the user cancelled. filters as
    // "GDB files (*.gdb)", the first one chosen.
    virtual QString getOpenFileName(const QString& folder, const QString& fileName, const QStringList& filters) = 0;
};

} // namespace qoma::gui
