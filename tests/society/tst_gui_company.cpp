// SPDX-License-Identifier: GPL-3.0-or-later
// The cats' pages and the desktop together, on the real engine under openbox: petting strokes become
// stored touches and a purr on the sound playback (a recording playback: the machine has no audio
// output), a bump makes room, and a visit from the menu plays a scene in which both windows move
// (positions read from X) and the pair's history is stored.
#include "app/commands/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainCatSwitches.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "settings/model/DeskIdleSleep.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskBond.h"
#include "society/model/DeskCompanyHistory.h"
#include "support/FakeSoundPlayback.h"
#include "support/GuiDesktop.h"
#include "support/Screenshots.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class TestGuiCompany : public QObject {
    Q_OBJECT
private slots:
    void mainCatPurrsAndStepsAside();
    void visitMovesBothCatsAndStrokesPurr();
};

namespace {

qint64 storedTouches(const Preferences& prefs, const QUuid& cat, DeskTouch touch)
{
    const auto data = prefs.data(DeskBond::storageKey);
    if (!data)
        return 0;
    const auto table = DeskBond::tableFromJson(QJsonDocument::fromJson(*data).array());
    return table ? table->value(cat).touches.value(touch) : 0;
}

const FakeSoundPlayer* purrPlayer(const FakeSoundPlayback& sounds)
{
    for (const FakeSoundPlayer* player : sounds.players) {
        if (player->path.contains(QStringLiteral("purr")))
            return player;
    }
    return nullptr;
}

// The middle of the upper head, in panel points with y from the top.
QPointF headPoint(const DeskCat& cat)
{
    const QList<double> head = cat.hitAreas().value(0);
    if (head.size() != 4)
        return {};
    return {head[0], cat.panel()->frame().height() - head[1] - head[3] * 0.4};
}

// No nap, as chosen in the menu: without input a cat dozes off after 30 s, which the waits of a busy
// machine can reach, and a dozing cat takes no strokes.
void stayAwake(GuiDesktop& desktop)
{
    desktop.controller.mainCat().switches().setIdleSleep(DeskIdleSleep::off);
}

// Takes a picture of the whole screen as `import` reads it, into the screenshots folder.
void screenshot(const QString& name)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("root.png"));
    QProcess::execute(QStringLiteral("import"), {"-window", "root", file});
    saveScreenshot(QImage(file), name);
}

} // namespace

void TestGuiCompany::mainCatPurrsAndStepsAside()
{
    FakeSoundPlayback sounds;
    GuiDesktop desktop(&sounds);
    QVERIFY(desktop.start());
    stayAwake(desktop);
    DeskCat& main = desktop.controller.primaryCat();
    QTRY_VERIFY_WITH_TIMEOUT(!main.hitAreas().isEmpty(), 10000);
    const QPointF head = headPoint(main);
    // The pointer play's samples over the head, as the desktop sends them.
    auto stroke = [&](int samples) {
        for (int i = 0; i < samples; ++i) {
            main.page().send(QStringLiteral("stroke"), QJsonObject{{"x", head.x() + (i % 2 ? 4 : -4)},
                                                                   {"y", head.y()},
                                                                   {"moved", true},
                                                                   {"head", true}});
            QTest::qWait(40);
        }
    };
    stroke(6);
    QTRY_VERIFY_WITH_TIMEOUT(storedTouches(desktop.prefs, DeskCatProfile::primaryID, DeskTouch::head) == 1,
                             10000);
    // A touch of a place counts once in 4 s; two make it the favourite.
    QTest::qWait(4200);
    stroke(6);
    QTRY_VERIFY_WITH_TIMEOUT(storedTouches(desktop.prefs, DeskCatProfile::primaryID, DeskTouch::head) == 2,
                             10000);

    // The head is now the favourite place: stroked there, the cat purrs, and stops after the stroke.
    stroke(12);
    QTRY_VERIFY_WITH_TIMEOUT(purrPlayer(sounds) && purrPlayer(sounds)->playing, 10000);
    QVERIFY(purrPlayer(sounds)->looping);
    QTRY_VERIFY_WITH_TIMEOUT(purrPlayer(sounds)->level > 0.01f, 5000);
    main.page().send(QStringLiteral("stroke"));
    QTRY_VERIFY_WITH_TIMEOUT(!purrPlayer(sounds)->playing, 10000);
    QVERIFY(desktop.controller.bonds().purrLevels().isEmpty());

    // Bumped, the page asks to step aside and the desktop walks the cat out of the way. A cat busy with a
    // motion of its own only flinches, so the bump comes again until one finds it free.
    const Rect visible = desktop.screens.mainScreen()->visibleFrame;
    main.panel()->setFrameOrigin({visible.midX() - 178, visible.minY()});
    bool met = false;
    for (int bump = 0; bump < 12 && !met; ++bump) {
        main.page().send(QStringLiteral("collision"));
        met = QTest::qWaitFor(
            [&] { return receivedCalls(main.page().view()).contains(QStringLiteral("meet")); }, 2500);
    }
    QVERIFY(met);
}

void TestGuiCompany::visitMovesBothCatsAndStrokesPurr()
{
    X11Probe x11;
    QVERIFY(x11.isConnected() && x11.ensureWindowManager());
    FakeSoundPlayback sounds;
    GuiDesktop desktop(&sounds);
    QVERIFY(desktop.start());
    stayAwake(desktop);
    MewlinController& c = desktop.controller;
    const Rect visible = desktop.screens.mainScreen()->visibleFrame;
    DeskPetPanel* main = c.primaryCat().panel();
    main->setFrameOrigin({visible.minX() + 200, visible.minY()});

    c.records().settings()->addCat();
    const DeskCatProfile friendCat = c.records().settings()->cats().last();
    DeskCompanion* companion = c.roster().companion(friendCat.id);
    QVERIFY(companion);
    QTRY_VERIFY_WITH_TIMEOUT(companion->isReady(), 30000);
    const auto window = quint32(companion->panel()->windowHandle()->winId());
    const auto mainWindow = quint32(main->windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11.isViewable(window), 10000);
    companion->panel()->setFrameOrigin({visible.minX() + 700, companion->panel()->frame().minY()});
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(window).left(), int(visible.minX() + 700), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!companion->cat().hitAreas().isEmpty(), 10000);

    // Strokes over the companion's head with the real pointer: a touch is stored, then the cat purrs.
    // Each round strokes the head where it is then, once the cat is free: on a busy machine the companion
    // may be on its way after the main cat, where strokes do not count.
    const auto touches = [&] { return storedTouches(desktop.prefs, friendCat.id, DeskTouch::head); };
    const auto strokeUntil = [&](int passes, const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 90000) {
            if (!QTest::qWaitFor(
                    [&] { return companion->cat().company()->mayIdle(DeskCatCompany::Idle::away); }, 10000))
                continue;
            const QRect area = x11.rootGeometry(window);
            const QPointF head = headPoint(companion->cat());
            const int hx = area.left() + int(head.x()), hy = area.top() + int(head.y());
            for (int i = 0; i < passes; ++i) {
                if (!xdotool({"mousemove", QString::number(hx - 6), QString::number(hy)}))
                    return false;
                QTest::qWait(60);
                if (!xdotool({"mousemove", QString::number(hx + 6), QString::number(hy)}))
                    return false;
                QTest::qWait(60);
            }
            (void)QTest::qWaitFor(done, 5000);
        }
        return done();
    };
    QVERIFY(strokeUntil(6, [&] { return touches() >= 1; }));
    QCOMPARE(touches(), 1);
    // A touch of a place counts once in 4 s.
    QTest::qWait(4200);
    QVERIFY(strokeUntil(6, [&] { return touches() >= 2; }));
    QCOMPARE(touches(), 2);
    QVERIFY(strokeUntil(8, [&] { return purrPlayer(sounds) && purrPlayer(sounds)->playing; }));
    screenshot(QStringLiteral("company-stroke.png"));
    QVERIFY(xdotool({"mousemove", "5", "5"}));
    QTRY_VERIFY_WITH_TIMEOUT(!purrPlayer(sounds)->playing, 15000);

    // A visit from the menu: the main cat walks over, and the pair plays.
    QTRY_VERIFY_WITH_TIMEOUT(companion->cat().company()->mayIdle(DeskCatCompany::Idle::away), 10000);
    c.menus().perform(PetCommand::Visit{}, {});
    QVERIFY2(c.visits().pendingVisit(), qPrintable(c.records().settings()->feedback()));
    QTRY_VERIFY_WITH_TIMEOUT(c.visits().greeting(), 30000);

    // Each window's left edge as X holds it, through the whole scene.
    int mainMin = x11.rootGeometry(mainWindow).left(), mainMax = mainMin;
    int friendMin = x11.rootGeometry(window).left(), friendMax = friendMin;
    bool pictured = false;
    QElapsedTimer scene;
    scene.start();
    while (c.visits().greeting() && scene.elapsed() < 60000) {
        const int m = x11.rootGeometry(mainWindow).left(), f = x11.rootGeometry(window).left();
        mainMin = std::min(mainMin, m), mainMax = std::max(mainMax, m);
        friendMin = std::min(friendMin, f), friendMax = std::max(friendMax, f);
        if (!pictured && mainMax - mainMin >= 3 && friendMax - friendMin >= 3) {
            screenshot(QStringLiteral("company-play.png"));
            pictured = true;
        }
        if (desktop.clock.uptime() > c.visits().greeting()->until + 1)
            c.visits().advanceCompany(desktop.clock.uptime());
        QTest::qWait(50);
    }
    QVERIFY(!c.visits().greeting());
    QVERIFY2(mainMax - mainMin >= 3, qPrintable(QStringLiteral("%1..%2").arg(mainMin).arg(mainMax)));
    QVERIFY2(friendMax - friendMin >= 3, qPrintable(QStringLiteral("%1..%2").arg(friendMin).arg(friendMax)));
    const auto stored = desktop.prefs.data(QStringLiteral("deskCatCompanyHistory"));
    QVERIFY(stored);
    const auto history = DeskCompanyHistory::fromJson(QJsonDocument::fromJson(*stored).array());
    QVERIFY(history && history->size() == 1);
    QCOMPARE(history->first().first, (QSet<QUuid>{DeskCatProfile::primaryID, friendCat.id}));
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiCompany test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_company.moc"
