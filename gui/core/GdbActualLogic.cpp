/*
 * Runs the update of the description files and keeps the state its window shows. Start resets that
 * state, download fetches the list and then file after file, and the outcome is shown in a box
 * before the close callback runs. The cancel flag links the run and the window: the button and the
 * close request set it, the loop reads it between files, and once set it lets the window be
 * hidden. After a change of state, changed tells the window through onChange.
 */
#include "core/GdbActualLogic.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"

namespace qoma::gui {
namespace {

constexpr int kListStep = 5;

} // namespace

GdbActualLogic::GdbActualLogic(AppState& state, DatabaseValidator valid, qint32 timeoutMilliseconds)
    : app_(state), valid_(std::move(valid)), http_(timeoutMilliseconds)
{
    // The callback holds this, so the object must stay at its address while http_ can call it.
    http_.onState = [this](int inetState) {
        Util::addLogLine(state_.log, Util::inetStateText(inetState));
        changed();
    };
}

bool GdbActualLogic::isPlainFileName(const QString& name)
{
    // Both kinds of slash are refused on every platform, because the name is appended to the
    // folder and to the server address as it stands.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

std::optional<QStringList> GdbActualLogic::parseFileList(const QByteArray& body)
{
    QStringList names;
    QByteArray rest = body;
    // Each name must end in CR LF: "a.txt\r\nb.txt\r\n" gives two names, while a list cut within a
    // longer name is refused. A rest of up to three bytes ends the list unread. A blank line with
    // more text after it gives an empty name and refuses the whole list.
    while (rest.size() > 3) {
        const qsizetype end = rest.indexOf("\r\n");
        if (end < 0) return std::nullopt;
        const QString name = QString::fromLatin1(rest.left(end));
        // A name that leaves the database folder would write where the
        // server says (unsafe input): the list is refused.
        if (!isPlainFileName(name)) return std::nullopt;
        names << name;
        rest = rest.mid(end + 2);
    }
    return names;
}

void GdbActualLogic::show()
{
    state_.visible = true;
    changed();
}

short GdbActualLogic::Start()
{
    state_.log.clear();
    state_.cancel = false;
    state_.bar = 1;
    state_.stored.clear();
    state_.running = true;
    changed();
    const bool ok = download();
    state_.running = false;
    QString message;
    if (ok) {
        // Chosen before the answer of the box overwrites the flag, which here still says whether
        // the run was stopped.
        message = (state_.cancel ? QStringLiteral("Update aborted, count of files =")
                                 : QStringLiteral("Update successful, count of files =")) +
                  QString::number(downloadCount_) + QStringLiteral("\r\n");
    } else {
        message = app_.str(str::kConfirmWarning) + QStringLiteral("\r\n\r\nError during internet update");
    }
    changed();
    const int answer = app_.messages ? app_.messages->show(MessageIcon::None, app_.gAppName, message,
                                                           MessageButtons::OkCancel)
                                     : answer::kOk;
    // From here the flag speaks for the window: after Ok, Form_QueryUnload hides it at once; after
    // Cancel, its first call only sets the flag. Without a message service the answer counts as
    // Ok.
    state_.cancel = answer == answer::kOk;
    if (close) close();
    return 0;
}

bool GdbActualLogic::download()
{
    downloadCount_ = 0;
    state_.log = QStringLiteral("Starting internet download...\r\n");
    const QString server = Util::downloadServer(app_);
    const HttpAnswer list = http_.get(QUrl(server + QStringLiteral("/files")));
    // Without a list nothing was updated: "Update successful" would report
    // the failure as success.
    if (!Util::checkHttpResponse(app_, list, state_.log, false)) return false;
    const auto names = parseFileList(list.body);
    if (!names) {
        Util::addLogLine(state_.log, QStringLiteral("ERROR: the list of files is not readable"));
        return false;
    }
    state_.bar += kListStep;
    changed();
    const QString folder = Util::databaseFolder(app_.programFolder);
    for (qsizetype i = 0; i < names->size() && !state_.cancel; ++i) {
        const QString& name = names->at(i);
        // No boxes for single files. A file refused for its content or status is skipped and the
        // loop goes on, as it does for an answer that is too large; another error ends the update
        // as failed.
        const auto result = Util::downloadDatabaseFile(app_, http_, state_.log, server + u'/' + name, folder + name,
                                                       false, valid_);
        if (result.stored) {
            ++downloadCount_;
            state_.stored << name;
        } else if (!result.error.isEmpty() && !result.error.startsWith(QStringLiteral("the answer is larger"))) {
            // Asked before the failure return, so an error during a stopped run counts as an
            // abort, not as a failed update.
            if (state_.cancel) break;
            return false;
        }
        if (state_.cancel) break;
        // Multiplied before dividing, since integer division would otherwise give 0 until the last
        // file. Four files give 32, 55, 77 and 100. An empty list leaves the bar at 6 and still
        // counts as success.
        state_.bar = int(10 + 90 * (i + 1) / names->size());
        changed();
    }
    return true;
}

void GdbActualLogic::cmdButton_Click()
{
    // Set, the flag closes the window (also during a run, which goes on
    // without it); then the flag is set, so during a run a first click only
    // stops it before the next file.
    if (state_.cancel) {
        state_.visible = false;
        changed();
        return;
    }
    state_.cancel = true;
    changed();
}

bool GdbActualLogic::Form_QueryUnload()
{
    // The first request only stops the run and returns false; the window is hidden by the next
    // one.
    if (!state_.cancel) {
        state_.cancel = true;
        changed();
        return false;
    }
    state_.visible = false;
    changed();
    return true;
}

void GdbActualLogic::changed()
{
    if (onChange) onChange();
}

} // namespace qoma::gui
