#pragma once
// The main window's commands for parameter and script files: "&Open..."
// (a parameter file, or a script file by its ".qre" ending), "&Save" and
// "Save as...". The main window calls these; the file choices go through the
// file-dialog service, questions through the message service.

#include <QString>

namespace qoma::gui {

struct AppState;
class FileDialogService;
class LoadSave;
class ScriptFile;

class ParameterFileCommands {
public:
    ParameterFileCommands(AppState& state, FileDialogService& dialogs, LoadSave& files, ScriptFile& scripts);

    // "&Open...": the chosen file loaded or, for ".qre", run as a script after
    // the warning; the menus are refreshed afterwards.
    void open();
    // "&Save": the current parameter file at once, else as "Save as...".
    void save();
    // "Save as...": the chosen path, asked before an existing file is replaced.
    void saveAs();

    // The filter of the parameter file dialogs.
    static QString fileFilter();

private:
    AppState& state_;
    FileDialogService& dialogs_;
    LoadSave& files_;
    ScriptFile& scripts_;
};

} // namespace qoma::gui
