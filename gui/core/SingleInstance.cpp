/*
 * Lets one program per settings folder run, by a lock file and a local socket beside it. The
 * caller takes the lock with tryLock() first; the program that gets it calls listen(), and one
 * that does not can call askHolderToComeToFront(). The two ends exchange the same short message,
 * once as the request and once as the answer.
 */
#include "core/SingleInstance.h"

#include "core/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>

namespace qoma::gui {
namespace {

const QByteArray kComeToFront = QByteArrayLiteral("front\n");

} // namespace

SingleInstance::SingleInstance(const QString& folder)
    : folder_(folder), lock_(QDir(folder).filePath(QStringLiteral("QOMA.lock")))
{
    // Only a lock whose program is gone is stale, however long the holder runs.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // Closed while lock_ is still held, since members are destroyed only after this body. The
    // socket is thus gone before another program can take the lock and open its own.
    if (server_) server_->close();
}

bool SingleInstance::tryLock()
{
    // The lock file cannot be created in a folder that does not exist yet, as at a user's first
    // start.
    QDir().mkpath(folder_);
    return lock_.tryLock(0);
}

qint64 SingleInstance::holder() const
{
    qint64 pid = 0;
    QString host, application;
    return lock_.getLockInfo(&pid, &host, &application) ? pid : 0;
}

// Call only after tryLock() gave true: the removal below would otherwise cut off a running
// holder's socket.
bool SingleInstance::listen(std::function<void()> bringToFront)
{
    // A socket file left by a program that died is in the way; the lock says
    // no living program serves it.
    QLocalServer::removeServer(socketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [server = server_.get(), bringToFront = std::move(bringToFront)] {
                         // One signal may stand for several waiting connections, so all are taken.
                         while (QLocalSocket* socket = server->nextPendingConnection()) {
                             QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                             QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, bringToFront] {
                                 if (!socket->readAll().contains(kComeToFront)) return;
                                 if (bringToFront) bringToFront();
                                 // Answered after bringToFront has returned, so the asker's true
                                 // means that the callback has run.
                                 socket->write(kComeToFront);
                                 socket->flush();
                             });
                         }
                     });
    return server_->listen(socketPath());
}

// The timeout holds for each of the three waits, so 500 can add up to about 1500 milliseconds.
bool SingleInstance::askHolderToComeToFront(int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMilliseconds)) return false;
    socket.write(kComeToFront);
    if (!socket.waitForBytesWritten(timeoutMilliseconds)) return false;
    return socket.waitForReadyRead(timeoutMilliseconds) && socket.readAll().contains(kComeToFront);
}

QString SingleInstance::lockPath() const
{
    return lock_.fileName();
}

QString SingleInstance::socketPath() const
{
    return QDir(folder_).filePath(QStringLiteral("QOMA.socket"));
}

QString settingsFolder()
{
    const QSettings settings(QString::fromLatin1(settings::kOrganisation), QString::fromLatin1(settings::kApplication));
    return QFileInfo(settings.fileName()).absolutePath();
}

} // namespace qoma::gui
