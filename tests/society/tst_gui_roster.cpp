// SPDX-License-Identifier: GPL-3.0-or-later
// A cat added through the settings stands beside the main cat on the ground, and follows her walk from the
// menu: positions read from the real windows on the real engine.
#include "app/commands/CenterBindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/MainCat.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/CatWalks.h"
#include "society/DeskCompanion.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QtTest>

class TestGuiRoster : public QObject {
    Q_OBJECT
private slots:
    void kittenFollowsTheMainCat();
};

void TestGuiRoster::kittenFollowsTheMainCat()
{
    X11Probe x11;
    QVERIFY(x11.isConnected() && x11.ensureWindowManager());
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    const Rect visible = desktop.screens.mainScreen()->visibleFrame;
    DeskPetPanel* main = c.primaryCat().panel();
    main->setFrameOrigin({visible.minX() + 300, visible.minY()});
    DeskCatProfile mother = c.records().settings()->cats().first();
    mother.role = DeskCatRole::mother;
    c.centerBindings().applyProfile(mother);

    // Added as the settings' add button does: a kitten, since a mother exists.
    c.records().settings()->addCat();
    QCOMPARE(c.records().settings()->cats().size(), 2);
    const DeskCatProfile kitten = c.records().settings()->cats().last();
    QCOMPARE(kitten.role, DeskCatRole::kitten);
    DeskCompanion* companion = c.roster().companion(kitten.id);
    QVERIFY(companion);
    QTRY_VERIFY_WITH_TIMEOUT(companion->isReady(), 30000);
    const auto window = quint32(companion->panel()->windowHandle()->winId());
    const auto mainWindow = quint32(main->windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11.isViewable(window), 10000);

    // Beside her, standing on the same ground line (X11: y grows downwards).
    QTRY_COMPARE_WITH_TIMEOUT(x11.rootGeometry(mainWindow).left(), int(visible.minX() + 300), 10000);
    const QRect mainStart = x11.rootGeometry(mainWindow);
    const QRect kittenStart = x11.rootGeometry(window);
    QVERIFY(qAbs(kittenStart.width() - 356 * 0.57) <= 1);
    QVERIFY(qAbs(kittenStart.bottom() - mainStart.bottom()) <= 1);
    QVERIFY2(qAbs(kittenStart.center().x() - mainStart.center().x() - 160) <= 2,
             qPrintable(QString::number(kittenStart.center().x() - mainStart.center().x())));

    // Her walk from the menu: she walks, the kitten follows.
    QTest::qWait(1100); // a kitten just woken waits a second before it follows
    c.mainCat().toggleWalk();
    QVERIFY(c.mainCatState().patrol());
    QTRY_VERIFY_WITH_TIMEOUT(c.walks().isFollowing(kitten.id), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!c.mainCatState().patrol() && !c.walks().isFollowing(kitten.id), 30000);
    const QRect mainEnd = x11.rootGeometry(mainWindow);
    const QRect kittenEnd = x11.rootGeometry(window);
    QVERIFY2(mainEnd.left() > mainStart.left() + 20, qPrintable(QString::number(mainEnd.left())));
    QVERIFY2(kittenEnd.left() > kittenStart.left() + 20, qPrintable(QString::number(kittenEnd.left())));
    QVERIFY(receivedCalls(companion->cat().page().view()).contains(QStringLiteral("follow")));
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiRoster test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_roster.moc"
