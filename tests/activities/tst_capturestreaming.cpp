// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming commands of the status menu: copying the browser-source address, broadcast-only mode and
// stopping, with what they ask of the desktop.
#include "activities/CaptureStreaming.h"
#include "support/FakeRoles.h"
#include "support/Fakes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTcpServer>
#include <QtTest>

// The tests run CaptureStreaming on a loopback port picked by the system, while the cat's panel,
// its visibility and the records are fakes held by the fixture. make() joins these fakes to a list
// of strings, so what a command asks of the desktop can be compared as an exact sequence. Failures
// to start reach a fake alert list that each test hands over before its first command.
class TestCaptureStreaming : public QObject {
    Q_OBJECT
private slots:
    void copyStartsAndPutsTheAddressOnTheClipboard();
    void portTakenGivesTheAlert();

private:
    // The main cat's panel and visibility as fakes; what the streaming asks of them goes into `calls`, with
    // "ends" for what broadcast-only mode ends.
    std::unique_ptr<CaptureStreaming> make(QStringList& calls, DeskBroadcast::Options options)
    {
        panel.display = Rect{0, 0, 100, 100};
        // The lambda refers to the caller's list, so a test declares `calls` before the object it
        // gets from here: locals go in reverse order, and the list outlives the streaming.
        visibility.updated = [&calls] { calls << "visibility"; };
        CaptureStreaming::Desk d;
        d.main = {nullptr,
                  {},
                  [this]() -> CatPanelPlace& { return panel; },
                  [this]() -> CatVisibility& { return visibility; }};
        d.records = &records;
        auto streaming = std::make_unique<CaptureStreaming>(std::move(d), std::move(options));
        connect(streaming.get(), &CaptureStreaming::broadcastOnlyStarting, this,
                [&calls] { calls << "ends"; });
        return streaming;
    }

    FakePanelPlace panel;
    FakeVisibility visibility;
    FakeRecords records;
};

void TestCaptureStreaming::copyStartsAndPutsTheAddressOnTheClipboard()
{
    QTcpServer probe;
    // Port 0 makes the system choose a free port. The number is kept and the socket closed, so the
    // streaming can listen there and the expected address is known beforehand.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QStringList calls;
    FakeAlerts alerts;
    const auto made = make(calls, DeskBroadcast::Options{port, 1000, QDir::tempPath()});
    CaptureStreaming& streaming = *made;
    streaming.setAlerts(&alerts);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Not running: the mode stays off, but what it ends is ended.
    streaming.toggleBroadcastOnly();
    QVERIFY(!streaming.broadcastOnly());

    streaming.copyBroadcastURL();
    QTRY_VERIFY(streaming.isBroadcasting());
    const QString url = QStringLiteral("http://127.0.0.1:%1/obs").arg(port);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), url);
    QVERIFY(alerts.shown.isEmpty());

    calls.clear();
    streaming.toggleBroadcastOnly();
    QVERIFY(streaming.broadcastOnly());
    // Switching on emits the signal before the visibility is updated; switching off, checked next,
    // updates the visibility alone.
    QCOMPARE(calls, (QStringList{"ends", "visibility"}));
    calls.clear();
    streaming.toggleBroadcastOnly();
    QVERIFY(!streaming.broadcastOnly());
    QCOMPARE(calls, QStringList{"visibility"});

    streaming.toggleBroadcastOnly();
    calls.clear();
    streaming.stopBroadcast();
    QVERIFY(!streaming.isBroadcasting());
    QVERIFY(!streaming.broadcastOnly());
    QCOMPARE(calls, QStringList{"visibility"}); // the cat comes back
    calls.clear();
    // A repeated stop has nothing left to change, so it must not ask for another update.
    streaming.stopBroadcast();
    QVERIFY(calls.isEmpty());
}

void TestCaptureStreaming::portTakenGivesTheAlert()
{
    // Listens to the end of the test, which keeps the port occupied when the streaming tries it.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    QStringList calls;
    FakeAlerts alerts;
    const auto made = make(calls, DeskBroadcast::Options{taken.serverPort(), 1000, QDir::tempPath()});
    CaptureStreaming& streaming = *made;
    streaming.setAlerts(&alerts);
    streaming.copyBroadcastURL();
    QTRY_COMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown[0].messageText, QStringLiteral("无法打开 OBS 浏览器源"));
    QVERIFY(!alerts.shown[0].informativeText.isEmpty());
    QCOMPARE(alerts.shown[0].buttons, QStringList{"好"});
    // A failed start asks for one visibility update and emits no "ends".
    QCOMPARE(calls, QStringList{"visibility"});
    QVERIFY(!streaming.isBroadcasting());
}

QTEST_MAIN(TestCaptureStreaming)
#include "tst_capturestreaming.moc"
