// SPDX-License-Identifier: GPL-3.0-or-later
// The capture window on the real desktop (Xvfb, openbox): what X holds of it, its pure green, a drag that
// it remembers, a failing page, and the loopback browser source followed by a real web page.
#include "activities/CaptureStreaming.h"
#include "activities/DeskCapture.h"
#include "app/commands/CenterBindings.h"
#include "center/DeskControlWindow.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/qt/CaptureWindow.h"
#include "support/Fakes.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

class TestGuiCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAsXHoldsIt();
    void browserSourceFollowsThePointer();
    void cleanupTestCase();

private:
    GuiDesktop* desktop = nullptr;
    FakeAlerts alerts;
};

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The result of `script` in `view`'s page, as text.
QString evaluate(QWebEngineView* view, const QString& script)
{
    QString out;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& result) {
        out = result.toString();
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return out;
}

// What X holds of the window: its geometry on the root, depth and properties.
struct XWindow {
    QString id;
    QRect geometry;
    int depth = 0;
    QString properties;

    static XWindow read(const QString& id)
    {
        XWindow w{id, {}, 0, {}};
        const QString info = run(QStringLiteral("xwininfo"), {"-id", id});
        auto field = [&](const char* name) {
            const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        w.geometry = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                           field("Height"));
        w.depth = field("Depth");
        w.properties = run(QStringLiteral("xprop"),
                           {"-id", id, "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_DESKTOP", "WM_HINTS"});
        return w;
    }
};

} // namespace

void TestGuiCapture::initTestCase()
{
    desktop = new GuiDesktop;
    QVERIFY(desktop->start());
    desktop->controller.streaming().setAlerts(&alerts);
}

void TestGuiCapture::cleanupTestCase()
{
    delete desktop;
}

void TestGuiCapture::windowAsXHoldsIt()
{
    CaptureStreaming& streaming = desktop->controller.streaming();
    streaming.showCapture(DeskCaptureMode::transparent);
    QTRY_VERIFY_WITH_TIMEOUT(streaming.captureWindow().isReady(), 20000);
    CaptureWindow* window = streaming.captureWindow().window();
    QVERIFY(window);
    const QString id = QString::number(window->winId());
    QTRY_VERIFY_WITH_TIMEOUT(XWindow::read(id).geometry.width() == 320, 5000);
    XWindow x = XWindow::read(id);
    QCOMPARE(x.geometry.size(), QSize(320, 256));
    QCOMPARE(x.depth, 32);
    QVERIFY2(x.properties.contains(QStringLiteral("\"Mewlin · OBS 直播画面\"")), qPrintable(x.properties));
    // On every desktop (openbox keeps the desktop, not the sticky state), off the taskbar and the pager.
    for (const char* state :
         {"_NET_WM_DESKTOP(CARDINAL) = 4294967295", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        QVERIFY2(x.properties.contains(QLatin1String(state)), qPrintable(x.properties));
    QVERIFY2(x.properties.contains(QStringLiteral("Client accepts input or input focus: False")),
             qPrintable(x.properties));
    // Centred on the screen the first time.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(qAbs(x.geometry.center().x() - screen.center().x()) <= 2);

    // Green: the same window turns pure green on the screen, the page not reloaded.
    auto* view = window->findChild<QWebEngineView*>();
    QVERIFY(view);
    QCOMPARE(evaluate(view, QStringLiteral("String(window.orvoReceived.length > 0)")),
             QStringLiteral("true"));
    QCOMPARE(evaluate(view, QStringLiteral("window.orvoMarker = 'kept'")), QStringLiteral("kept"));
    streaming.showCapture(DeskCaptureMode::green);
    QCOMPARE(streaming.captureWindow().window(), window);
    auto greenAt = [&](const QPoint& p) {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage();
        return shot.pixelColor(0, 0) == QColor(0, 255, 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(greenAt(x.geometry.topLeft() + QPoint(4, 4)), 5000);
    QVERIFY(greenAt(x.geometry.topRight() + QPoint(-4, 4)));
    QCOMPARE(evaluate(view, QStringLiteral("window.orvoMarker")), QStringLiteral("kept"));
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(QProcess::execute(QStringLiteral("import"),
                               {"-window", "root", folder + QStringLiteral("/capture-green.png")}),
             0);

    // Dragged by its whole surface: the page takes no mouse; the place is kept for the next opening.
    const QPoint grab = x.geometry.center();
    QVERIFY(xdotool({"mousemove", QString::number(grab.x()), QString::number(grab.y())}));
    QVERIFY(xdotool({"mousedown", "1"}));
    QVERIFY(xdotool({"mousemove", QString::number(grab.x() - 150), QString::number(grab.y() - 100)}));
    QVERIFY(xdotool({"mousemove", QString::number(grab.x() - 200), QString::number(grab.y() - 120)}));
    QVERIFY(xdotool({"mouseup", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(XWindow::read(id).geometry.topLeft() != x.geometry.topLeft(), 5000);
    const QRect moved = XWindow::read(id).geometry;
    QVERIFY(qAbs(moved.left() - (x.geometry.left() - 200)) <= 4);
    QCOMPARE(evaluate(view, QStringLiteral("String(window.orvoReceived.some(function (c) { return c.name === "
                                           "'tap' || c.name === 'stroke'; }))")),
             QStringLiteral("false"));
    streaming.closeCapture();
    QVERIFY(desktop->prefs.flush());
    const Preferences stored(desktop->prefs.filePath());
    QCOMPARE(stored.array(QStringLiteral("OrvoCapture")).value_or(QVariantList()).size(), 4);

    streaming.showCapture(DeskCaptureMode::transparent);
    QTRY_VERIFY_WITH_TIMEOUT(streaming.captureWindow().isReady(), 20000);
    const QString reopened = QString::number(streaming.captureWindow().window()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(XWindow::read(reopened).geometry.width() == 320, 5000);
    QVERIFY(qAbs(XWindow::read(reopened).geometry.left() - moved.left()) <= 4);
    QVERIFY(qAbs(XWindow::read(reopened).geometry.top() - moved.top()) <= 4);

    // The page's error closes the window and tells the user.
    view = streaming.captureWindow().window()->findChild<QWebEngineView*>();
    evaluate(view, QStringLiteral("window.orvoPost({ type: 'error', message: 42 }), 'sent'"));
    QTRY_VERIFY_WITH_TIMEOUT(!streaming.isCapturing(), 5000);
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.first().messageText, QStringLiteral("OBS 直播画面无法打开"));
    QCOMPARE(alerts.shown.first().informativeText, QStringLiteral("栗糯模型加载失败。"));
}

void TestGuiCapture::browserSourceFollowsThePointer()
{
    // Started from the settings' "OBS 直播" section, as a desktop without a tray does.
    CaptureStreaming& streaming = desktop->controller.streaming();
    QQuickItem* settings = openControlWindow(*desktop, DeskCatProfile::primaryID, DeskCenterPage::settings,
                                             ControlWindowWait::shown);
    QVERIFY(settings);
    const auto press = [settings](const QString& name) {
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (item = namedItem(settings, name)) && item->isVisible() && item->isEnabled(); },
                10000))
            return false;
        return click(centre(item));
    };
    QVERIFY(press(QStringLiteral("section9")));
    QVERIFY(press(QStringLiteral("copyBroadcastURL")));
    QTRY_VERIFY_WITH_TIMEOUT(streaming.isBroadcasting(), 5000);
    const QString url = QGuiApplication::clipboard()->text();
    QVERIFY2(url.endsWith(QStringLiteral("/obs")), qPrintable(url));

    // A plain browser, as a streaming tool's browser source is.
    QWebEngineProfile profile;
    QWebEnginePage* page = new QWebEnginePage(&profile);
    QWebEngineView browser;
    browser.setPage(page);
    browser.resize(320, 256);
    browser.show();
    browser.load(QUrl(url));
    QTRY_VERIFY_WITH_TIMEOUT(browser.url().query() == QStringLiteral("capture=1&obs=1"), 10000);
    // Asked while the page may still be loading, when the document may have no root yet.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(&browser, QStringLiteral("(document.documentElement && "
                                          "document.documentElement.dataset.capture) || ''")),
        QStringLiteral("obs"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(&browser, QStringLiteral("String(window.orvoReceived.some(function (c) { "
                                          "return c.name === 'appearance'; }))")) == QStringLiteral("true"),
        10000);

    // The real pointer at the screen's left edge: the page is told x = -1.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(xdotool({"mousemove", "0", QString::number(screen.center().y())}));
    const QString lastX = QStringLiteral(
        "(function () { var p = window.orvoReceived.filter(function (c) { return c.name === 'pointer'; }); "
        "return p.length ? String(p[p.length - 1].value.x) : ''; })()");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(&browser, lastX), QStringLiteral("-1"), 10000);
    QVERIFY(xdotool({"mousemove", QString::number(screen.right()), QString::number(screen.center().y())}));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(&browser, lastX).toDouble() > 0.99, 10000);

    // Only in the stream, then stopped: the cat comes back to the desk.
    browser.hide();
    QVERIFY(press(QStringLiteral("broadcastOnlySwitch")));
    QTRY_VERIFY_WITH_TIMEOUT(streaming.broadcastOnly(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!desktop->controller.primaryCat().panel()->isVisible(), 5000);
    QVERIFY(press(QStringLiteral("stopBroadcast")));
    QTRY_VERIFY_WITH_TIMEOUT(!streaming.isBroadcasting(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(desktop->controller.primaryCat().panel()->isVisible(), 5000);
    desktop->controller.centerBindings().controlWindow().window()->close();
}

QTEST_MAIN(TestGuiCapture)
#include "tst_gui_capture.moc"
