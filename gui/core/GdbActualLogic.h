#pragma once
// The logic of the update window for all description files: the server's list
// ("<server>/files", one plain file name per line), then every listed file
// stored in the database folder when it is good. A list with a name that
// leaves the folder is refused whole. The form frmGdbActual
// draws the state.

#include "core/DatabaseDownload.h"
#include "core/HttpGet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;

class GdbActualLogic {
public:
    struct State {
        QString log;         // txtStatus
        int bar = 0;         // progbarGdbAct, 0 to 100
        QStringList stored;  // listboxGdbAct
        bool cancel = false; // the cancel flag
        bool visible = false;
        bool running = false;
    };

    GdbActualLogic(AppState& state, DatabaseValidator valid,
                   qint32 timeoutMilliseconds = HttpGet::kDefaultTimeoutMilliseconds);

    void show();
    // Runs the whole update and shows its result; 0.
    short Start();
    void cmdButton_Click();
    // True when the window may close.
    bool Form_QueryUnload();

    // The names of a list body; nothing for a badly ended list or a refused name.
    static std::optional<QStringList> parseFileList(const QByteArray& body);
    // A name without a folder part: not empty, "." or "..", no "/" or "\\".
    static bool isPlainFileName(const QString& name);

    const State& state() const { return state_; }
    qint16 downloadCount() const { return downloadCount_; } // gDownloadCount
    HttpGet& http() { return http_; }

    std::function<void()> onChange;
    // Asks the window to close (its close handler asks Form_QueryUnload).
    std::function<void()> close;

private:
    bool download();
    void changed();

    AppState& app_;
    DatabaseValidator valid_;
    HttpGet http_;
    State state_;
    qint16 downloadCount_ = 0;
};

} // namespace qoma::gui
