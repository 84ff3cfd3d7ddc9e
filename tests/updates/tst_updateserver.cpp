// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against a real HTTPS server on the loopback interface, with a certificate made for
// the test and trusted only by the test's session.
#include "platform/Alerts.h"
#include "platform/Preferences.h"
#include "updates/DeskDistribution.h"
#include "updates/QtUpdateSession.h"

#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

// Each data row runs one complete check and judges it by what the user is shown, what is stored
// and what reached the server. initTestCase makes the key and certificate once. Every run of
// answer then builds its own server, session, preferences and checker, so rows share nothing but
// those two. Client and server live on the same thread, so the server can reply only while answer
// waits in the event loop.
class TestUpdateServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answer_data();
    void answer();

private:
    QTemporaryDir dir;
    QSslCertificate certificate;
    QSslKey key;
};

namespace {

class FakeAlerts final : public Alerts {
public:
    int run(const AlertRequest& alert) override
    {
        shown.append(alert);
        // Every alert gets this same reply at once, and answer() expects it to open no page in any
        // row.
        return 1;
    }
    QList<AlertRequest> shown;
};

// How the server answers every request.
struct Behaviour {
    QByteArray head; // status line and headers, without the blank line; empty: never answers
    QByteArray body;
    int dribbleMs = 0; // > 0: the body goes out one byte at a time, this far apart
};

// An HTTPS server that records request targets and answers each with one behaviour.
class Server : public QObject {
public:
    Server(const QSslCertificate& certificate, const QSslKey& key, const Behaviour& behaviour)
        : behaviour(behaviour)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        server.setSslConfiguration(tls);
        // QSslServer announces a connection once its TLS handshake is done and queues QSslSocket
        // objects, which is why the cast in the loop holds.
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (server.hasPendingConnections())
                serve(static_cast<QSslSocket*>(server.nextPendingConnection()));
        });
        // With no port given the system picks a free one, so base() is valid only after this call.
        QVERIFY(server.listen(QHostAddress::LocalHost));
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()); }

    QStringList targets;

private:
    void serve(QSslSocket* socket)
    {
        socket->setParent(this);
        // The buffer belongs to one connection and lives as long as the lambda, because a request
        // may arrive in several pieces.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // The target is the second word of the request line: "GET /api/updates?x HTTP/1.1"
            // gives "/api/updates?x".
            targets.append(QString::fromLatin1(request->split(' ').value(1)));
            // Emptied so that another request on the same connection would be recorded separately.
            request->clear();
            // The request is already recorded, and the connection stays open in silence, so only
            // the client's timeout can end it.
            if (behaviour.head.isEmpty())
                return;
            // The leading line break ends the last header of head. The full body size is promised
            // even when the body is dribbled.
            socket->write(behaviour.head +
                          "\r\nContent-Length: " + QByteArray::number(behaviour.body.size()) + "\r\n\r\n");
            if (behaviour.dribbleMs == 0) {
                socket->write(behaviour.body);
                return;
            }
            // Only the size of the body matters here, since each tick sends an "x" instead. The
            // timer is the socket's child and ends with it.
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(behaviour.dribbleMs);
        });
    }

    QSslServer server;
    Behaviour behaviour;
};

QByteArray releaseBody(const QString& version)
{
    return QJsonDocument(
               QJsonObject{{"release", DeskRelease{version, "https://get.mewlin.example/orvo/downloads/m.zip",
                                                   "<b>更快</b>"}
                                           .toJson()}})
        .toJson();
}

} // namespace

void TestUpdateServer::initTestCase()
{
    QVERIFY(dir.isValid());
    const QString certPath = dir.filePath("cert.pem");
    const QString keyPath = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", keyPath, "-out", certPath, "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // Also false when openssl could not be started.
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certPath);
    QCOMPARE(certificates.size(), 1);
    certificate = certificates.first();
    QFile keyFile(keyPath);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    key = QSslKey(&keyFile, QSsl::Ec);
    QVERIFY(!key.isNull());
}

void TestUpdateServer::answer_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("dribbleMs");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("alert");

    const QByteArray json = "HTTP/1.1 200 OK\r\nContent-Type: application/json";
    QTest::newRow("release") << json << releaseBody("9.1.0") << 0 << "9.1.0"
                             << "Mewlin 9.1.0 已发布";
    QTest::newRow("no release") << json << QByteArray(R"({"release": null})") << 0 << ""
                                << "当前已是最新版本";
    // The body holds a valid release, so a checker that ignored the status would offer 9.1.0 and
    // fail the row.
    QTest::newRow("redirect") << QByteArray("HTTP/1.1 302 Found\r\nLocation: /elsewhere")
                              << releaseBody("9.1.0") << 0 << ""
                              << "暂时无法检查更新";
    QTest::newRow("error body") << QByteArray("HTTP/1.1 503 Service Unavailable")
                                << QByteArray(R"({"error": "维护中"})") << 0 << ""
                                << "暂时无法检查更新";
    QTest::newRow("authentication asked")
        << QByteArray("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"") << QByteArray() << 0
        << ""
        << "暂时无法检查更新";
    QTest::newRow("not JSON") << json << QByteArray("<html>") << 0 << ""
                              << "暂时无法检查更新";
    QByteArray large = releaseBody("9.1.0");
    // Trailing spaces are valid JSON, so the release still parses and size alone must cause the
    // refusal.
    large.append(QByteArray(70 * 1024, ' '));
    QTest::newRow("body over the limit") << json << large << 0 << ""
                                         << "暂时无法检查更新";
    QTest::newRow("no answer") << QByteArray() << QByteArray() << 0 << ""
                               << "暂时无法检查更新";
    // 61440 bytes at 20 ms each would take about 20 minutes. A byte arrives well within the 1500
    // ms silence limit, so the 3000 ms limit on the whole transfer has to end it.
    QTest::newRow("answer that never ends") << json << QByteArray(60 * 1024, ' ') << 20 << ""
                                            << "暂时无法检查更新";
}

void TestUpdateServer::answer()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, dribbleMs);
    QFETCH(QString, available);
    QFETCH(QString, alert);

    // Declared before the session and checker, so it outlives both.
    Server server(certificate, key, {head, body, dribbleMs});
    QtUpdateSession session;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the system's authorities in this copy of the configuration, leaving the self-signed
    // certificate as the only one accepted.
    tls.setCaCertificates({certificate});
    session.setTlsConfiguration(tls);
    // A short silence and a short whole transfer, so the stalled rows end soon.
    session.setTimeouts(1500, 3000);

    Preferences defaults{QString()};
    FakeAlerts alerts;
    DeskDistribution checker(&defaults, &session);
    checker.setAlerts(&alerts);
    checker.setSettings({server.base() + "api/", QStringLiteral("https://get.mewlin.example/")});
    checker.openUrl = [](const QUrl&) { QFAIL("nothing is opened"); };

    QSignalSpy finished(&checker, &DeskDistribution::checkFinished);
    checker.checkUpdates(true);
    // Well above the 3000 ms transfer limit, so stalled rows finish by their own timeout.
    QVERIFY(finished.wait(15000));

    // An empty column stands for no version on offer.
    QCOMPARE(checker.availableVersion().value_or(QString()), available);
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.first().messageText, alert);
    // The server's own texts reach no alert but the release notes.
    QVERIFY(!alerts.shown.first().informativeText.contains(QStringLiteral("维护中")));
    // Only a check without a usable answer counts as a failure: "redirect" expects 1, while
    // "release" and "no release" expect 0.
    QCOMPARE(defaults.integer(DeskUpdateKeys::failures),
             available.isEmpty() && alert != "当前已是最新版本" ? 1 : 0);
    // One request, the query itself; a redirect's location is never asked for, nor a challenge answered.
    const QString arch = deskUpdateArchitecture(QSysInfo::currentCpuArchitecture());
    // Comparing the whole list also fixes the number of requests and the order of the query's
    // parameters. The platform is written out as linux, so the test passes only where the checker
    // reports that.
    QCOMPARE(server.targets, QStringList{"/api/updates?platform=linux&arch=" + arch +
                                         "&version=" + DeskDistribution::version()});
}

// Provides an event loop without needing a display, which suffices because FakeAlerts replaces the
// dialogs.
QTEST_GUILESS_MAIN(TestUpdateServer)
#include "tst_updateserver.moc"
