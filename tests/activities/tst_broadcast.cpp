// SPDX-License-Identifier: GPL-3.0-or-later
// The loopback streaming server over real sockets: the routes and their exact responses, requests that
// are closed without a word, paths kept inside the served folder, replies kept whole whatever the client
// does with its side, the limits on connections, size and time, and the state it serves.
#include "activities/DeskBroadcast.h"
#include "activities/model/DeskBroadcastRequest.h"
#include "platform/SocketOwner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The line that static files carry on top of the common headers. It ends in CRLF because header()
// places `extra` directly before the closing blank line. Redirects, JSON state and the 404 are
// compared without it.
const QByteArray policy =
    "Content-Security-Policy: default-src 'self'; style-src 'self' 'unsafe-inline'; img-src "
    "'self' data: blob:; frame-ancestors 'self'\r\n";

// Binding to port 0 makes the kernel choose an unused port. The probe closes on return, so the
// number was free at that moment but is not held; the server under test has to bind it itself.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Each entry in /proc/self/fd is one open descriptor of this process. The listing holds a
// descriptor of its own while it runs, so a result only means something next to another call's
// result. Server and clients share the process, so both ends of a connection count.
int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// A client on its own socket: what it sent, what came back, and whether the server closed it.
struct Client {
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;

    // The lambdas keep `this`, so a Client must stay at the address where it was built;
    // connectionLimitAndLifetime holds its clients through unique_ptr for that reason. The
    // connection is only begun here, and connected() waits for it.
    explicit Client(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // True once the TCP handshake is done. The kernel completes that from the listen queue, so it
    // does not show that the server has accepted the connection; tests that depend on this also
    // wait on connectionCount().
    bool connected()
    {
        return socket.state() == QAbstractSocket::ConnectedState || socket.waitForConnected(5000);
    }
    // Waits in the event loop instead of blocking, because the server object lives on this same
    // thread. A socket that never connected is also unconnected and gives true, so callers check
    // connected() first.
    bool waitClosed(int ms = 8000)
    {
        QTest::qWaitFor([this] { return closed || socket.state() == QAbstractSocket::UnconnectedState; }, ms);
        // Picks up bytes still buffered in the socket that no readyRead has handed over.
        received += socket.readAll();
        return closed || socket.state() == QAbstractSocket::UnconnectedState;
    }
};

// A client on a plain socket with a small receive buffer, so that a large reply waits on its reading.
struct SlowReader {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool connected = false;

    explicit SlowReader(quint16 port)
    {
        // Has to be set before connect, because the window scaling is agreed in the handshake.
        // With so little room on this side, the server's send buffer fills as soon as the test
        // stops reading.
        const int size = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A blocking connect works here although the server shares the thread: the kernel answers
        // the handshake for a listening socket without the event loop.
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~SlowReader() { ::close(fd); }
    bool send(const QByteArray& bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the test program. A partial send counts as failure, which suits the short
        // requests sent here.
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Takes what arrives while the event loop runs, until the server closes (true) or `ms` pass, or,
    // with `any`, until something arrived.
    bool read(QByteArray& into, int ms, bool any = false)
    {
        QDeadlineTimer deadline(ms);
        char buffer[65536];
        // With `any`, bytes already in `into` end the loop at once, so such a call starts with an
        // empty buffer. The deadline is checked between rounds, not while the inner loop drains
        // the socket.
        while (!deadline.hasExpired() && !(any && !into.isEmpty())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            for (;;) {
                // Must not block: the server can only send more when control goes back to
                // processEvents.
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0) {
                    into.append(buffer, got);
                    continue;
                }
                // Nothing more to take for now, so the event loop gets another turn.
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                // Reached on 0, the orderly end, and on errors such as a reset; both count as
                // closed by the server.
                return true;
            }
        }
        // Time ran out or, with `any`, something arrived; the connection has not been seen to
        // close. That is why replyOutlivesTheRequestLimit expects false from its first read.
        return false;
    }
};

// Builds the expected header byte for byte, so field order and spelling are part of what the tests
// fix. `extra` is either empty or whole lines that each end in CRLF. For example, header("404 Not
// Found", "text/plain", 0) has Content-Length: 0 and ends in the blank line with no body after it.
QByteArray header(const QByteArray& status, const QByteArray& type, qsizetype length,
                  const QByteArray& extra = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n" + extra +
           "\r\n";
}

} // namespace

// QtTest runs the slots in the order declared here, and they share the one server started in
// initTestCase. A test that changes the server's state leaves it changed for those after it, and
// startStopAndPortTaken, which stops and restarts it, comes last.
class TestBroadcast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void requests_data();
    void requests();
    void staticFiles_data();
    void staticFiles();
    void anotherAccountIsRefused();
    void ownerTable_data();
    void ownerTable();
    void connectionLimitAndLifetime();
    void slowClientIsClosedByTheLimit();
    void exactlyFullHeaderIsAnswered();
    void largeFileAndResetLeaveNothingOpen();
    void halfCloseAfterTheRequest_data();
    void halfCloseAfterTheRequest();
    void replyOutlivesTheRequestLimit();
    void stateFollowsTheSamples();
    void startStopAndPortTaken();

private:
    // Sends the bytes and returns what came back until the server closed. A failure on the way
    // returns a short text such as "left open", which matches neither an empty reply nor an HTTP
    // one, so the caller's compare fails and shows the cause.
    QByteArray exchange(const QByteArray& request, bool halfClose = false);
    QByteArray get(const QByteArray& target)
    {
        return exchange("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    }

    QTemporaryDir dir;
    QString web;
    quint16 port = 0;
    QByteArray host;
    DeskBroadcast* server = nullptr;
    // The content of big.bin, kept in memory for comparing whole replies.
    QByteArray big;
};

void TestBroadcast::initTestCase()
{
    QVERIFY(dir.isValid());
    web = dir.filePath(QStringLiteral("Web"));
    // A folder, not a file, despite the name: the "folder named like a file" row asks for it and
    // expects the 404.
    QVERIFY(QDir().mkpath(web + QStringLiteral("/x.js")));
    QVERIFY(QDir().mkpath(web + QStringLiteral("/sub")));
    // A QVERIFY that fails in here marks the test as failed but only leaves the lambda. The file
    // is flushed and closed when `file` goes out of scope.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(web + QStringLiteral("/pet.html"), "<html>cat</html>");
    write(web + QStringLiteral("/cat.js"), "let cat = 1;");
    write(web + QStringLiteral("/sub/look.css"), "body{}");
    write(web + QStringLiteral("/look.json"), "{\"a\":1}");
    write(web + QStringLiteral("/meow.mp3"), "ID3");
    write(web + QStringLiteral("/UPPER.JS"), "upper");
    write(web + QStringLiteral("/unreadable.json"), "{}");
    // No permission bits at all, so opening it fails for every account but root.
    QFile::setPermissions(web + QStringLiteral("/unreadable.json"), QFileDevice::Permissions());
    // Lies beside the served folder, not in it. It really exists, so a 404 for a path leading here
    // shows that the path was refused, not that the file was missing.
    write(dir.filePath(QStringLiteral("secret.json")), "{\"secret\":true}");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.json")), web + QStringLiteral("/out.json")));
    big.resize(5 * 1024 * 1024);
    // Neighbouring bytes differ: i = 0, 1, 2 give 0, 221, 187 as unsigned values. Only the low
    // eleven bits of the product count, so the pattern repeats every 2048 bytes. The index is 64
    // bits wide, so the product does not overflow.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    write(web + QStringLiteral("/big.bin"), big);

    port = freePort();
    host = "127.0.0.1:" + QByteArray::number(port);
    // 1000 is the time in milliseconds that a client has to deliver its request. Waits elsewhere
    // are set against it, such as the 2000 ms pause in replyOutlivesTheRequestLimit.
    server = new DeskBroadcast(DeskBroadcast::Options{port, 1000, web}, this);
    std::optional<DeskBroadcast::Result> result;
    server->start([&](const DeskBroadcast::Result& r) { result = r; });
    QVERIFY(!result); // reported on the event loop, never inside the call
    QTRY_VERIFY(result.has_value());
    QCOMPARE(result->url, std::optional<QUrl>(QUrl("http://" + host + "/obs")));
}

void TestBroadcast::cleanupTestCase()
{
    // Done here so that the server is gone before the test object, and with it the temporary
    // folder it serves from, is destroyed.
    delete server;
}

QByteArray TestBroadcast::exchange(const QByteArray& request, bool halfClose)
{
    Client client(port);
    if (!client.connected())
        return "not connected";
    client.socket.write(request);
    // QTcpSocket has no way to end only its sending side, so the descriptor is shut down directly.
    // flush() must come first, because write() only queues the bytes and they could not leave
    // after SHUT_WR. Reading still works afterwards.
    if (halfClose &&
        (!client.socket.flush() || ::shutdown(int(client.socket.socketDescriptor()), SHUT_WR) != 0))
        return "not half-closed";
    if (!client.waitClosed())
        return "left open";
    return client.received;
}

void TestBroadcast::requests_data()
{
    QTest::addColumn<QByteArray>("request"); // "%HOST" stands for 127.0.0.1:<port>
    QTest::addColumn<QByteArray>("status");  // empty: closed without a response

    // Begins with the CRLF that ends the request line and finishes with the blank line, so the
    // rows using it spell out only the request line.
    const QByteArray h = "\r\nHost: %HOST\r\n\r\n";
    QTest::newRow("obs with a query") << "GET /obs?x=1 HTTP/1.1" + h << QByteArray("302 Found");
    QTest::newRow("state") << "GET /state HTTP/1.1" + h << QByteArray("200 OK");
    QTest::newRow("appearance") << "GET /appearance HTTP/1.0" + h << QByteArray("200 OK");
    QTest::newRow("runs of spaces") << "GET    /state   HTTP/1.1" + h << QByteArray("200 OK");
    // Header names are matched without regard to case; the rows below show that the value has to
    // be exact.
    QTest::newRow("upper-case host name")
        << QByteArray("GET /state HTTP/1.1\r\nHOST: %HOST\r\n\r\n") << QByteArray("200 OK");
    QTest::newRow("POST") << "POST /state HTTP/1.1" + h << QByteArray();
    QTest::newRow("lower-case get") << "get /state HTTP/1.1" + h << QByteArray();
    QTest::newRow("HEAD") << "HEAD /state HTTP/1.1" + h << QByteArray();
    QTest::newRow("no version") << "GET /state" + h << QByteArray();
    // The whole URL is taken as a path, which names no file. The request itself is well formed, so
    // it gets a 404 and not a silent close.
    QTest::newRow("absolute-form target")
        << "GET http://%HOST/state HTTP/1.1" + h << QByteArray("404 Not Found");
    QTest::newRow("invalid UTF-8") << "GET /\xff\xfe.json HTTP/1.1" + h << QByteArray("404 Not Found");
    // Only the numeric address with the right port passes as Host, even though localhost leads to
    // the same server.
    QTest::newRow("localhost") << QByteArray("GET /state HTTP/1.1\r\nHost: localhost:%PORT\r\n\r\n")
                               << QByteArray();
    QTest::newRow("no host") << QByteArray("GET /state HTTP/1.1\r\nAccept: */*\r\n\r\n") << QByteArray();
    QTest::newRow("extra space") << QByteArray("GET /state HTTP/1.1\r\nHost:  %HOST\r\n\r\n") << QByteArray();
    QTest::newRow("wrong port") << QByteArray("GET /state HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n")
                                << QByteArray();
    // Lines behind the blank line are no longer header, so this counts as a request without a
    // Host.
    QTest::newRow("host after the blank line")
        << QByteArray("GET /state HTTP/1.1\r\n\r\nHost: %HOST\r\n\r\n") << QByteArray();
    // The header never ends and the client sends nothing more, so this row lasts until the
    // server's time for the request is up.
    QTest::newRow("no blank line") << QByteArray("GET /state HTTP/1.1\r\nHost: %HOST\r\n") << QByteArray();
    QTest::newRow("oversized") << "GET /state HTTP/1.1\r\nHost: %HOST\r\nX: " + QByteArray(8193, 'a')
                               << QByteArray();
}

void TestBroadcast::requests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    request.replace("%HOST", host).replace("%PORT", QByteArray::number(port));
    const QByteArray reply = exchange(request);
    // Compared with an empty array, so one of exchange()'s failure texts does not pass as a silent
    // close.
    if (status.isEmpty()) {
        QCOMPARE(reply, QByteArray());
        return;
    }
    QVERIFY2(reply.startsWith("HTTP/1.1 " + status + "\r\n"), reply.left(200).constData());
    if (status == "302 Found")
        QCOMPARE(reply, header(status, "text/plain", 0, "Location: /pet.html?capture=1&obs=1\r\n"));
    // The JSON text is not fixed here, so the expected header is built from the bytes that
    // actually followed it. This checks that Content-Length agrees with the body. The 404 rows
    // stop at the status line, since staticFiles compares that reply whole.
    if (status == "200 OK") {
        const qsizetype end = reply.indexOf("\r\n\r\n") + 4;
        const QByteArray body = reply.mid(end);
        QCOMPARE(reply.left(end), header(status, "application/json", body.size()));
        QVERIFY(QJsonDocument::fromJson(body).isObject());
    }
}

void TestBroadcast::staticFiles_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("type"); // empty: the 404
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("page") << QByteArray("/pet.html?capture=1") << QByteArray("text/html; charset=utf-8")
                          << QByteArray("<html>cat</html>");
    QTest::newRow("script") << QByteArray("/cat.js") << QByteArray("text/javascript; charset=utf-8")
                            << QByteArray("let cat = 1;");
    // The doubled slash counts as one.
    QTest::newRow("style in a folder")
        << QByteArray("/sub//look.css") << QByteArray("text/css") << QByteArray("body{}");
    QTest::newRow("json") << QByteArray("/look.json") << QByteArray("application/json")
                          << QByteArray("{\"a\":1}");
    // %65 is "e", so the name decodes to meow.mp3.
    QTest::newRow("mp3, escaped") << QByteArray("/m%65ow.mp3") << QByteArray("audio/mpeg")
                                  << QByteArray("ID3");
    QTest::newRow("root") << QByteArray("/") << QByteArray() << QByteArray();
    // %2e is a dot, so this decodes to /../secret.json, the file written beside the served folder.
    QTest::newRow("encoded dot-dot") << QByteArray("/%2e%2e/secret.json") << QByteArray() << QByteArray();
    // Decoding happens once: %25 becomes "%", which leaves the literal name "%2e%2e". A second
    // pass would turn it into dot-dot.
    QTest::newRow("double-encoded dot-dot")
        << QByteArray("/%252e%252e/secret.json") << QByteArray() << QByteArray();
    // Dot segments are refused as such. This row and the next would both end at the existing
    // pet.html inside the folder and still get the 404.
    QTest::newRow("single dot") << QByteArray("/./pet.html") << QByteArray() << QByteArray();
    QTest::newRow("dot-dot back in") << QByteArray("/sub/../pet.html") << QByteArray() << QByteArray();
    QTest::newRow("backslash") << QByteArray("/sub%5c..%5csecret.json") << QByteArray() << QByteArray();
    // The name must not be cut at the NUL, where it would become the existing pet.html.
    QTest::newRow("NUL") << QByteArray("/pet.html%00.json") << QByteArray() << QByteArray();
    QTest::newRow("control character") << QByteArray("/pet%0a.html") << QByteArray() << QByteArray();
    // The file exists under exactly this name, so the 404 comes from the extension, which is
    // matched by case.
    QTest::newRow("upper-case extension") << QByteArray("/UPPER.JS") << QByteArray() << QByteArray();
    QTest::newRow("folder named like a file") << QByteArray("/x.js") << QByteArray() << QByteArray();
    // The link lies inside the folder but its target does not, so a check on the path's text alone
    // would let it through.
    QTest::newRow("link out") << QByteArray("/out.json") << QByteArray() << QByteArray();
    QTest::newRow("missing") << QByteArray("/none.json") << QByteArray() << QByteArray();
    QTest::newRow("bad escape") << QByteArray("/pet%zz.html") << QByteArray() << QByteArray();
    QTest::newRow("cut escape") << QByteArray("/pet.html%2") << QByteArray() << QByteArray();
    QTest::newRow("no extension") << QByteArray("/sub") << QByteArray() << QByteArray();
    QTest::newRow("unreadable") << QByteArray("/unreadable.json") << QByteArray() << QByteArray();
}

void TestBroadcast::staticFiles()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    // Permission bits do not stop root, so the file would be served and the expected 404 could not
    // appear.
    if (QTest::currentDataTag() == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads every file");
    const QByteArray reply = get(target);
    if (type.isEmpty())
        QCOMPARE(reply, header("404 Not Found", "text/plain", 0));
    else
        QCOMPARE(reply, header("200 OK", type, body.size(), policy) + body);
}

void TestBroadcast::anotherAccountIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to connect as another account");
    QProcess curl;
    // Switching to uid 65534 needs root. With -i any response header would be printed before the
    // "|", and curl reports code 000 when it got no response, so "|000" alone means the connection
    // ended without a byte.
    curl.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                           QStringLiteral("--clear-groups"), QStringLiteral("curl"),
                                           QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("-w"),
                                           QStringLiteral("|%{http_code}"), "http://" + host + "/state"});
    // Polls in the event loop. Blocking on the process would also stop the server that curl is
    // waiting for.
    QTRY_VERIFY_WITH_TIMEOUT(curl.state() == QProcess::NotRunning, 10000);
    QCOMPARE(curl.readAllStandardOutput(), QByteArray("|000")); // closed before any byte
    // The same request from our own account is answered.
    QVERIFY(get("/state").startsWith("HTTP/1.1 200 OK\r\n"));
}

void TestBroadcast::ownerTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("v6");
    QTest::addColumn<int>("owner"); // -1: none

    const QByteArray head =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    // 127.0.0.1:40000 -> 127.0.0.1:27422 as the kernel prints it (words in memory order, ports in hex).
    QTest::newRow("v4, ours") << head + "   0: 0100007F:9C40 0100007F:6B1E 01 00000000:00000000 00:00000000 "
                                        "00000000  1000        0 1 1\n"
                              << false << 1000;
    // 9C41 is 40001. One differing port is enough for no match, although the address and the other
    // port agree.
    QTest::newRow("v4, other pair") << head + "   0: 0100007F:9C41 0100007F:6B1E 01 00000000:00000000 "
                                              "00:00000000 00000000  1000        0 1 1\n"
                                    << false << -1;
    QTest::newRow("v6 mapped")
        << head + "   0: 0000000000000000FFFF00000100007F:9C40 0000000000000000FFFF00000100007F:6B1E 01 "
                  "00000000:00000000 00:00000000 00000000    33        0 1 1\n"
        << true << 33;
    // ::1 with the same two ports. It is loopback as well, but not the mapped IPv4 address, so it
    // is no match.
    QTest::newRow("v6 other")
        << head + "   0: 00000000000000000000000001000000:9C40 00000000000000000000000001000000:6B1E 01 "
                  "00000000:00000000 00:00000000 00000000    33        0 1 1\n"
        << true << -1;
    QTest::newRow("garbage") << head + "   0: zz:yy\n\n" << false << -1;
}

void TestBroadcast::ownerTable()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, v6);
    QFETCH(int, owner);
    const std::optional<uint> found = tcpSocketOwnerIn(table, v6, 0x7F000001, 40000, 0x7F000001, 27422);
    // Presence is compared apart from the value because 0 is a real owner, root, and must not be
    // read as "none".
    QCOMPARE(found.has_value(), owner >= 0);
    if (found)
        QCOMPARE(int(*found), owner);
}

void TestBroadcast::connectionLimitAndLifetime()
{
    const int before = openDescriptors();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < DeskBroadcast::maxConnections; ++i) {
        clients.push_back(std::make_unique<Client>(port));
        QVERIFY(clients.back()->connected());
    }
    // The connections may still sit in the kernel's queue. The server has to count all of them
    // before the extra one arrives, or that one would not be over the limit.
    QTRY_COMPARE(server->connectionCount(), DeskBroadcast::maxConnections);
    Client extra(port);
    QVERIFY(extra.connected());
    QVERIFY(extra.waitClosed(3000));
    QCOMPARE(extra.received, QByteArray());
    // These sent nothing at all, so the time limit closes them, again without a byte.
    for (auto& client : clients) {
        QVERIFY(client->waitClosed());
        QCOMPARE(client->received, QByteArray());
    }
    QTRY_COMPARE(server->connectionCount(), 0);
    // The client ends are descriptors of this process too and have to go before the count can
    // return to `before`.
    clients.clear();
    QTRY_COMPARE(openDescriptors(), before);
}

void TestBroadcast::slowClientIsClosedByTheLimit()
{
    Client client(port);
    QVERIFY(client.connected());
    const QByteArray request = "GET /state HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    qsizetype sent = 0;
    QTimer drip;
    // One byte every 100 ms. With a five-digit port the request is 46 bytes and would take over
    // four seconds, while the server allows one, so only about ten bytes get out.
    connect(&drip, &QTimer::timeout, [&] {
        if (sent < request.size() && client.socket.state() == QAbstractSocket::ConnectedState)
            client.socket.write(request.mid(sent++, 1));
    });
    drip.start(100);
    QVERIFY(client.waitClosed());
    // Shows that the close came before the request was complete, so arriving bytes do not extend
    // the time allowed.
    QVERIFY(sent < request.size());
    QCOMPARE(client.received, QByteArray());
}

void TestBroadcast::exactlyFullHeaderIsAnswered()
{
    QByteArray request = "GET /state HTTP/1.1\r\nHost: " + host + "\r\nX-Pad: ";
    const QByteArray end = "\r\n\r\n";
    // Pads the header so that its end falls exactly on maxRequest, which shows that the limit
    // itself is still accepted. The right side is worked out before the append, so request.size()
    // is the length without padding.
    request += QByteArray(DeskBroadcast::maxRequest - request.size() - end.size(), 'p') + end;
    QCOMPARE(request.size(), DeskBroadcast::maxRequest);
    QVERIFY(exchange(request).startsWith("HTTP/1.1 200 OK\r\n"));
    // A second request behind the first is never answered.
    const QByteArray two =
        "GET /obs HTTP/1.1\r\nHost: " + host + "\r\n\r\nGET /state HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    // The whole reply is compared, so even one byte of an answer to the second request would fail
    // here.
    QCOMPARE(exchange(two), header("302 Found", "text/plain", 0, "Location: /pet.html?capture=1&obs=1\r\n"));
}

void TestBroadcast::largeFileAndResetLeaveNothingOpen()
{
    const int before = openDescriptors();
    const QByteArray reply = get("/big.bin");
    QCOMPARE(reply, header("200 OK", "application/octet-stream", big.size(), policy) + big);

    // A client that resets while the file is still on its way.
    {
        Client client(port);
        QVERIFY(client.connected());
        client.socket.write("GET /big.bin HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        // Waits for the first bytes, so that the abort falls while the server has the file open
        // and is sending.
        QTRY_VERIFY(!client.received.isEmpty());
        client.socket.abort();
    }
    QTRY_COMPARE(server->connectionCount(), 0);
    QVERIFY(get("/state").startsWith("HTTP/1.1 200 OK\r\n"));
    // Both the socket and the opened file have to be released. This is polled because the server
    // may finish closing a little later.
    QTRY_COMPARE(openDescriptors(), before);
}

void TestBroadcast::halfCloseAfterTheRequest_data()
{
    QTest::addColumn<QByteArray>("target");
    // One target for each kind of reply: JSON, redirect, small file, large file and 404.
    for (const char* target : {"/state", "/obs", "/pet.html", "/big.bin", "/none.json"})
        QTest::newRow(target) << QByteArray(target);
}

void TestBroadcast::halfCloseAfterTheRequest()
{
    // The client ends its side right behind the request (`nc -N`): the reply still comes whole, each time.
    QFETCH(QByteArray, target);
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    const QByteArray whole = exchange(request);
    QVERIFY(whole.startsWith("HTTP/1.1 "));
    // Whether the end of the client's side is seen together with the request or after it depends
    // on timing, so one good run would prove little. Nothing changes the state between the runs,
    // so /state gives the same bytes each time.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(exchange(request, true), whole);
}

void TestBroadcast::replyOutlivesTheRequestLimit()
{
    // A reader that pauses past the time allowed for the request still gets the whole file.
    SlowReader reader(port);
    QVERIFY(reader.connected);
    QVERIFY(reader.send("GET /big.bin HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
    QByteArray reply;
    // Returns at the first bytes. False is wanted, as true would mean that the server had already
    // closed.
    QVERIFY(!reader.read(reply, 10000, true));
    QVERIFY(!reply.isEmpty());
    QTest::qWait(2000); // twice the request limit, half the stall limit
    QVERIFY(reader.read(reply, 60000));
    // The size is compared first because a length mismatch is easier to read than a difference
    // somewhere in five megabytes.
    QCOMPARE(reply.size(),
             header("200 OK", "application/octet-stream", big.size(), policy).size() + big.size());
    QCOMPARE(reply, header("200 OK", "application/octet-stream", big.size(), policy) + big);

    // One that stops taking anything is cut once the reply stalls.
    const quint16 otherPort = freePort();
    // The fourth option is the stall limit, set to 200 ms so that the cut comes quickly. This
    // second server leaves the shared one and its longer limit alone.
    DeskBroadcast other(DeskBroadcast::Options{otherPort, 1000, web, 200});
    std::optional<DeskBroadcast::Result> started;
    other.start([&](const DeskBroadcast::Result& r) { started = r; });
    QTRY_VERIFY(started.has_value() && started->url);
    SlowReader stuck(otherPort);
    QVERIFY(stuck.connected);
    QVERIFY(
        stuck.send("GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(otherPort) + "\r\n\r\n"));
    // Makes sure the connection was really taken; otherwise the wait for 0 below could pass before
    // anything had begun.
    QTRY_COMPARE(other.connectionCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(other.connectionCount(), 0, 10000);
    QByteArray part;
    // `stuck` reads for the first time here, after the cut. It gets what the kernel had already
    // buffered and then the end, which is less than the full reply.
    QVERIFY(stuck.read(part, 10000));
    QVERIFY(part.size() < reply.size());
}

void TestBroadcast::stateFollowsTheSamples()
{
    const auto state = [this] {
        const QByteArray reply = get("/state");
        return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
    };
    // The second argument comes back as "secure" and the third as "quiet".
    server->sample(Point{0.5, -0.25}, false, true);
    server->setAgent(
        QVariantMap{{"id", "k"}, {"source", "codex"}, {"status", "done"}, {"ms", 5000}, {"task", true}});
    QJsonObject s = state();
    QCOMPARE(s.value("pointer").toObject(), (QJsonObject{{"x", 0.5}, {"y", -0.25}}));
    QCOMPARE(s.value("quiet").toBool(), true);
    QCOMPARE(s.value("secure").toBool(), false);
    QCOMPARE(s.value("agent").toObject().value("status").toString(), QStringLiteral("done"));

    // Secure input on (also what a suspended desktop samples): no pointer.
    server->sample(Point{0, 0}, true, false);
    server->setAgent(std::nullopt);
    s = state();
    QVERIFY(s.value("pointer").isNull());
    QCOMPARE(s.value("secure").toBool(), true);
    QCOMPARE(s.value("quiet").toBool(), false);
    QVERIFY(s.value("agent").isNull());

    // The id is compared relative to its present value, so the test does not depend on where
    // counting starts. An equal look set again leaves it unchanged, and /state and /appearance
    // report the same number.
    const int id = server->appearanceID();
    server->setAppearance({{"skin", "tabby"}});
    QCOMPARE(server->appearanceID(), id + 1);
    server->setAppearance({{"skin", "tabby"}});
    QCOMPARE(server->appearanceID(), id + 1);
    QCOMPARE(state().value("appearanceID").toInt(), id + 1);
    const QByteArray reply = get("/appearance");
    QCOMPARE(QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object(),
             (QJsonObject{{"id", id + 1}, {"look", QJsonObject{{"skin", "tabby"}}}}));
}

void TestBroadcast::startStopAndPortTaken()
{
    // Running: answered again with the same address.
    std::optional<DeskBroadcast::Result> again;
    // The callbacks here write to locals by reference, so each result is awaited before its
    // variable goes out of scope.
    server->start([&](const DeskBroadcast::Result& r) { again = r; });
    QTRY_VERIFY(again.has_value());
    QCOMPARE(again->url, server->url());

    // Only mode flips only while running, and stop clears it.
    server->toggleOnly();
    QVERIFY(server->only());
    server->stop();
    QVERIFY(!server->url());
    QVERIFY(!server->only());
    server->toggleOnly();
    QVERIFY(!server->only());

    // A start while one is pending is never answered, and stop drops the pending one.
    int calls = 0;
    server->start([&](const DeskBroadcast::Result&) { ++calls; });
    server->start([&](const DeskBroadcast::Result&) { calls += 10; });
    server->stop();
    // Gives an answer already queued on the event loop time to arrive, so that the 0 below is not
    // merely too early.
    QTest::qWait(50);
    QCOMPARE(calls, 0);

    // Restart at once, then a second server on the same port fails with a reason.
    std::optional<DeskBroadcast::Result> restarted;
    server->start([&](const DeskBroadcast::Result& r) { restarted = r; });
    QTRY_VERIFY(restarted.has_value());
    QVERIFY(restarted->url.has_value());
    DeskBroadcast other(DeskBroadcast::Options{port, 1000, web});
    std::optional<DeskBroadcast::Result> failed;
    other.start([&](const DeskBroadcast::Result& r) { failed = r; });
    QTRY_VERIFY(failed.has_value());
    QVERIFY(!failed->url);
    QVERIFY(!failed->error.isEmpty());
    QVERIFY(!other.url());
    // The failed start of the second server must not disturb the one that holds the port.
    QVERIFY(get("/state").startsWith("HTTP/1.1 200 OK\r\n"));
}

// Sockets, timers and processes need only a core application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestBroadcast)
#include "tst_broadcast.moc"
