#pragma once
// The program's "open file" and "save file" choices: the program shows Qt's
// file dialogs, tests answer from a script. An empty answer is a cancel.

#include <QString>

namespace qoma::gui {

struct FileDialogRequest {
    // Filter in the given form: "QRX files (*.qrx)|*.qrx|All files (*.*)|*.*";
    // "*.*" stands for every file, with or without a dot in its name.
    QString filter;
    // The file name the dialog starts with; may be empty.
    QString fileName;
    // Save only: ask before an existing file is replaced.
    bool overwritePrompt = false;
    // The folder it starts in; empty: where fileName says, else the folder
    // of the last file chosen in any file dialog (also in an earlier run).
    QString folder;
    // Save only: the extension (without the dot) a name typed without one gets.
    QString defaultSuffix;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen path, or empty when the user cancelled.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
};

} // namespace qoma::gui
