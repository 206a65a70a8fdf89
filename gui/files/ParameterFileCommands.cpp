/*
 * Turns the main window's file commands into calls of the loader, the script runner and the
 * export. Open and both saving dialogs give a path, and an empty path ends the command with
 * nothing changed. The work and its error messages lie with the called objects, whose results are
 * not looked at here.
 */
#include "files/ParameterFileCommands.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/FileDialogService.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "files/LoadSave.h"
#include "files/PrintAndExport.h"
#include "files/ScriptFile.h"

namespace qoma::gui {

namespace {
const QString kScriptExtension = QStringLiteral(".qre");
// The dialogs' filters as they stand, German included; no default extension
// is set, so a name typed without one is used as typed.
const QString kParameterFilter = QStringLiteral("QRX Dateien (*.qrx)|*.qrx|Alle Dateien (*.*)|*.*");
const QString kExportFilter = QStringLiteral("CSV Dateien (*.csv)|*.csv|(*.*)|*.*");
}

ParameterFileCommands::ParameterFileCommands(AppState& state, FileDialogService& dialogs, LoadSave& files,
                                             ScriptFile& scripts, ObjectAccessServices& access, const ParaListe& list)
    : state_(state), dialogs_(dialogs), files_(files), scripts_(scripts), access_(access), list_(list)
{
}

QString ParameterFileCommands::fileFilter() const
{
    return kParameterFilter;
}

void ParameterFileCommands::open()
{
    FileDialogRequest request;
    request.filter = fileFilter();
    const QString path = dialogs_.openFileName(request);
    if (path.isEmpty()) return;
    // Only the last four characters decide, in either case: "a.QRE" is a script, while any other
    // name goes to the parameter file loader.
    if (path.right(4).toLower() == kScriptExtension) {
        const QString warning = state_.str(str::kLoadConfigurationWarning) + QStringLiteral("\r\n\r\n") +
                                state_.str(str::kWarning) + QStringLiteral("\r\n") + state_.str(str::kDriveMayBeDamaged);
        // Any answer but OK leaves before the script is started, and also before the menu refresh.
        if (state_.messages->show(MessageIcon::None, state_.str(str::kWarning), warning, MessageButtons::OkCancel) !=
            answer::kOk)
            return;
        scripts_.loadScriptFile(path);
    } else {
        files_.loadParameterFile(path);
    }
    // Reached after a failed load too, since a load can fail after part of the file was taken.
    if (state_.gMainForm) state_.gMainForm->aktualisiereMenu();
}

void ParameterFileCommands::save()
{
    // Without a current file name there is nothing to write to, so the path is asked for.
    if (state_.gParameterFileName.isEmpty()) return saveAs();
    files_.saveParameterFile(state_.gParameterFileName);
}

void ParameterFileCommands::saveAs()
{
    const QString path =
        dialogs_.saveFileName({fileFilter(), state_.gParameterFileName, true, QString(), QString()});
    if (path.isEmpty()) return;
    files_.saveParameterFile(path);
}

void ParameterFileCommands::exportParameters()
{
    const QString path =
        dialogs_.saveFileName({kExportFilter, QString(), true, QString(), QString()});
    if (path.isEmpty()) return;
    Aufzeichnung::exportParameterList(state_, access_, list_, path);
}

void ParameterFileCommands::printParameters()
{
    // Calling an empty std::function would throw, so the command does nothing until a printout is
    // set.
    if (printParameterList) printParameterList();
}

} // namespace qoma::gui
