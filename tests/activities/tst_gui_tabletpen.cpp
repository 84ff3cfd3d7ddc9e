// SPDX-License-Identifier: GPL-3.0-or-later
// The tablet pen on the real desktop under X with a window manager: Xvfb has no tablet, so the pen's
// events enter through the global input's seam while the mouse is real (xdotool).
#include "activities/TabletPen.h"
#include "activities/model/DeskTabletSample.h"
#include "app/hub/MewlinController.h"
#include "pet/DesktopServices.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/TabletEvents.h"
#include "platform/WebView.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11GlobalInput.h"
#include "support/GuiDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestGuiTabletPen : public QObject {
    Q_OBJECT
private slots:
    void penFollowedUntilARealClick();
};

namespace {

// The values of the "tablet" calls the page received, oldest first.
QJsonArray tabletCalls(WebView* web)
{
    QJsonArray values;
    bool done = false;
    web->evaluate(QStringLiteral("JSON.stringify(window.orvoReceived.filter(function (c) { return c.name === "
                                 "'tablet'; }).map(function (c) { return c.value === undefined ? null : "
                                 "c.value; }))"),
                  [&](const QVariant& result) {
                      values = QJsonDocument::fromJson(result.toString().toUtf8()).array();
                      done = true;
                  });
    QTest::qWaitFor([&] { return done; }, 10000);
    return values;
}

// The page's pressure cue: "pressing", "erasing", "hovering" or empty without a pen.
QString penCue(WebView* web)
{
    QString cue;
    bool done = false;
    web->evaluate(QStringLiteral("document.documentElement.dataset.pen || ''"), [&](const QVariant& result) {
        cue = result.toString();
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return cue;
}

} // namespace

void TestGuiTabletPen::penFollowedUntilARealClick()
{
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{5};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QtScreens screens;
    X11GlobalInput input;
    QVERIFY(input.connected());
    DesktopServices services{&clock, &random, &prefs, &screens,
                             [](QObject* parent) { return makePetWebView(parent); }};
    services.globalInput = &input;
    MewlinController controller(services);
    QSignalSpy ready(&controller, &MewlinController::rendererReady);
    controller.startDesktop();
    QVERIFY(ready.wait(30000));
    WebView* web = controller.primaryCat().page().view();

    QList<GlobalMouseDown> downs;
    const std::shared_ptr<void> downMonitor =
        input.addMouseDownMonitor([&](const GlobalMouseDown& down) { downs.append(down); });

    // The pen presses where the real pointer is.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150")}));
    TabletEvent pen;
    pen.subtype = TabletEvent::Subtype::tabletPoint;
    pen.device = 1000;
    pen.pressure = 0.75;
    input.deliverTabletEvent(pen);
    const Point position = screens.pointerLocation();
    QVERIFY(screens.mainScreen());
    const Rect display = screens.mainScreen()->frame; // Xvfb's one screen
    const QJsonObject expected = DeskTabletSample{position, 0.75, false}.payload(display);
    QTRY_VERIFY_WITH_TIMEOUT(!tabletCalls(web).isEmpty(), 5000);
    QCOMPARE(tabletCalls(web), QJsonArray{expected});
    QVERIFY(controller.tabletPen().remembersTablet());
    QCOMPARE(penCue(web), QStringLiteral("pressing"));

    // A real click ends the sample at once: the page gets null; the click is a mouse press, not a pen tap.
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(tabletCalls(web), (QJsonArray{expected, QJsonValue::Null}), 5000);
    QVERIFY(!controller.tabletPen().remembersTablet());
    QCOMPARE(penCue(web), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!downs.isEmpty(), 5000);
    QCOMPARE(downs.first().button, 0);
    QVERIFY(!downs.first().tabletPoint);
}

QTEST_MAIN(TestGuiTabletPen)
#include "tst_gui_tabletpen.moc"
