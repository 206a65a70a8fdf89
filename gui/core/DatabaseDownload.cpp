/*
 * Builds the steps of a description file download on one shared log text: where the server and the
 * target folder come from, how an HTTP answer is judged, and when a body may replace the file on
 * disk. downloadDatabaseFile runs the path for one file: it gets the URL, has checkHttpResponse
 * log and judge the answer, then asks for the marker and the caller's validator before it writes.
 * A message box appears only when the caller passes show as true; the log is written either way.
 */
#include "core/DatabaseDownload.h"

#include "core/AppState.h"
#include "core/SettingsKeys.h"
#include "core/services/MessageService.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>

namespace qoma::gui::Util {
namespace {

void tell(AppState& state, const QString& text)
{
    if (state.messages) state.messages->show(MessageIcon::None, state.gAppName, text, MessageButtons::Ok);
}

QSettings userSettings(const AppState& state)
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}

} // namespace

QString databaseFolder(const QString& programFolder)
{
    // The trailing slash belongs to the result, since callers join a file name by plain addition.
    return QDir(programFolder).filePath(QStringLiteral("database")) + u'/';
}

void addLogLine(QString& log, const QString& line)
{
    log += QStringLiteral("\r\n") + line;
}

QString downloadServer(const AppState& state)
{
    return userSettings(state).value(QString::fromLatin1(kServerSetting), QString::fromLatin1(kDefaultServer)).toString();
}

void storeLastUrl(const AppState& state, const QString& url)
{
    userSettings(state).setValue(QString::fromLatin1(kLastUrlSetting), url);
}

bool checkHttpResponse(AppState& state, const HttpAnswer& answer, QString& log, bool show)
{
    // An error with no header means that no status exists to judge, so this case comes before the
    // tests of the status.
    if (!answer.error.isEmpty() && !answer.headerReceived) {
        addLogLine(log, QStringLiteral("ERROR: ") + answer.error);
        return false;
    }
    if (!answer.headerReceived) {
        addLogLine(log, QStringLiteral("ERROR: no HTTP header received"));
        return false;
    }
    // Status 200 alone is not enough: a transfer that broke after the header also has 200 but
    // carries an error text, and must not count as a download.
    if (answer.status == 200 && answer.error.isEmpty()) {
        addLogLine(log, QStringLiteral("HTTP download successful"));
        return true;
    }
    if (answer.status == 200) {
        addLogLine(log, QStringLiteral("ERROR: ") + answer.error);
        return false;
    }
    // The part from the first blank on is logged, so "HTTP/1.1 404 Not Found" gives " 404 Not
    // Found". A line without a blank, or with one at its very start, is reported as an illegal
    // header.
    const qsizetype blank = answer.statusLine.indexOf(u' ');
    addLogLine(log, blank > 0 ? QStringLiteral("ERROR: ") + answer.statusLine.mid(blank)
                              : QStringLiteral("ERROR: illegal HTTP header"));
    if (!answer.error.isEmpty()) addLogLine(log, QStringLiteral("ERROR: ") + answer.error);
    if (answer.status == 404 && show) tell(state, QStringLiteral("Internet download failed:\nFile not existing on server"));
    return false;
}

DatabaseDownload downloadDatabaseFile(AppState& state, HttpGet& http, QString& log, const QString& url,
                                      const QString& path, bool show, const DatabaseValidator& valid)
{
    DatabaseDownload result;
    const HttpAnswer answer = http.get(QUrl(url));
    const bool ok = checkHttpResponse(state, answer, log, show);
    // Only a transfer error is passed on here. A refused status without error text leaves the
    // field empty, so the caller can tell a file that was not stored from a broken connection.
    if (!answer.error.isEmpty()) result.error = answer.error;
    QString message = QStringLiteral("Internet download: file format error.");
    // A transfer or a file write that failed ends the step without a box;
    // the log says why.
    bool failed = !answer.error.isEmpty();
    // Stored only whole, by a temporary file: a cut file that carried the
    // marker was stored as the drive's description, and every later connect
    // to that drive loaded it (corrupted data). Rows its reader refuses are
    // the reader's to report when it loads the file.
    if (ok && answer.body.startsWith(kDatabaseMarker) && valid && valid(answer.body)) {
        QSaveFile file(path);
        // The steps stop at the first failure, and path is replaced only by commit. The added CR
        // LF makes the stored file two bytes longer than the body, so its write is checked for 2
        // bytes.
        if (file.open(QIODevice::WriteOnly) && file.write(answer.body) == answer.body.size() &&
            file.write("\r\n") == 2 && file.commit()) {
            result.stored = true;
            message = QStringLiteral("Internet download successful.\nFile installed.");
        } else {
            result.error = QStringLiteral("Error when writing file ") + path + QStringLiteral(": ") + file.errorString();
            addLogLine(log, QStringLiteral("ERROR: ") + result.error);
            failed = true;
        }
    }
    if (show && !failed) tell(state, message);
    return result;
}

} // namespace qoma::gui::Util
