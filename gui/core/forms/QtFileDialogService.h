#pragma once
// The file-dialog service of the running program: Qt's file dialogs, owned
// by the window the owner function names (the main window once it exists).
// A dialog starts in the folder of the last file chosen (kept in the user's
// settings, so also after a new start); a save gives a name
// typed without extension the request's default one (before it asks about
// replacing a file), and "*.*" lists every file, also those without a dot.

#include "core/services/FileDialogService.h"

#include <functional>

class QFileDialog;
class QWidget;

namespace qoma::gui {

class QtFileDialogService : public FileDialogService {
public:
    using Owner = std::function<QWidget*()>;
    explicit QtFileDialogService(Owner owner = {}) : owner_(std::move(owner)) {}
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;

    // "Text (*.a)|*.a|All (*.*)|*.*" as Qt's filter list: "Text (*.a) (*.a);;All (*.*) (*)";
    // the dialog shows each description without the patterns Qt reads.
    static QString qtFilter(const QString& filter);

    // Called with each dialog before it runs (tests answer it from here).
    std::function<void(QFileDialog&)> onShow;

private:
    QString run(const FileDialogRequest& request, bool save);
    QWidget* owner() const { return owner_ ? owner_() : nullptr; }
    Owner owner_;
};

} // namespace qoma::gui
