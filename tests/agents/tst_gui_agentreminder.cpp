// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder card on the real main cat panel of a running controller, read back from the X server.
#include "agents/AgentNotices.h"
#include "agents/model/DeskAgentLink.h"
#include "agents/model/DeskAgentSource.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/MainPanel.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "support/GuiDesktop.h"
#include "support/Screenshots.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestGuiAgentReminder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cardAboveTheCat();

private:
    X11Probe x11;
    QTemporaryDir home;
};

namespace {

// The managed X window of the main cat's panel.
quint32 panelWindow(X11Probe& x11, Panel* panel)
{
    const QList<quint32> windows = x11.clientWindows(QCoreApplication::applicationPid());
    for (quint32 w : windows) {
        if (x11.rootGeometry(w).size() == panel->size())
            return w;
    }
    return 0;
}

} // namespace

void TestGuiAgentReminder::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

// Claude Code is linked in a fresh home and the real hook command writes a "waiting" event: on the next
// desktop ticks the card shows its row near the top of the real panel, inside the window's cut when no
// compositor runs.
void TestGuiAgentReminder::cardAboveTheCat()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qunsetenv("CLAUDE_CONFIG_DIR");
    std::optional<DeskAgentSource> claude;
    for (const DeskAgentSource& source : DeskAgentSource::all())
        if (source.id == QStringLiteral("claude"))
            claude = source;
    QVERIFY(claude);
    const std::optional<DeskAgentLink> link = DeskAgentLink::current(*claude);
    QVERIFY(link);
    QVERIFY(!link->setEnabled(true));

    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    Panel* panel = c.primaryCat().panel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);

    QProcess hook;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    hook.setProcessEnvironment(env);
    hook.start(qEnvironmentVariable("MEWLIN_BIN") + QStringLiteral("/mewlin"),
               {QStringLiteral("--agent-hook"), QStringLiteral("claude"), QStringLiteral("notification")});
    hook.write(R"({"session_id": "s-1", "hook_event_name": "Notification",
                   "notification_type": "permission_prompt", "message": "Allow?"})");
    hook.closeWriteChannel();
    QVERIFY(hook.waitForFinished(30000));
    QCOMPARE(hook.exitCode(), 0);

    const DeskAgentReminderCard& card = c.agents().reminder().card();
    QTRY_VERIFY_WITH_TIMEOUT(card.shown(), 5000);
    // The card's view is made once the cat is drawn.
    QTRY_VERIFY(c.agents().reminder().view());
    QWidget* view = c.agents().reminder().view();
    QTRY_VERIFY(view->isVisible());

    // Centred on the panel, 10 points below its top, the widget where the card is.
    const Rect frame = card.frame();
    QCOMPARE(frame.maxY(), panel->height() - 10.0);
    QCOMPARE(frame.midX(), panel->width() / 2.0);
    QCOMPARE(view->geometry(), card.viewFrame().toRect());
    QCOMPARE(c.agents().notices().size(), 1);
    QCOMPARE(c.agents().notices().first().status, DeskAgentStatus::waiting);
    QCOMPARE(card.primary().value("key").toString(), c.agents().notices().first().key);
    QVERIFY(card.primary().value("detail").toString().contains(claude->name));

    // What X holds: the panel's window; when it is cut, the card is part of the cut.
    const quint32 window = panelWindow(x11, panel);
    QVERIFY(window);
    QTRY_VERIFY(x11.isViewable(window));
    if (x11.hasBoundingShape(window)) {
        const QRect cardRect = card.viewFrame().toRect();
        QRegion shape;
        for (const QRect& r : x11.shape(window, false))
            shape += r;
        QVERIFY(shape.contains(cardRect.center()));
    }

    // The screen around the panel, as X shows it.
    QTest::qWait(500);
    const QRect onScreen = x11.rootGeometry(window);
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                             .toImage();
    QVERIFY(!image.isNull());
    QVERIFY(!saveScreenshot(image, QStringLiteral("agent-reminder.png")).isEmpty());

    // The card is drawn: its area holds its fill and its text, not one colour.
    QVERIFY(colourCount(image, card.viewFrame().toRect(), 2) > 2);

    // The notice is forgotten, as opening a finished one does: the card goes.
    c.agents().inbox().acknowledge(c.agents().notices().first());
    c.agents().updateAgentNotices();
    QTRY_VERIFY(!view->isVisible());

    // The panel closes as on quitting: the card goes before the view's window it stands in.
    auto* cardItem = view->findChild<QQuickItem*>();
    QVERIFY(cardItem);
    QStringList gone;
    connect(cardItem, &QObject::destroyed, this, [&gone] { gone << QStringLiteral("card"); });
    connect(qobject_cast<QQuickWidget*>(view)->quickWindow(), &QObject::destroyed, this,
            [&gone] { gone << QStringLiteral("window"); });
    c.primaryCat().closePanel();
    QCOMPARE(gone, (QStringList{QStringLiteral("card"), QStringLiteral("window")}));
}

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    TestGuiAgentReminder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_agentreminder.moc"
