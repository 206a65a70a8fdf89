#pragma once
// A test's own current folder: the process works in a fresh temporary folder
// for the length of the test (what the program writes "without a folder"
// lands there, apart from every other test), then goes back to the one before.

#include "fixtures/TempFolder.h"

#include <QDir>
#include <QString>

namespace qoma::guitest {

class CurrentFolder {
public:
    CurrentFolder() : before_(QDir::currentPath()) { QDir::setCurrent(path()); }
    ~CurrentFolder() { QDir::setCurrent(before_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

    QString path() const { return QString::fromStdString(folder_.path().string()); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

private:
    QString before_;
    testing::TempFolder folder_{"qoma-current"};
};

} // namespace qoma::guitest
