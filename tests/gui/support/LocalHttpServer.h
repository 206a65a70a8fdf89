/*
 * Answers each request from signal handlers on the event loop of the thread that built it, so a
 * test must keep that loop turning while its client waits. A new connection is wired to serve(),
 * which gathers bytes per socket until the request header is whole, notes the path and looks up
 * its route. The route's kind then decides what is written and how the connection ends. A route
 * has to be in place before its request arrives.
 */
#pragma once
// A small HTTP server on the loopback address for the download tests, served
// from the test's own event loop: per path a file, a status, a silent server,
// a connection dropped mid-body, a body without end, a body whose length
// only the closed connection tells, or a chunked body.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace qoma::guitest {

class LocalHttpServer {
public:
    enum class Kind { Answer, Silent, DropMidBody, Endless, CloseDelimited, Chunked };
    struct Route {
        Kind kind = Kind::Answer;
        QByteArray statusLine = "HTTP/1.1 200 OK";
        QByteArray body;
    };

    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port, so servers running side by side don't collide;
        // base() reports the one chosen.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return server_.isListening(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void serveFile(const QString& path, const QByteArray& body) { routes[path] = {Kind::Answer, "HTTP/1.1 200 OK", body}; }

    // Looked up by the exact request target, leading slash and any query included.
    QMap<QString, Route> routes;
    QStringList requested;

private:
    void serve(QTcpSocket* socket)
    {
        // A header may arrive in pieces: they add up here until the empty line. The reference
        // points into the map and is dead after the remove below.
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
        pending_.remove(socket);
        // "GET /a.bin HTTP/1.1" gives "/a.bin"; a line without a space gives an empty path, which
        // is recorded too.
        const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        requested << path;
        const Route route = routes.value(path, {Kind::Answer, "HTTP/1.1 404 Not Found", "no such file"});
        switch (route.kind) {
            case Kind::Silent:
                return;
            case Kind::Answer:
                socket->write(route.statusLine + "\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + route.body);
                socket->disconnectFromHost();
                return;
            case Kind::CloseDelimited:
                socket->write(route.statusLine + "\r\nConnection: close\r\n\r\n" + route.body);
                socket->disconnectFromHost();
                return;
            case Kind::Chunked: {
                QByteArray chunks;
                // A body of 2500 bytes goes out as chunks of 3e8, 3e8 and 1f4 (hexadecimal sizes),
                // then the zero chunk that ends it.
                for (qsizetype at = 0; at < route.body.size(); at += 1000) {
                    const QByteArray chunk = route.body.mid(at, 1000);
                    chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
                }
                socket->write(route.statusLine + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunks +
                              "0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            case Kind::DropMidBody:
                // Promises ten times what is sent: 50 bytes announce 500. An empty body would
                // announce 0 and not be cut short.
                socket->write(route.statusLine + "\r\nContent-Length: " + QByteArray::number(route.body.size() * 10) +
                              "\r\n\r\n" + route.body);
                // abort() discards what is still buffered, so the part body is pushed out first.
                socket->flush();
                socket->abort();
                return;
            case Kind::Endless: {
                socket->write(route.statusLine + "\r\n\r\n");
                const QByteArray chunk(64 * 1024, 'x');
                QPointer<QTcpSocket> guarded = socket;
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [guarded, chunk] {
                    // Refills only once less than one chunk is waiting, so the stream goes on
                    // without the buffer growing past a slow reader.
                    if (guarded && guarded->bytesToWrite() < qint64(chunk.size())) guarded->write(chunk);
                });
                socket->write(QByteArray("#QOMA#\r\n") + chunk);
                return;
            }
        }
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> pending_;
};

} // namespace qoma::guitest
