// SPDX-License-Identifier: GPL-3.0-or-later
// Following the tablet pen: the stored switch, its mirrors and the monitor, and the pen's samples on the
// main cat's page through the desktop loop. Xvfb has no tablet: pen events come from the fake global input.
#include "app/commands/StatusMenu.h"
#include "support/ControllerRig.h"

#include <QAction>
#include <QtTest>

class TestTabletFollowing : public QObject {
    Q_OBJECT
private slots:
    void toggledTwice();
    void penOnThePage();
    void secureInputDropsThePen();
};

namespace {

TabletEvent penPoint(Point where, double pressure)
{
    TabletEvent event;
    event.subtype = TabletEvent::Subtype::tabletPoint;
    event.device = 9;
    event.pressure = pressure;
    event.location = where;
    return event;
}

qsizetype nullTablets(const FakeWebView* web)
{
    return web->scripts.count(QStringLiteral("window.orvoDesktop?.tablet(null)"));
}

// The pen samples the page got.
QList<QJsonValue> samples(const FakeWebView* web)
{
    QList<QJsonValue> sent = web->payloads(QStringLiteral("tablet"));
    sent.removeIf([](const QJsonValue& value) { return value.isNull(); });
    return sent;
}

} // namespace

void TestTabletFollowing::toggledTwice()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    TabletPen& pen = c.tabletPen();
    QVERIFY(pen.followsTablet());
    QVERIFY(rig.globalInput.tabletHandler);

    QAction* item = c.menus().statusMenu()->item(QStringLiteral("29"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(!pen.followsTablet());
    QCOMPARE(rig.prefs().boolValue(QStringLiteral("followTablet")), std::optional<bool>(false));
    QVERIFY(!c.centerBindings().controlWindow().tabletFollowing);
    QVERIFY(!rig.globalInput.tabletHandler);

    pen.toggleTabletFollowing();
    QVERIFY(pen.followsTablet());
    QCOMPARE(rig.prefs().boolValue(QStringLiteral("followTablet")), std::optional<bool>(true));
    QVERIFY(c.centerBindings().controlWindow().tabletFollowing);
    QVERIFY(rig.globalInput.tabletHandler);
}

void TestTabletFollowing::penOnThePage()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    FakeWebView* web = rig.web();
    QVERIFY(!rig.globalInput.plainMouse);

    // A pressed pen at the right edge of the screen, halfway up from the centre.
    rig.clock.advance(5);
    rig.globalInput.tablet(penPoint({1920, 810}, 0.5));
    QVERIFY(rig.globalInput.plainMouse); // the mouse is watched while the pen is near
    c.loop().pollDesktop();
    const QJsonObject expected{{"x", 1.0}, {"y", 0.5}, {"pressure", 0.5}, {"eraser", false}};
    QCOMPARE(samples(web), QList<QJsonValue>{expected});
    QCOMPARE(c.mainCatState().lastInteractionAt(), rig.clock.uptime());

    // The same sample again sends nothing.
    rig.clock.advance(0.05);
    c.loop().pollDesktop();
    QCOMPARE(samples(web).size(), 1);

    // 8 s without a pen event: null once, and the mouse no longer watched.
    rig.clock.advance(8);
    c.loop().pollDesktop();
    c.loop().pollDesktop();
    QCOMPARE(nullTablets(web), 1);
    QVERIFY(!rig.globalInput.plainMouse);
}

void TestTabletFollowing::secureInputDropsThePen()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    FakeWebView* web = rig.web();
    rig.globalInput.tablet(penPoint({960, 540}, 0));
    c.loop().pollDesktop();
    QCOMPARE(samples(web).size(), 1);

    rig.secureInput.on = true;
    c.loop().pollDesktop();
    c.loop().pollDesktop();
    QCOMPARE(nullTablets(web), 1);
    QVERIFY(!c.tabletPen().remembersTablet());
    QVERIFY(!rig.globalInput.plainMouse);

    // Once secure input is off the pen is gone until it moves again.
    rig.secureInput.on = false;
    c.loop().pollDesktop();
    QCOMPARE(samples(web).size(), 1);
    QCOMPARE(nullTablets(web), 1);
}

QTEST_MAIN(TestTabletFollowing)
#include "tst_tabletfollowing.moc"
