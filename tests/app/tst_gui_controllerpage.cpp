// SPDX-License-Identifier: GPL-3.0-or-later
// The controller with the real web engine and the stand-in pet page.
#include "app/hub/MewlinController.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "support/GuiDesktop.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestControllerPage : public QObject {
    Q_OBJECT
private slots:
    void readyResendsAndNapRoundTrips();
    void cornerRoundTrip();
    void manualNapRoundTrip();
};

namespace {

// The calls named `names` the page has received, oldest first, as [name, value] pairs.
QJsonArray receivedValues(WebView* web, const QStringList& names)
{
    QJsonArray calls;
    bool done = false;
    const QString list =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
    web->evaluate(
        QStringLiteral(
            "JSON.stringify(window.orvoReceived.filter(function (c) { return %1.indexOf(c.name) >= 0; })"
            ".map(function (c) { return [c.name, c.value]; }))")
            .arg(list),
        [&](const QVariant& result) {
            calls = QJsonDocument::fromJson(result.toString().toUtf8()).array();
            done = true;
        });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        QTest::qWait(20);
    return calls;
}

} // namespace

void TestControllerPage::readyResendsAndNapRoundTrips()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    QVERIFY(c.primaryCat().page().isReady());

    const QStringList calls = receivedCalls(c.primaryCat().page().view());
    // Each area sends what it owns in the order the areas were made; the work scene after the work props
    // are separated.
    const QStringList expected{"bond",      "visible", "separateWorkProps", "work", "scale",
                               "groupSize", "nest",    "appearance"};
    QCOMPARE(calls.mid(0, expected.size()), expected);

    // A nap: the page answers with the same token and the cat falls asleep.
    c.mainCat().setSleeping(true, false);
    QCOMPARE(c.mainCatState().nap().stage(), CatNap::Stage::yawning(false));
    QTRY_COMPARE_WITH_TIMEOUT(c.mainCatState().nap().stage(), CatNap::Stage::asleep(), 10000);
}

// The cat tucks into the corner and comes out through the page's own corner motions.
void TestControllerPage::cornerRoundTrip()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    QtScreens& screens = desktop.screens;
    Panel* panel = c.primaryCat().panel();
    CornerHideOut& corner = c.corner();

    corner.tuckCat(*screens.mainScreen());
    QVERIFY(corner.animation());
    // The page draws the exit (its first frame makes the panel opaque and gives the hit shapes), then ends
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(!c.primaryCat().hitAreas().isEmpty() && panel->windowOpacity() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!corner.animation(), 10000);
    QVERIFY(corner.isInCorner());
    QVERIFY(!panel->isVisible());

    corner.leaveCorner(true, DeskCatCorner::Reason::click);
    QVERIFY(corner.animation());
    QCOMPARE(corner.animation()->motion, DeskCatCorner::Motion::enter);
    QVERIFY(panel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!corner.animation(), 10000);
    QVERIFY(!corner.isInCorner());
    QVERIFY(panel->isVisible());
    QVERIFY(receivedCalls(c.primaryCat().page().view()).contains(QStringLiteral("cornerMotion")));
}

// A manual nap: the page yawns, answers with the nap's token, and wakes on the second toggle.
void TestControllerPage::manualNapRoundTrip()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MainCat& cat = desktop.controller.mainCat();
    MainCatState& state = desktop.controller.mainCatState();
    QCOMPARE(state.nap().stage(), CatNap::Stage::awake());
    const int token = state.nap().token() + 1;

    cat.toggleSleep();
    QCOMPARE(state.nap().stage(), CatNap::Stage::yawning(false));
    QCOMPARE(state.nap().token(), token);
    QTRY_COMPARE_WITH_TIMEOUT(state.nap().stage(), CatNap::Stage::asleep(), 10000);

    cat.toggleSleep();
    QCOMPARE(state.nap().stage(), CatNap::Stage::awake());
    QCOMPARE(state.nap().token(), token + 1);
    const QJsonArray expected{QJsonArray{"stop", false}, QJsonArray{"nap", QJsonObject{{"token", token}}},
                              QJsonArray{"action", "wake"}};
    QTRY_COMPARE_WITH_TIMEOUT(
        receivedValues(desktop.controller.primaryCat().page().view(), {"nap", "action", "stop"}), expected,
        10000);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestControllerPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_controllerpage.moc"
