// SPDX-License-Identifier: GPL-3.0-or-later
// The planner on a real desk: the stand-in page in the real engine, openbox on the X server, real pointer
// input through xdotool, and the desk prop's window as X holds it.
#include "app/commands/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "planner/model/DeskPlan.h"
#include "platform/WebView.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11GlobalInput.h"
#include "support/ControllerRig.h"
#include "support/GuiDesktop.h"
#include "support/X11Probe.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The controller on the real engine with the X server's pointer buttons.
struct RealDesk {
    // The directory comes first because the preferences path is built from it. Members are
    // destroyed in reverse order, so the controller goes before the services whose addresses it
    // was given, and the folder is removed last.
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{11};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QtScreens screens;
    X11GlobalInput input;
    std::unique_ptr<MewlinController> c;

    // Gives true once the renderer reports ready within 30 seconds. wait() counts only a signal
    // that arrives while it runs, so readiness has to come after startDesktop() has returned. The
    // helpers below use the controller and its page, so a test calls this first.
    bool start()
    {
        DesktopServices services;
        services.clock = &clock;
        services.random = &random;
        services.defaults = &prefs;
        services.screens = &screens;
        services.globalInput = &input;
        services.makeWebView = [](QObject* parent) { return makePetWebView(parent); };
        c = std::make_unique<MewlinController>(services);
        QSignalSpy ready(c.get(), &MewlinController::rendererReady);
        c->startDesktop();
        return ready.wait(30000);
    }
    // Announces the quit while the controller and its services are still whole, before any member
    // is destroyed. The controller is null when start() was not called.
    ~RealDesk()
    {
        if (c)
            emit c->quitting();
    }
    WebView* web() const { return c->primaryCat().page().view(); }
    // A script's result on the page, as text.
    QString page(const QString& script) const
    {
        // The result arrives through a callback, so the wait below keeps the event loop running
        // until then. A separate flag marks arrival because an empty string can be a real answer;
        // after ten seconds without one the text stays empty.
        QString text;
        bool done = false;
        web()->evaluate(script, [&](const QVariant& result) {
            text = result.toString();
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 10000);
        return text;
    }
    // The values of the calls of `name` the page received, as JSON.
    QString received(const QString& name) const
    {
        // One call with the value "drink" gives ["drink"], and no call gives [], which differs
        // from the empty text of a script that never answered. A null or undefined value shows as
        // null. The name goes into the script unescaped, so it must hold no quote.
        return page(
            QStringLiteral("JSON.stringify(window.orvoReceived.filter(function (c) { return c.name === "
                           "'%1'; }).map(function (c) { return c.value; }))")
                .arg(name));
    }
};

QWidget* topLevel(const char* name)
{
    // Hidden windows are found too, so callers check visibility themselves. The result is null
    // when no top-level widget has the name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

bool click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// The plan's water reminder falls due `seconds` from now, as after the user set it up.
bool waterDueIn(DeskPlan& plan, double seconds)
{
    // Only the water part of the state is replaced; the rest of the plan is written back as it
    // was. A failed write returns false before reconcile(), which otherwise lets the running plan
    // take up the new due time at once.
    DeskPlanState state = plan.state();
    const double now = DeskDate::fromDateTime(QDateTime::currentDateTimeUtc()).seconds;
    state.water = DeskWaterSchedule{30, {now + seconds}, std::nullopt};
    if (!plan.persist(state))
        return false;
    plan.reconcile();
    return true;
}

} // namespace

class TestGuiDeskFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void focusFromTheStatusMenu();
    void waterDrinkOrCup();

private:
    X11Probe x11;
    // Replaced by each init(). The assignment removes the former folder, so no desk that uses it
    // may still be alive then.
    std::unique_ptr<QTemporaryDir> home;
};

void TestGuiDeskFocus::initTestCase()
{
    // Another platform skips the whole class, since a skip here covers each test function. On xcb
    // a missing xdotool is a failure instead.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiDeskFocus::init()
{
    home = std::make_unique<QTemporaryDir>();
    // Set before a RealDesk is built, so that the paths it looks up already lead into the fresh
    // folder.
    qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
}

// "专注 25 分钟" chosen with the pointer: the page stages the focus scene and the mat's window stands
// beside the cat.
void TestGuiDeskFocus::focusFromTheStatusMenu()
{
    RealDesk desk;
    QVERIFY(desk.start());
    StatusMenu& menu = *desk.c->menus().statusMenu();
    menu.menu()->popup(QPoint(300, 200));
    QTRY_VERIFY(menu.menu()->isVisible());
    QAction* focus = menu.item(QStringLiteral("14"));
    const QPoint item = menu.menu()->mapToGlobal(menu.menu()->actionGeometry(focus).center());
    // The pointer only rests on the entry, without a click; hovering is what opens the submenu.
    // actionGeometry() is in menu coordinates, hence the mapping to the screen.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y())}));
    QMenu* submenu = focus->menu();
    QTRY_VERIFY(submenu->isVisible());
    // Taken by position, so the text is compared before the click: a reordered submenu fails here
    // and does not start another session.
    QAction* twentyFive = submenu->actions().at(2);
    QCOMPARE(twentyFive->text(), QStringLiteral("专注 25 分钟"));
    QVERIFY(click(submenu->mapToGlobal(submenu->actionGeometry(twentyFive).center())));
    QTRY_VERIFY(desk.c->planner().focus().has_value());
    QVERIFY(desk.c->planner().focus()->isRunning());

    // Two stages: first the message has reached the page, then the page itself names the scene it
    // is staging.
    QTRY_VERIFY(desk.received(QStringLiteral("work")).contains(QStringLiteral("\"scene\":\"focus\"")));
    QTRY_COMPARE(desk.page(QStringLiteral("window.orvoWorkScene()")), QStringLiteral("focus"));
    QWidget* prop = topLevel("workProp");
    QVERIFY(prop);
    const quint32 window = quint32(prop->winId());
    QTRY_VERIFY(x11.isViewable(window));
    const QRect mat = x11.rootGeometry(window);
    const QRect cat = x11.rootGeometry(quint32(desk.c->primaryCat().panel()->winId()));
    // The mat starts right of the cat's middle and less than 40 pixels past its right edge, with
    // the bottoms less than 40 apart. For a cat at x 1000 and 200 wide, the centre is 1099 and the
    // right edge 1199, so the mat's left may be 1100 to 1238.
    QVERIFY2(!mat.isEmpty() && mat.left() > cat.center().x() && mat.left() < cat.right() + 40 &&
                 qAbs(mat.bottom() - cat.bottom()) < 40,
             qPrintable(QStringLiteral("mat %1,%2 %3x%4 cat %5,%6 %7x%8")
                            .arg(mat.x())
                            .arg(mat.y())
                            .arg(mat.width())
                            .arg(mat.height())
                            .arg(cat.x())
                            .arg(cat.y())
                            .arg(cat.width())
                            .arg(cat.height())));
    // The status item reads the session's time left.
    QVERIFY(desk.c->planner().focusStatusText().contains(u':'));
}

// Water falls due a moment after start: the cat drinks; with a button held it does not, the cup stands
// beside the cat and "我也喝了" on it confirms.
void TestGuiDeskFocus::waterDrinkOrCup()
{
    {
        // The block ends this desk before init() below replaces its home folder and before a
        // second controller starts.
        RealDesk desk;
        QVERIFY(desk.start());
        QVERIFY(waterDueIn(desk.c->planner().today().store(), 2));
        // The whole list is compared, so a second reminder would fail as well as a missing one.
        QTRY_VERIFY_WITH_TIMEOUT(desk.received(QStringLiteral("remind")) == QStringLiteral("[\"drink\"]"),
                                 15000);
        QCOMPARE(desk.c->planner().reminderMotion(), std::optional(DeskReminderMotion::drink));
    }

    // QtTest calls init() once per test function, so the second desk needs this call to start
    // without what the first one stored.
    init();
    RealDesk desk;
    QVERIFY(desk.start());
    // The button goes down before the reminder is set and stays down until the water scene is
    // seen, so it is held at the moment the water falls due.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5"),
                     QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(waterDueIn(desk.c->planner().today().store(), 2));
    QTRY_VERIFY_WITH_TIMEOUT(desk.c->planner().workScene() == u"water", 15000);
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QCOMPARE(desk.received(QStringLiteral("remind")), QStringLiteral("[]"));
    QTRY_VERIFY(desk.received(QStringLiteral("work")).contains(QStringLiteral("\"scene\":\"water\"")));

    QWidget* prop = topLevel("workProp");
    QTRY_VERIFY(prop && x11.isViewable(quint32(prop->winId())));
    const QRect cup = x11.rootGeometry(quint32(prop->winId()));
    const QRect cat = x11.rootGeometry(quint32(desk.c->primaryCat().panel()->winId()));
    // The mirror of the mat: for a cat at x 1000 and 200 wide, the cup's right edge may be 961 to
    // 1098.
    QVERIFY(!cup.isEmpty() && cup.right() < cat.center().x() && cup.right() > cat.left() - 40 &&
            qAbs(cup.bottom() - cat.bottom()) < 40);

    // A click on the cup offers the answers; "我也喝了" confirms.
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(cup.center().x()), QString::number(cup.center().y())}));
    QTest::qWait(600);
    QVERIFY(click(cup.center()));
    QWidget* cue = topLevel("waterCue");
    QTRY_VERIFY(cue && cue->isVisible());
    auto* confirm = cue->findChild<QPushButton*>(QStringLiteral("confirmWater"));
    QTRY_VERIFY(confirm->isVisible());
    QVERIFY(xdotool({QStringLiteral("mousemove"),
                     QString::number(confirm->mapToGlobal(confirm->rect().center()).x()),
                     QString::number(confirm->mapToGlobal(confirm->rect().center()).y())}));
    QTest::qWait(600);
    QVERIFY(click(confirm->mapToGlobal(confirm->rect().center())));
    // Exactly one confirmation, sent without a value, which the JSON shows as null.
    QTRY_COMPARE(desk.received(QStringLiteral("waterConfirmed")), QStringLiteral("[null]"));
    // The schedule itself must survive the confirmation, as it is dereferenced here; only its
    // pending mark is gone.
    QVERIFY(!desk.c->planner().today().store().state().water->pendingSince);
    QTRY_VERIFY(!x11.isViewable(quint32(prop->winId())));
}

QTEST_MAIN(TestGuiDeskFocus)
#include "tst_gui_deskfocus.moc"
