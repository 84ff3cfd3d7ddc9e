// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/DeskBroadcast.h"

#include "activities/model/DeskBroadcastRequest.h"
#include "platform/Files.h"
#include "platform/SocketOwner.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Request = DeskBroadcastRequest;

namespace {

// Bytes handed to the kernel that the peer has not acknowledged yet.
qint64 unacknowledged(const QTcpSocket& socket)
{
    int queued = 0;
    // A failed query counts as nothing queued, which leaves watch() with Qt's own buffer count
    // alone.
    if (::ioctl(int(socket.socketDescriptor()), SIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

} // namespace

DeskBroadcast::DeskBroadcast(QObject* parent) : DeskBroadcast(Options{}, parent) {}

DeskBroadcast::DeskBroadcast(Options options, QObject* parent) : QObject(parent), options(std::move(options))
{
    // The parameter has the same name and has been moved from, so the member must be reached
    // through `this`.
    if (this->options.folder.isEmpty())
        this->options.folder = Files::webResources();
}

DeskBroadcast::~DeskBroadcast()
{
    stop();
}

// Opens the listener on the loopback address and reports through `ready` from the event loop,
// never from inside this call. A server already running answers with its present address.
void DeskBroadcast::start(std::function<void(const Result&)> ready)
{
    if (address) {
        const Result result{address, {}};
        QTimer::singleShot(0, this, [ready = std::move(ready), result] { ready(result); });
        return;
    }
    if (listener)
        return;
    listener = new QTcpServer(this);
    listener->setMaxPendingConnections(maxConnections);
    connect(listener, &QTcpServer::newConnection, this, &DeskBroadcast::accept);
    const bool listening = listener->listen(QHostAddress::LocalHost, options.port);
    const QString error = listener->errorString();
    // Marks this start. If it raises the number to 5, stop() to 6 and the next start() to 7, the
    // callback holding 5 leaves without touching the newer listener.
    const quint64 started = ++generation;
    QTimer::singleShot(0, this, [this, started, listening, error, ready = std::move(ready)] {
        if (started != generation || !listener)
            return;
        if (!listening) {
            // Runs before `ready`, so the caller may start again from there. The error text was
            // copied earlier because the listener is given up here.
            stop();
            ready(Result{std::nullopt, error});
            return;
        }
        // The port is read back from the listener, since an options port of 0 lets the system
        // choose one. Until the address is set, accept() turns every connection away.
        address = QUrl(QStringLiteral("http://127.0.0.1:%1/obs").arg(listener->serverPort()));
        ready(Result{address, {}});
    });
}

// Can be called at any time, also when nothing runs. Raising the generation voids a start whose
// callback is still due.
void DeskBroadcast::stop()
{
    ++generation;
    if (listener) {
        listener->close();
        // Sockets from nextPendingConnection() are children of the server. Deferred deletion keeps
        // them alive for the loop below.
        listener->deleteLater();
        listener = nullptr;
    }
    // keys() returns a copy, which the loop needs because finish() erases from the map.
    for (const quint64 id : connections.keys())
        finish(id);
    address.reset();
    onlyMode = false;
}

void DeskBroadcast::toggleOnly()
{
    if (address)
        onlyMode = !onlyMode;
}

// Keeps the latest values for the next state request. Secure input stores no pointer at all, so
// state() then reports null.
void DeskBroadcast::sample(Point pointer, bool secure, bool quiet)
{
    this->pointer = secure ? std::nullopt : std::optional<Point>(pointer);
    this->secure = secure;
    this->quiet = quiet;
}

// The number rises only on a real change. state() and appearanceDocument() both carry it, so a
// reader can tell from the small state reply when the look must be fetched again.
void DeskBroadcast::setAppearance(const DeskStringMap& look)
{
    if (look == this->look)
        return;
    this->look = look;
    ++lookID;
}

void DeskBroadcast::accept()
{
    while (listener && listener->hasPendingConnections()) {
        QTcpSocket* socket = listener->nextPendingConnection();
        // Beyond the limit, or another account's connection: closed at once, without a word.
        if (connections.size() >= maxConnections || !address || !ownPeer(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const quint64 id = ++nextConnection;
        // No byte count equals -1, so the first watch() can't mistake a fresh reply for a stalled
        // one.
        connections.insert(id, Connection{socket, false, -1});
        // The request stays in the socket's buffer, which holds at most one byte past the limit.
        socket->setReadBufferSize(maxRequest + 1);
        // The handlers capture the id, not the socket. Once finish() has erased the entry, a late
        // signal or timer finds nothing and does nothing.
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { receive(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { finish(id); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { finish(id); });
        // Once answered, an empty Qt buffer means the kernel has the whole reply, and the
        // connection can be ended.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, id] {
            const auto it = connections.constFind(id);
            if (it != connections.cend() && it->answered && it->socket->bytesToWrite() == 0)
                finish(id);
        });
        // The time limit is for the request; a reply on its way is cut only when it stalls.
        QTimer::singleShot(options.lifetimeMs, this, [this, id] {
            const auto it = connections.constFind(id);
            if (it != connections.cend() && !it->answered)
                finish(id);
        });
        // Bytes may have arrived before `readyRead` was connected, and no signal would come for
        // them.
        receive(id);
    }
}

// Finds which account owns the client's end of the connection and accepts only our own. A peer
// without an IPv4 address or without a known owner is refused.
bool DeskBroadcast::ownPeer(const QTcpSocket& socket) const
{
    bool ok = false;
    const quint32 peer = socket.peerAddress().toIPv4Address(&ok);
    if (!ok)
        return false;
    const quint32 local = socket.localAddress().toIPv4Address();
    const std::optional<uint> owner = tcpSocketOwner(peer, socket.peerPort(), local, socket.localPort());
    return owner && *owner == uint(::getuid());
}

// Peeks instead of reading, so every call sees the request from its beginning and pieces need no
// joining.
void DeskBroadcast::receive(quint64 id)
{
    const auto it = connections.constFind(id);
    if (it == connections.cend() || it->answered)
        return;
    QTcpSocket* socket = it->socket;
    const QByteArray held = socket->peek(maxRequest + 1);
    // Only the header counts: what follows the blank line is never part of the request.
    const qsizetype end = held.left(maxRequest).indexOf("\r\n\r\n");
    if (end >= 0) {
        // Nothing more is read: the peer's end of data read behind the request (a client that
        // half-closes at once) would make Qt close the socket and drop the reply on its way.
        socket->setReadBufferSize(socket->bytesAvailable());
        respond(id, held.left(end + 4));
        return;
    }
    // Exactly `maxRequest` bytes without a blank line may still wait for the time limit; one byte
    // more closes the connection without a reply.
    if (held.size() > maxRequest)
        finish(id);
}

// Answers the fixed paths first and then files from the folder. A request that yields no path is
// closed without a reply, while an unknown path gets a 404.
void DeskBroadcast::respond(quint64 id, const QByteArray& request)
{
    if (!address) {
        finish(id);
        return;
    }
    const std::optional<QString> path = Request::path(request, address->port());
    if (!path) {
        finish(id);
        return;
    }
    if (*path == QLatin1String("/obs")) {
        send(id, Request::response("302 Found", "text/plain", {}, "Location: /pet.html?capture=1&obs=1\r\n"));
        return;
    }
    if (*path == QLatin1String("/state")) {
        send(id, Request::response("200 OK", "application/json", state()));
        return;
    }
    if (*path == QLatin1String("/appearance")) {
        send(id, Request::response("200 OK", "application/json", appearanceDocument()));
        return;
    }
    // One reply serves a refused path, a missing file and a failed read, so the client can't tell
    // them apart.
    const QByteArray notFound = Request::response("404 Not Found", "text/plain", {});
    const std::optional<Request::File> file = Request::file(*path);
    if (!file) {
        send(id, notFound);
        return;
    }
    // Links are followed before the prefix test, so none leads outside the folder.
    const QString root = QFileInfo(options.folder).canonicalFilePath();
    const QFileInfo info(options.folder + QLatin1Char('/') + file->relative);
    const QString canonical = info.canonicalFilePath();
    // A missing file has an empty canonical path and fails here. The added slash matters: without
    // it, a folder `/a/web` would also match `/a/web2/x`.
    if (root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')) || !QFileInfo(canonical).isFile()) {
        send(id, notFound);
        return;
    }
    QFile source(canonical);
    if (!source.open(QIODevice::ReadOnly)) {
        send(id, notFound);
        return;
    }
    const QByteArray body = source.readAll();
    // readAll() returns what it got even after an error, so without this test a cut-off file would
    // go out as complete.
    if (source.error() != QFileDevice::NoError) {
        send(id, notFound);
        return;
    }
    send(id, Request::response("200 OK", file->type, body, Request::securityPolicy));
}

void DeskBroadcast::send(quint64 id, const QByteArray& bytes)
{
    const auto it = connections.find(id);
    if (it == connections.end())
        return;
    // Set before writing: from here receive() and the request's time limit leave the connection
    // alone, and watch() takes over.
    it->answered = true;
    if (it->socket->write(bytes) < 0) {
        finish(id);
        return;
    }
    watch(id);
}

// Looks at the reply every `stallMs` and ends it when nothing has moved. With 5000 bytes left,
// then 3000, it goes on; a second 3000 closes the connection.
void DeskBroadcast::watch(quint64 id)
{
    const auto it = connections.find(id);
    if (it == connections.end())
        return;
    // Bytes passing from Qt's buffer to the kernel leave the sum unchanged; only the peer's
    // acknowledgement lowers it.
    const qint64 left = it->socket->bytesToWrite() + unacknowledged(*it->socket);
    if (left == it->left) {
        finish(id); // the peer took nothing since the last look
        return;
    }
    it->left = left;
    QTimer::singleShot(options.stallMs, this, [this, id] { watch(id); });
}

// The single end of every connection, reached from signals, timers and stop(). A second call for
// the same id finds no entry and returns.
void DeskBroadcast::finish(quint64 id)
{
    const auto it = connections.find(id);
    if (it == connections.end())
        return;
    QTcpSocket* socket = it->socket;
    connections.erase(it);
    // abort() can emit `disconnected`, which would otherwise lead back into this method.
    socket->disconnect(this);
    // Unread bytes, the socket's and the kernel's, would turn the close into a reset that drops what
    // the reply still has on its way.
    if (socket->state() == QAbstractSocket::ConnectedState) {
        const int descriptor = int(socket->socketDescriptor());
        char unread[4096];
        // MSG_DONTWAIT ends the loop once nothing is waiting, instead of blocking the event loop.
        while (::recv(descriptor, unread, sizeof unread, MSG_DONTWAIT) > 0) {
        }
    }
    socket->abort();
    // Deferred because this often runs inside one of the socket's own signals.
    socket->deleteLater();
}

// A missing pointer or agent state is written as null, so both keys are present in every reply.
QByteArray DeskBroadcast::state() const
{
    QJsonObject object{
        {QStringLiteral("appearanceID"), lookID},
        {QStringLiteral("quiet"), quiet},
        {QStringLiteral("secure"), secure},
        {QStringLiteral("pointer"), pointer ? QJsonValue(QJsonObject{{QStringLiteral("x"), pointer->x},
                                                                     {QStringLiteral("y"), pointer->y}})
                                            : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("agent"),
         agentState ? QJsonValue(QJsonObject::fromVariantMap(*agentState)) : QJsonValue(QJsonValue::Null)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray DeskBroadcast::appearanceDocument() const
{
    QJsonObject lookObject;
    for (auto it = look.cbegin(); it != look.cend(); ++it)
        lookObject.insert(it.key(), it.value());
    return QJsonDocument(QJsonObject{{QStringLiteral("id"), lookID}, {QStringLiteral("look"), lookObject}})
        .toJson(QJsonDocument::Compact);
}
