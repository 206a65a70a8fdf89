#pragma once
// One program per user: a lock file beside the user's settings file
// (QOMA.lock in the folder of QOMA.conf, so every HOME or XDG_CONFIG_HOME has
// its own), taken before the program touches its settings or the
// component's log. A lock left by a program that died is taken over. The
// program that holds it listens on a local socket beside it; a second start
// asks it through that socket to come to the front, and ends.

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace qoma::gui {

class SingleInstance {
public:
    // folder: the user's settings folder (settingsFolder()).
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this program now holds the lock.
    bool tryLock();
    // The process id of the program that holds the lock, 0 when unknown.
    qint64 holder() const;
    // Holder: listens for later starts; each one runs bringToFront.
    bool listen(std::function<void()> bringToFront);
    // A later start: asks the holder to come to the front; true when it
    // took the request.
    bool askHolderToComeToFront(int timeoutMilliseconds) const;

    QString lockPath() const;
    QString socketPath() const;

private:
    QString folder_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

// The folder of the user's settings file, QSettings(TARVELIN, QOMA).
QString settingsFolder();

} // namespace qoma::gui
