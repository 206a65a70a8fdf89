#pragma once
// The logic of the window for a missing device description file: another
// file from disk, or the file downloaded from the update server (the version
// with its last digit 0, stored under the drive's own version's name), or
// cancel. The result is
// the path to load, empty when none. The form frmLoadGdb draws the state.

#include "core/DatabaseDownload.h"
#include "core/HttpGet.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qoma::gui {

struct AppState;
class FileDialogService;

class LoadGdbLogic {
public:
    struct State {
        QString infoText; // lblInfoText
        QString log;      // InetStatusText
        bool visible = false;
        bool downloading = false;
    };

    LoadGdbLogic(AppState& state, FileDialogService* dialogs, DatabaseValidator valid,
                 qint32 timeoutMilliseconds = HttpGet::kDefaultTimeoutMilliseconds);

    void setProgAndVers(const QString& progLabel, const QString& versLabel, const QString& gdbFilename,
                        const QString& gdbFilter, const QString& gdbFilterExt1, const QString& fullGdbFilename);
    void show();
    void UseOtherCommand_Click();
    void UseInetCommand_Click();
    void AbortCommand_Click();

    // The file patterns offered for another file (three in expert mode).
    QString filter() const;
    // The name asked of the server: the character before the first "." made "0".
    static QString serverFileName(const QString& gdbFilename);

    const State& state() const { return state_; }
    const QString& resultGdbFilename() const { return result_; }
    HttpGet& http() { return http_; }

    std::function<void()> onChange;

private:
    void hide();
    void changed();

    AppState& app_;
    FileDialogService* dialogs_;
    DatabaseValidator valid_;
    HttpGet http_;
    State state_;
    QString gdbFilename_;
    QString gdbFilter_;
    QString gdbFilterExt1_;
    QString fullGdbFilename_;
    QString result_;
};

} // namespace qoma::gui
