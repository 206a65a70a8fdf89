#pragma once
// The main window's commands for parameter and script files: "&Open..."
// (a parameter file, or a script file by its ".qre" ending), "&Save",
// "Save as...", "Export parameters..." and "&Print parameters...". The main window calls these; the file choices go through the
// file-dialog service, questions through the message service.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class FileDialogService;
class LoadSave;
class ObjectAccessServices;
class ParaListe;
class ScriptFile;

class ParameterFileCommands {
public:
    ParameterFileCommands(AppState& state, FileDialogService& dialogs, LoadSave& files, ScriptFile& scripts,
                          ObjectAccessServices& access, const ParaListe& list);

    // The printout with its print dialog (a form's work); empty: nothing printed.
    std::function<void()> printParameterList;

    // "&Open...": the chosen file loaded or, for ".qre", run as a script after
    // the warning; the menus are refreshed afterwards.
    void open();
    // "&Save": the current parameter file at once, else as "Save as...".
    void save();
    // "Save as...": the chosen path, asked before an existing file is replaced.
    void saveAs();
    // "Export parameters...": the chosen CSV file written.
    void exportParameters();
    // "&Print parameters...".
    void printParameters();

    // The filter of the parameter file dialogs.
    QString fileFilter() const;

private:
    AppState& state_;
    FileDialogService& dialogs_;
    LoadSave& files_;
    ScriptFile& scripts_;
    ObjectAccessServices& access_;
    const ParaListe& list_;
};

} // namespace qoma::gui
