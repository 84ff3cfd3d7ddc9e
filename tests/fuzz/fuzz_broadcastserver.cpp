// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming server on a real socket, on a free port, serving a scratch folder that holds links out of
// it and a sibling folder whose name starts with the folder's own. Input: a flags byte (1: the client
// half-closes after writing, 2: two writes, with the event loop turning between them), a byte placing
// the split, then the bytes sent, "27422" standing for the port. An answer comes only for a fitting GET
// with the Host line and a fitting request is always answered, whole; a 200 for a file carries exactly
// a file inside the folder; Content-Length is the body's length; no connection outlives the client.
#include "FuzzSupport.h"

#include "activities/DeskBroadcast.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void turn(int ms)
{
    QDeadlineTimer deadline(ms);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (!deadline.hasExpired());
}

struct Rig {
    QTemporaryDir scratch;
    QString web;
    QList<QByteArray> inside; // the bytes of every file inside the served folder
    quint16 port = 0;
    DeskBroadcast* server = nullptr;

    Rig()
    {
        FUZZ_CHECK(scratch.isValid());
        web = scratch.filePath(QStringLiteral("Web"));
        const QString sibling = scratch.filePath(QStringLiteral("Web-private"));
        FUZZ_CHECK(QDir().mkpath(web + QStringLiteral("/sub")) && QDir().mkpath(sibling));
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        };
        QByteArray big(256 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 7919) >> 5);
        inside = {"<html>cat</html>", "let cat = 1;", "body{}", "{\"a\":1}", big};
        write(web + QStringLiteral("/pet.html"), inside[0]);
        write(web + QStringLiteral("/cat.js"), inside[1]);
        write(web + QStringLiteral("/sub/look.css"), inside[2]);
        write(web + QStringLiteral("/data.json"), inside[3]);
        write(web + QStringLiteral("/big.bin"), inside[4]);
        write(scratch.filePath(QStringLiteral("secret.json")), "{\"secret\":1}");
        write(sibling + QStringLiteral("/x.json"), "{\"sibling\":1}");
        write(sibling + QStringLiteral("/x.html"), "<html>sibling</html>");
        // Links out of the folder (relative, absolute, to the sibling and into it) and one within it.
        FUZZ_CHECK(QFile::link(QStringLiteral("../secret.json"), web + QStringLiteral("/out.json")));
        FUZZ_CHECK(
            QFile::link(scratch.filePath(QStringLiteral("secret.json")), web + QStringLiteral("/abs.json")));
        FUZZ_CHECK(QFile::link(QStringLiteral("../Web-private/x.json"), web + QStringLiteral("/sib.json")));
        FUZZ_CHECK(QFile::link(QStringLiteral("../Web-private"), web + QStringLiteral("/outdir")));
        FUZZ_CHECK(QFile::link(QStringLiteral("data.json"), web + QStringLiteral("/alias.json")));

        QTcpServer probe;
        FUZZ_CHECK(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        server = new DeskBroadcast(DeskBroadcast::Options{port, 4000, web, 4000});
        bool started = false;
        server->start([&](const DeskBroadcast::Result& result) { started = result.url.has_value(); });
        QDeadlineTimer deadline(5000);
        while (!started && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        FUZZ_CHECK(started);
    }
};

Rig& rig()
{
    static int argc = 1;
    static char name[] = "fuzz_broadcastserver";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static Rig* made = [] {
        auto* r = new Rig;
        r->scratch.setAutoRemove(false);
        static const QString path = r->scratch.path();
        std::atexit([] { QDir(path).removeRecursively(); });
        return r;
    }();
    Q_UNUSED(app);
    return *made;
}

// The request line and a Host line within the header (up to the first blank line in the first 8192
// bytes): none when the server must close without a word, else the path it routes.
std::optional<QString> fitting(const QByteArray& sent, quint16 port)
{
    const qsizetype end = sent.left(DeskBroadcast::maxRequest).indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(sent.left(end)).split(QStringLiteral("\r\n"));
    const QStringList parts = lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0] != QLatin1String("GET"))
        return std::nullopt;
    const QString host = QStringLiteral("host: 127.0.0.1:") + QString::number(port);
    bool found = false;
    for (const QString& line : lines)
        found = found || line.toLower() == host;
    if (!found)
        return std::nullopt;
    return parts[1].section(QLatin1Char('?'), 0, 0, QString::SectionSkipEmpty);
}

struct Client {
    int fd = -1;
    bool gone = false; // the server closed or reset

    explicit Client(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The machine may run short of local ports for a moment; a refused connection is a finding.
        for (int tries = 0;; ++tries) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            FUZZ_CHECK(fd >= 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                return;
            const int error = errno;
            ::close(fd);
            if (tries == 100 || (error != EADDRNOTAVAIL && error != EAGAIN && error != EINTR)) {
                std::fprintf(stderr, "connect: %s\n", std::strerror(error));
                FUZZ_CHECK(false);
            }
            turn(10);
        }
    }
    // A reset rather than a close, so that no closed connection lingers in the socket tables.
    ~Client()
    {
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
    }

    // Sends while the server runs; false once the server no longer takes bytes.
    bool send(QByteArrayView bytes)
    {
        QDeadlineTimer deadline(5000);
        while (!bytes.isEmpty() && !deadline.hasExpired()) {
            const ssize_t sent = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                bytes = bytes.sliced(sent);
            else if (sent < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return bytes.isEmpty();
    }
    // Takes what arrives while the server runs, until it closes or `ms` pass.
    QByteArray receive(int ms)
    {
        QByteArray got;
        QDeadlineTimer deadline(ms);
        char buffer[65536];
        while (!gone && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    got.append(buffer, n);
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                gone = true;
                break;
            }
        }
        return got;
    }
};

void checkReply(const QByteArray& reply, const QString& path, const Rig& r)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    FUZZ_CHECK(end > 0);
    const QList<QByteArray> lines = reply.left(end).split('\n');
    qsizetype length = -1;
    for (const QByteArray& line : lines) {
        if (line.startsWith("Content-Length: "))
            length = line.mid(16).trimmed().toLongLong();
    }
    const QByteArray body = reply.mid(end + 4);
    FUZZ_CHECK(length == body.size());
    if (path == QLatin1String("/obs")) {
        FUZZ_CHECK(reply.startsWith("HTTP/1.1 302 Found\r\n") && body.isEmpty());
    } else if (path == QLatin1String("/state") || path == QLatin1String("/appearance")) {
        FUZZ_CHECK(reply.startsWith("HTTP/1.1 200 OK\r\n") && QJsonDocument::fromJson(body).isObject());
    } else if (reply.startsWith("HTTP/1.1 200 OK\r\n")) {
        FUZZ_CHECK(r.inside.contains(body));
    } else {
        FUZZ_CHECK(reply.startsWith("HTTP/1.1 404 Not Found\r\n") && body.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Rig& r = rig();
    const bool halfClose = data[0] & 1;
    const bool twoWrites = data[0] & 2;
    QByteArray sent(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    sent.replace("27422", QByteArray::number(r.port));
    const qsizetype split = twoWrites ? sent.size() * data[1] / 256 : sent.size();
    const std::optional<QString> path = fitting(sent, r.port);
    const bool complete = sent.left(DeskBroadcast::maxRequest).contains("\r\n\r\n");

    QByteArray reply;
    {
        Client client(r.port);
        // The server may close before taking everything (an oversized request); the reply tells.
        if (client.send(QByteArrayView(sent).first(split)) && twoWrites) {
            turn(2);
            client.send(QByteArrayView(sent).sliced(split));
        }
        if (halfClose)
            ::shutdown(client.fd, SHUT_WR);
        // A complete request, a half-closed or an oversized one is settled at once; else nothing may come
        // while the server waits for the rest.
        const bool settled = complete || halfClose || sent.size() > DeskBroadcast::maxRequest;
        reply = client.receive(settled ? 8000 : 5);
        if (settled)
            FUZZ_CHECK(client.gone);
    }
    if (!path) {
        FUZZ_CHECK(reply.isEmpty());
    } else {
        FUZZ_CHECK(!reply.isEmpty());
        checkReply(reply, *path, r);
    }
    QDeadlineTimer deadline(5000);
    while (r.server->connectionCount() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    FUZZ_CHECK(r.server->connectionCount() == 0);
    // The closed sockets are deleted later, which a loop turned by hand does not do by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
