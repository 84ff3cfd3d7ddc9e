// SPDX-License-Identifier: GPL-3.0-or-later
// Two cats side by side on the real engine: the main cat of a started desktop and a bare second cat stack,
// each with its own panel and stand-in page, each reaching "ready" and reporting frames.
#include "app/hub/MewlinController.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "pet/panel/PetInputView.h"
#include "platform/WebView.h"
#include "support/GuiDesktop.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestTwoCats : public QObject {
    Q_OBJECT
private slots:
    void secondCatBesideTheMainCat();
};

void TestTwoCats::secondCatBesideTheMainCat()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    DeskCat& main = desktop.controller.primaryCat();
    QCOMPARE(main.id(), DeskCatProfile::primaryID);
    QTRY_VERIFY_WITH_TIMEOUT(!main.hitAreas().isEmpty(), 10000);

    const QUuid id = QUuid::createUuid();
    DeskCat second(id, &desktop.clock, [](QObject* parent) { return makePetWebView(parent); });
    QVERIFY(!second.panel());
    second.createPanel(Size{356, 272}, QStringLiteral("团子"));
    QVERIFY(second.panel() && second.input());
    QVERIFY(second.panel() != main.panel());
    QVERIFY(second.page().view() != main.page().view());
    second.panel()->setFrameOrigin({100, 100});
    second.panel()->orderFront();

    QSignalSpy started(&second.page(), &PetPage::started);
    QSignalSpy frames(&second, &DeskCat::frameReported);
    second.load();
    QVERIFY(started.wait(30000));
    QVERIFY(second.page().isReady());
    QVERIFY(!second.page().error());
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 10000);
    QVERIFY(!second.hitAreas().isEmpty());

    // Each page hears only its own cat's calls.
    QVERIFY(second.page().send(QStringLiteral("scale"), 0.75));
    QTRY_VERIFY_WITH_TIMEOUT(receivedCalls(second.page().view()).contains(QStringLiteral("scale")), 10000);
    const QStringList mainCalls = receivedCalls(main.page().view());
    const QStringList secondCalls = receivedCalls(second.page().view());
    QVERIFY(!secondCalls.contains(QStringLiteral("nest")));
    QVERIFY(mainCalls.contains(QStringLiteral("nest")));

    // The main cat still hears its own page's frames.
    const int before = frames.count();
    QSignalSpy mainFrames(&main, &DeskCat::frameReported);
    QVERIFY(main.page().send(QStringLiteral("visible"), true));
    QTRY_VERIFY_WITH_TIMEOUT(mainFrames.count() > 0, 10000);
    QCOMPARE(frames.count(), before);
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestTwoCats test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_twocats.moc"
