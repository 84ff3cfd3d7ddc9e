// SPDX-License-Identifier: GPL-3.0-or-later
// The pibbin corner on the real engine: an aquarium chosen in the control center shows its stand-in page
// in its own window beside the main cat, and the main cat walks over and plays with it.
#include "app/commands/CenterBindings.h"
#include "app/commands/Menus.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainCatSwitches.h"
#include "center/DeskControlWindow.h"
#include "pet/DeskMoments.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/qt/QtScreens.h"
#include "settings/model/DeskIdleSleep.h"
#include "society/PibbinCorner.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QtTest>

class TestGuiPibbinCorner : public QObject {
    Q_OBJECT
private slots:
    void catVisitsTheAquarium();
};

void TestGuiPibbinCorner::catVisitsTheAquarium()
{
    X11Probe x11;
    QVERIFY(x11.isConnected() && x11.ensureWindowManager());
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    PibbinCorner& corner = c.pibbinCorner();
    // No nap, as chosen in the menu: the waits of a busy machine can outlast the 30 s after which an
    // untouched cat dozes off, and a dozing cat visits nothing.
    c.mainCat().switches().setIdleSleep(DeskIdleSleep::off);

    // The control window in front takes the pointer from the corner, the toys and the hunt; closed, it
    // leaves the pointer free for the cat.
    c.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::outfit);
    QTRY_VERIFY_WITH_TIMEOUT(c.centerBindings().controlWindow().window(), 10000);
    QWidget* center = c.centerBindings().controlWindow().window();
    QVERIFY(QTest::qWaitForWindowActive(center));
    const Point middle = QtScreens::coordinates().toRect(QRectF(center->frameGeometry())).center();
    QVERIFY(c.services().moments->coversPointer(middle));
    center->close();
    QTRY_VERIFY(!c.services().moments->coversPointer(middle));
    c.menus().perform(PetCommand::ShowCornerItem{DeskCornerItem::aquarium}, {});
    DeskPibbinCornerItem* aquarium = corner.item(DeskCornerItem::aquarium);
    QVERIFY(aquarium);
    QTRY_VERIFY_WITH_TIMEOUT(aquarium->isReady(), 30000);
    QCOMPARE(*aquarium->hit(), Rect(38, 28, 150, 118));
    const auto window = quint32(aquarium->panel()->windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11.isViewable(window), 10000);
    QVERIFY(receivedCalls(aquarium->web()).contains(QStringLiteral("visible")));

    // The first automatic visit comes 2.5 s after the item was placed: the cat walks to the aquarium's
    // spot, plays there while the aquarium follows it, and the page ends the visit.
    QTRY_VERIFY_WITH_TIMEOUT(corner.pibbinCornerVisit(), 30000);
    QCOMPARE(corner.pibbinCornerVisit()->kind, DeskCornerItem::aquarium);
    const int side = corner.pibbinCornerVisit()->side;
    WebView* page = c.primaryCat().page().view();
    QTRY_VERIFY_WITH_TIMEOUT(receivedCalls(aquarium->web()).contains(QStringLiteral("track")), 30000);
    const QStringList calls = receivedCalls(page);
    QVERIFY(calls.contains(QStringLiteral("meet")));
    QVERIFY(calls.contains(QStringLiteral("pibbinCornerVisit")));
    // The cat stands beside the aquarium's spot on its ground line.
    const Rect cat = c.primaryCat().panel()->frame();
    QVERIFY(std::abs(aquarium->destination(side).x - cat.midX()) <= 114);
    QVERIFY(std::abs(aquarium->ground().y - cat.minY() - 36) <= 40);
    QTRY_VERIFY_WITH_TIMEOUT(!corner.pibbinCornerVisit(), 10000);
    QVERIFY(!c.mainCatState().patrol());
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiPibbinCorner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_pibbincorner.moc"
