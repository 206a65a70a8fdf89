#pragma once
// The file-dialog service of the running program: Qt's file dialogs, owned
// by the window the owner function names (the main window once it exists).

#include "core/services/FileDialogService.h"

#include <functional>

class QWidget;

namespace qoma::gui {

class QtFileDialogService : public FileDialogService {
public:
    using Owner = std::function<QWidget*()>;
    explicit QtFileDialogService(Owner owner = {}) : owner_(std::move(owner)) {}
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;

    // "Text (*.a)|*.a|All (*.*)|*.*" as Qt writes it: "Text (*.a);;All (*.*)".
    static QString qtFilter(const QString& filter);

private:
    QWidget* owner() const { return owner_ ? owner_() : nullptr; }
    Owner owner_;
};

} // namespace qoma::gui
