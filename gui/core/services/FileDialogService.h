#pragma once
// The program's "open file" and "save file" choices: the program shows Qt's
// file dialogs, tests answer from a script. An empty answer is a cancel.

#include <QString>

namespace qoma::gui {

struct FileDialogRequest {
    // Filter in the given form: "QRX Dateien (*.qrx)|*.qrx|Alle Dateien (*.*)|*.*".
    QString filter;
    // The file name the dialog starts with; may be empty.
    QString fileName;
    // Save only: ask before an existing file is replaced.
    bool overwritePrompt = false;
    // The folder it starts in; empty: where fileName says, else the current one.
    QString folder;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen path, or empty when the user cancelled.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
};

} // namespace qoma::gui
