/*
 * Drives the choice of a replacement for a missing description file. setProgAndVers supplies the
 * names and clears the old result, show opens the window, and one of the three commands ends it by
 * setting or clearing result_ and hiding. The download runs events while it waits, so
 * AbortCommand_Click can arrive in the middle of UseInetCommand_Click; the two meet through
 * state_.visible.
 */
#include "core/LoadGdbLogic.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/FileDialogService.h"


namespace qoma::gui {

LoadGdbLogic::LoadGdbLogic(AppState& state, FileDialogService* dialogs, DatabaseValidator valid, qint32 timeoutMilliseconds)
    : app_(state), dialogs_(dialogs), valid_(std::move(valid)), http_(timeoutMilliseconds)
{
    // The handler captures this, so the object must stay at its address while http_ can report.
    http_.onState = [this](int inetState) {
        state_.log += Util::inetStateText(inetState) + QStringLiteral("\r\n");
        changed();
    };
}

void LoadGdbLogic::setProgAndVers(const QString& progLabel, const QString& versLabel, const QString& gdbFilename,
                                  const QString& gdbFilter, const QString& gdbFilterExt1,
                                  const QString& fullGdbFilename)
{
    gdbFilename_ = gdbFilename;
    gdbFilter_ = gdbFilter;
    gdbFilterExt1_ = gdbFilterExt1;
    fullGdbFilename_ = fullGdbFilename;
    state_.infoText = app_.str(str::kDescriptionNotAvailable) + QStringLiteral("\r\n    Prog-No. PR") + progLabel +
                      QStringLiteral("\r\n    Version   V") + versLabel + QStringLiteral("\r\n") + fullGdbFilename;
    result_.clear();
    changed();
}

void LoadGdbLogic::show()
{
    state_.visible = true;
    changed();
}

// A pattern "*.gdb" gives "GDB files (*.gdb)|*.gdb".
QString LoadGdbLogic::filter() const
{
    // In the given form: description and pattern pairs, separated by "|";
    // each description names its pattern.
    QString filter = QStringLiteral("GDB files (") + gdbFilter_ + QStringLiteral(")|") + gdbFilter_;
    if (app_.gExpertMode)
        filter += QStringLiteral("|GDB files (") + gdbFilterExt1_ + QStringLiteral(")|") + gdbFilterExt1_ +
                  QStringLiteral("|All files (*.*)|*.*");
    return filter;
}

QString LoadGdbLogic::serverFileName(const QString& gdbFilename)
{
    QString name = gdbFilename;
    const qsizetype dot = name.indexOf(u'.');
    // "ab17.gdb" becomes "ab10.gdb". A name without a dot, or starting with one, has no character
    // to replace and stays as it is.
    if (dot > 0) name[dot - 1] = u'0';
    return name;
}

void LoadGdbLogic::UseOtherCommand_Click()
{
    if (!dialogs_) return;
    FileDialogRequest request;
    request.filter = filter();
    request.fileName = gdbFilename_;
    request.folder = Util::databaseFolder(app_.programFolder);
    const QString chosen = dialogs_->openFileName(request);
    // A dialog left without a choice keeps the window open and the result unchanged.
    if (chosen.isEmpty()) return;
    result_ = chosen;
    hide();
}

void LoadGdbLogic::UseInetCommand_Click()
{
    // A transfer is running: a second request ends the handler at once, as
    // the transfer's own "still executing" error would.
    if (state_.downloading) return;
    // Set before the download starts, because its wait lets further clicks through.
    state_.downloading = true;
    state_.log = QStringLiteral("Starting internet download...\r\n");
    changed();
    // The changed name is kept, so a later file dialog proposes it as well.
    gdbFilename_ = serverFileName(gdbFilename_);
    const QString url = Util::downloadServer(app_) + u'/' + gdbFilename_;
    Util::storeLastUrl(app_, url);
    // Stored under the expected name of the drive's own version.
    const auto download = Util::downloadDatabaseFile(app_, http_, state_.log, url, fullGdbFilename_, true, valid_);
    state_.downloading = false;
    // Cancel pressed while the answer came in still ends with no file.
    if (download.stored && state_.visible) {
        result_ = fullGdbFilename_;
        hide();
    } else {
        changed();
    }
}

void LoadGdbLogic::AbortCommand_Click()
{
    // This only asks the transfer to stop. The waiting UseInetCommand_Click returns later, finds
    // the window hidden and leaves the cleared result alone.
    http_.cancel();
    result_.clear();
    hide();
}

void LoadGdbLogic::hide()
{
    state_.visible = false;
    changed();
}

void LoadGdbLogic::changed()
{
    if (onChange) onChange();
}

} // namespace qoma::gui
