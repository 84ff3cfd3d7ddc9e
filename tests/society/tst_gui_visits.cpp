// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat visits a companion on the real engine: her stand-in page walks her over and reports the end,
// both pages are told to play, and the pair's company is stored when it ends. Positions are read from X.
#include "app/hub/CatRecordStore.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class TestGuiVisits : public QObject {
    Q_OBJECT
private slots:
    void mainCatVisitsCompanion();
};

void TestGuiVisits::mainCatVisitsCompanion()
{
    X11Probe x11;
    QVERIFY(x11.isConnected() && x11.ensureWindowManager());
    GuiDesktop desktop;
    QVERIFY(desktop.start());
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
    // Far enough along the ground for a walk.
    companion->panel()->setFrameOrigin({visible.minX() + 700, companion->panel()->frame().minY()});
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(window).left(), int(visible.minX() + 700), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(mainWindow).left(), int(visible.minX() + 200), 10000);

    QTRY_VERIFY_WITH_TIMEOUT(companion->cat().company()->mayIdle(DeskCatCompany::Idle::away),
                             10000); // a cat just woken rests a second
    c.visits().startVisit(DeskCatProfile::primaryID, true);
    const auto visit = c.visits().pendingVisit();
    QVERIFY2(visit, qPrintable(c.records().settings()->feedback()));
    QCOMPARE(visit->host, friendCat.id);
    QVERIFY(visit->destination.x > visible.minX() + 300);

    // The page walks her over and reports the end; the pair meets and plays.
    QTRY_VERIFY_WITH_TIMEOUT(!c.visits().pendingVisit(), 30000);
    QVERIFY(c.visits().greeting());
    QVERIFY2(qAbs(x11.rootGeometry(mainWindow).left() - visit->destination.x) <= 2,
             qPrintable(QString::number(x11.rootGeometry(mainWindow).left())));
    QVERIFY(receivedCalls(c.primaryCat().page().view()).contains(QStringLiteral("playWithCat")));
    QVERIFY(receivedCalls(companion->cat().page().view()).contains(QStringLiteral("playWithCat")));

    // The stages run to their end.
    for (int stages = 0; c.visits().greeting() && stages < 5; ++stages)
        c.visits().advanceCompany(desktop.clock.uptime());
    QVERIFY(!c.visits().greeting());
    const auto stored = desktop.prefs.data(QStringLiteral("deskCatCompanyHistory"));
    QVERIFY(stored);
    const auto history = DeskCompanyHistory::fromJson(QJsonDocument::fromJson(*stored).array());
    QVERIFY(history && history->size() == 1);
    QCOMPARE(history->first().first, (QSet<QUuid>{DeskCatProfile::primaryID, friendCat.id}));
    QVERIFY(history->first().second.rounds <= 2);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiVisits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_visits.moc"
