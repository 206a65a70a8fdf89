#pragma once
// Fetching device description files from the update server: the database
// folder, the check of an HTTP answer, and the download of one file, which is
// stored only when its body carries the marker "#QOMA#", came whole and fits
// the size cap; it is written to a temporary file and renamed, so a failed
// download leaves the old file as it was. Every step writes a line to the
// caller's log.

#include "core/HttpGet.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;

inline constexpr char kDatabaseMarker[] = "#QOMA#";
// The server setting and its default, which names no real host.
inline constexpr char kServerSetting[] = "InternetDownload/Server";
inline constexpr char kLastUrlSetting[] = "InternetDownload/LastURL";
inline constexpr char kDefaultServer[] = "http://updates.invalid/autoupdate/qoma/EN";

// True when the bytes are a whole description file, not one cut short.
using DatabaseValidator = std::function<bool(const QByteArray& body)>;

namespace Util {

QString databaseFolder(const QString& programFolder);
// The log text, a line break, and the line.
void addLogLine(QString& log, const QString& line);
QString downloadServer(const AppState& state);
void storeLastUrl(const AppState& state, const QString& url);

// Logs the outcome; true for status 200. A 404 with show set is also shown.
bool checkHttpResponse(AppState& state, const HttpAnswer& answer, QString& log, bool show);

struct DatabaseDownload {
    bool stored = false;
    QString error; // set when the transfer or the file write failed
};
// Gets url and stores its body at path when it is a whole description file.
DatabaseDownload downloadDatabaseFile(AppState& state, HttpGet& http, QString& log, const QString& url,
                                      const QString& path, bool show, const DatabaseValidator& valid);

} // namespace Util
} // namespace qoma::gui
