// SPDX-License-Identifier: GPL-3.0-or-later
// The task notice card of a running desktop under a window manager: a due to-do shows its card beside the
// real cat, in front of it and without taking focus; a click on "完成" completes the to-do in the plan
// file; a clicked card takes Escape; no card's view warns of anything.
#include "app/hub/MewlinController.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetWebView.h"
#include "planner/DeskTaskNoticePanel.h"
#include "planner/PlannerHooks.h"
#include "planner/model/DeskPlan.h"
#include "platform/qt/Panel.h"
#include "platform/qt/X11Window.h"
#include "support/Fakes.h"
#include "support/GuiDesktop.h"
#include "support/PlanRig.h"
#include "support/Screenshots.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <deque>

class TestGuiTaskNotice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cardBesideTheCat();

private:
    X11Probe x11;
};

namespace {

// The card window on screen; null when none is shown.
DeskTaskNoticePanel* shownCard()
{
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* card = qobject_cast<DeskTaskNoticePanel*>(w);
        if (card && card->isVisible())
            return card;
    }
    return nullptr;
}

QQuickItem* itemNamed(QQuickWindow* window, const QString& name)
{
    std::deque<QQuickItem*> queue{window->contentItem()};
    while (!queue.empty()) {
        QQuickItem* next = queue.front();
        queue.pop_front();
        if (next->objectName() == name)
            return next;
        const QList<QQuickItem*> children = next->childItems();
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return nullptr;
}

// Clicks with the real pointer at a point of the window (its own pixels).
bool clickAt(QWindow* window, QPointF local)
{
    const QPoint global = window->mapToGlobal(local.toPoint());
    return xdotool(
        {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// The stored to-dos of the plan file.
QJsonArray storedItems(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value("items").toArray();
}

} // namespace

void TestGuiTaskNotice::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiTaskNotice::cardBesideTheCat()
{
    // The cards come and go without a warning of their view ("DeskTaskNoticeView.qml:305: TypeError: …").
    QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    // A to-do made through the plan store on a clock a minute behind: due 30 s ago when the desktop starts.
    const std::optional<QString> file = DeskPlan::defaultFile();
    QVERIFY(file);
    QDir(QFileInfo(*file).absolutePath()).removeRecursively();
    {
        FakeClock clock;
        clock.wallTime = QDateTime::currentDateTimeUtc().addSecs(-60);
        DeskPlan plan(*file, clock, std::make_unique<FakePlanTimer>(clock));
        QVERIFY(plan.saveItem(std::nullopt, QStringLiteral("交周报"),
                              QStringLiteral("https://example.com/weekly"), clock.now().addSecs(30),
                              std::nullopt));
    }

    GuiDesktop desktop;
    MewlinController& c = desktop.controller;
    DeskPlanController& today = c.planner().today();
    today.noticeLifetime = 600; // the card stays while the test looks at it
    QVERIFY(desktop.start());
    Panel* cat = c.primaryCat().panel();
    QVERIFY(cat);
    QTRY_VERIFY_WITH_TIMEOUT(cat->isVisible(), 10000);

    QTRY_VERIFY_WITH_TIMEOUT(shownCard(), 10000);
    DeskTaskNoticePanel* card = shownCard();
    QVERIFY(today.card());
    QCOMPARE(today.card()->notice.title, QStringLiteral("交周报"));
    QVERIFY(QTest::qWaitForWindowExposed(card));

    // Beside the cat: right edges lined up (18 inside the screen), above the cat's window or, without room
    // there, at the bottom of the visible frame.
    const Rect catFrame = cat->frame();
    const Rect cardFrame = *today.cardFrame();
    QVERIFY(cardFrame.height() > 80);
    QCOMPARE(card->geometry().size(), QSize(int(cardFrame.width()), int(cardFrame.height())));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(cardFrame.maxX(), std::clamp(catFrame.maxX(), 18 + cardFrame.width(), visible.width() - 18.0));
    QVERIFY(cardFrame.minY() == catFrame.maxY() + 10 || cardFrame.minY() == 18);

    // What X holds: the card in front of the cat, the focus elsewhere.
    const quint32 cardWindow = quint32(card->winId());
    const quint32 catWindow = quint32(cat->winId());
    QTRY_VERIFY(x11.isViewable(cardWindow));
    QTRY_VERIFY(x11.stackingOrder().contains(cardWindow));
    const QList<quint32> stacking = x11.stackingOrder();
    QVERIFY(stacking.indexOf(cardWindow) > stacking.indexOf(catWindow));
    QVERIFY(X11Window::activeWindow() != cardWindow);
    QVERIFY(!card->isActive());

    // The screen around the cat and its card, as X shows it.
    QTest::qWait(800);
    const QRect around =
        x11.rootGeometry(cardWindow).united(x11.rootGeometry(catWindow)).adjusted(-20, -20, 20, 20);
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                             .toImage();
    QVERIFY(!saveScreenshot(image, QStringLiteral("task-notice.png")).isEmpty());
    QVERIFY(colourCount(image, x11.rootGeometry(cardWindow).translated(-around.topLeft()), 2) > 4);

    // The pointer over the card holds it; leaving it starts its lifetime again.
    QVERIFY(xdotool({"mousemove", "--sync", "2", "2"}));
    QTRY_VERIFY(today.dismissPending());
    const QPoint middle = card->geometry().center();
    QVERIFY(xdotool({"mousemove", "--sync", QString::number(middle.x()), QString::number(middle.y())}));
    QTRY_VERIFY(!today.dismissPending());
    QVERIFY(xdotool({"mousemove", "--sync", "2", "2"}));
    QTRY_VERIFY(today.dismissPending());

    // "完成" completes the to-do in the file and closes the card.
    QQuickItem* done = itemNamed(card, QStringLiteral("primaryAction"));
    QVERIFY(done);
    QCOMPARE(done->property("text").toString(), QStringLiteral("完成"));
    QVERIFY(clickAt(card, done->mapToScene(QPointF(done->width() / 2, done->height() / 2))));
    QTRY_VERIFY(storedItems(*file).size() == 1 &&
                storedItems(*file).first().toObject().contains("completedAt"));
    QTRY_VERIFY(!shownCard());
    QVERIFY(!today.card());

    // A clicked card is the focused window and takes Escape.
    today.preview(DeskReminderMotion::drink, std::nullopt);
    QTRY_VERIFY(shownCard());
    card = shownCard();
    QVERIFY(QTest::qWaitForWindowExposed(card));
    QTRY_VERIFY(x11.isViewable(quint32(card->winId())));
    QVERIFY(!card->isActive());
    QQuickItem* title = itemNamed(card, QStringLiteral("title"));
    QVERIFY(title);
    QVERIFY(clickAt(card, title->mapToScene(QPointF(10, title->height() / 2))));
    QTRY_VERIFY(card->isActive());
    QVERIFY(!today.dismissPending()); // a key card stays
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_VERIFY(!today.card());
    QTRY_VERIFY(!shownCard());
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiTaskNotice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_tasknotice.moc"
