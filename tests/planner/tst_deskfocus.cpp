// SPDX-License-Identifier: GPL-3.0-or-later
// Focus sessions, the work scene, water and reminder motions and the work commands on a controller of
// fakes: the wall clock and uptime are moved by hand, the plan is a real file in a temporary folder.
#include "app/commands/StatusMenu.h"
#include "planner/model/DeskFocusRules.h"
#include "planner/model/DeskPlanFiles.h"
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

namespace {

// A started desktop with a ready page; the wall clock starts at the real time so that the plan store,
// which reads the system clock, sees the same moments.
struct Desk {
    ControllerRig rig;
    // Borrowed from the rig: the address of what rig.start() returns, so it is never deleted here
    // and must not be used once the rig is gone.
    MewlinController* c = nullptr;

    explicit Desk(bool ready = true)
    {
        // Set before start(), so that the controller never reads another time first. Only whole
        // seconds are taken, which leaves this clock less than a second behind the system clock at
        // the start.
        rig.clock.wallTime =
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
        c = &rig.start();
        if (ready)
            rig.ready();
    }
    PlannerHooks& planner() const { return c->planner(); }
    bool work(DeskWorkCommand::Value command) const
    {
        return planner().performWork(DeskWorkCommand(command));
    }
    DeskPlan& plan() const { return c->planner().today().store(); }
    // Moves the fake clock only; no test waits for real time. Tests that need a session to notice
    // the new time call updateFocusClock() afterwards.
    void advance(double seconds) { rig.clock.advance(seconds); }
    // Payloads of one message the main page was sent, in order. Clearing the page's scripts starts
    // the count afresh, so a test clears them after its setup and before the step it measures.
    QList<QJsonValue> sent(const QString& name) const { return rig.web()->payloads(name); }
    // "running", "paused" or "finished", and an empty string when there is no session.
    QString phase() const { return DeskFocusRules::phase(planner().focus()); }
    // Seconds left in the session by the rig's clock, or -1 without a session, so that "no
    // session" and "finished with 0 left" stay distinct in the data tables.
    double left() const
    {
        const auto& focus = planner().focus();
        return focus ? focus->remaining(rig.clock.now()) : -1;
    }
    void setChime(bool on)
    {
        // Changes one field of a copy and stores the whole set again, so the other preferences
        // keep their values.
        DeskPreferences preferences = c->records().preferences();
        preferences.focusChime = on;
        c->records().setPreferences(preferences);
    }
    // Adds up the plays over every fake player whose file is the bell. Other sounds are left out,
    // and it does not matter which player object rang.
    int bells() const
    {
        int plays = 0;
        for (const FakeSoundPlayer* player : rig.sounds.players)
            if (player->path.endsWith(QStringLiteral("orvo-bell.wav")))
                plays += player->plays;
        return plays;
    }
    // Stores the plan with these changes.
    void store(bool quiet, bool waterPending, std::optional<double> countdownIn = std::nullopt)
    {
        // Starts from the current state, so whatever is not set below, such as the plan's items,
        // is kept.
        DeskPlanState state = plan().state();
        state.quiet = quiet;
        // The water dates are taken from the system clock, which the plan store reads, and not
        // from the rig's clock, which bring() may already have moved by minutes.
        const DeskDate now = DeskDate::fromDateTime(QDateTime::currentDateTimeUtc());
        // A pending invitation has been waiting for 5 s and the next one is 1800 s away, so no
        // second one falls due during a test. Without a pending invitation there is no water
        // schedule at all.
        if (waterPending)
            state.water = DeskWaterSchedule{30, {now.seconds + 1800}, DeskDate{now.seconds - 5}};
        else
            state.water.reset();
        // Earlier countdowns go first, so at most one is left and the status text has a single
        // candidate.
        state.countdowns.clear();
        // Counted from the rig's clock, since that is the one the tests move. After
        // bring("running") it stands 60 s ahead of the system clock, and a countdown of 75 s must
        // still read 1:15.
        if (countdownIn)
            state.countdowns.append(
                DeskCountdown(QUuid::createUuid(), QStringLiteral("茶"),
                              DeskDate{DeskDate::fromDateTime(rig.clock.now()).seconds + *countdownIn}));
        // A failed check in this helper returns from the helper alone. Qt Test records the
        // failure, but the calling test goes on with its next line.
        QVERIFY(plan().persist(state));
    }
    // Brings the session to a state: "none", "running" (a minute in), "paused" (then paused) or
    // "finished"; the session's title is "a".
    void bring(const QString& state)
    {
        // Returns before the scripts are cleared below, so with "none" the messages of the start
        // are still in the page's list.
        if (state == u"none")
            return;
        // 25 minutes are 1500 s. After the 60 s below 1440 s are left, which is the 24:00 and the
        // 1440.0 in the data tables.
        QVERIFY(planner().startFocus(25, QStringLiteral("a")));
        advance(60);
        if (state == u"paused")
            QVERIFY(planner().performWork({DeskWorkCommand::Pause{}}));
        // The remaining 24 * 60 = 1440 s bring the session to exactly 0. The clock update is what
        // turns it from running into finished.
        if (state == u"finished") {
            advance(24 * 60);
            planner().updateFocusClock();
        }
        // Stops a test at its setup if the session did not reach the wanted state, before its own
        // checks can mislead.
        QCOMPARE(phase(), state);
        // Drops the messages of the setup, so that a test counts only what its own steps send.
        rig.web()->scripts.clear();
    }
    // Lets a session run out and takes the break: the session ends and the cat stretches.
    void takeBreak()
    {
        // Starts a session of its own, so the desk must not have one yet: startFocus() refuses
        // while a session runs or is paused. The scripts are cleared before the break is taken, so
        // the messages of the break itself can still be counted.
        bring(QStringLiteral("finished"));
        QVERIFY(work(DeskWorkCommand::TakeBreak{}));
        // The break is a hold on the cat and not a session phase: the session is already gone
        // while the motion goes on.
        QVERIFY(planner().busy(CatHold::breakMotion));
    }
    // The cat drinks beside the cup, as a water invitation starts it.
    void drink() const { QVERIFY(planner().playReminderMotion(DeskReminderMotion::drink, std::nullopt)); }
};

// A "workProp" body with a small picture, `dx` points right of the cat's panel.
QJsonObject propMessage(const QString& kind, double dx = 200)
{
    // The picture only has to be a valid PNG that can be decoded; its 8 by 8 size has no relation
    // to the 40 by 40 frame below.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    // Only the cup can be dragged. `dx` becomes the x of the frame, so a large value places the
    // prop on another display while the cat stays where it is.
    return {{"type", "workProp"},
            {"kind", kind},
            {"frame", QJsonArray{dx, 4, 40, 40}},
            {"hit", QJsonArray{20, 20, 20, 20}},
            {"image", QString::fromLatin1(png.toBase64())},
            {"draggable", kind == u"water"}};
}

bool propShown()
{
    // The prop window is reached by its object name among the application's top-level widgets. If
    // none has been created yet, the prop counts as not shown.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"workProp")
            return w->isVisible();
    return false;
}

} // namespace

// Each test builds its own Desk, or a bare rig, so no session, preference or page message carries
// over from one data row to the next.
class TestDeskFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void commands_data();
    void commands();
    void sessionEnds_data();
    void sessionEnds();
    void statusText_data();
    void statusText();
    void focusMenu_data();
    void focusMenu();
    void scene_data();
    void scene();
    void sceneRules_data();
    void sceneRules();
    void sceneSentOnChange();
    void focusMatContact();
    void propVisibility_data();
    void propVisibility();
    void reminderMotion_data();
    void reminderMotion();
    void waterAnswer_data();
    void waterAnswer();
    void parkThought_data();
    void parkThought();
    void refusedPlan();
    void storedPropsSwitch_data();
    void storedPropsSwitch();

private:
    // The folder of the current row. It deletes its contents when it is replaced or destroyed, so
    // nothing may still use the plan in it at that time.
    std::unique_ptr<QTemporaryDir> home;
};

void TestDeskFocus::init()
{
    // Qt Test calls init() before every test function and every data row, so each one starts
    // without a stored plan. Assigning the new folder removes the one of the row before.
    home = std::make_unique<QTemporaryDir>();
    // Both variables have to be set before a controller is started, because the configuration and
    // data paths are looked up from them. refusedPlan() builds the plan's path from the same data
    // folder.
    qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
}

// The control window's commands answer whether they took effect.
void TestDeskFocus::commands_data()
{
    // In each row `before` is a state for bring() and `elapsed` the seconds that pass before the
    // command. The last three columns are the phase, the seconds left and the title expected
    // afterwards; a refused command must leave the session as it was.
    QTest::addColumn<QString>("before");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("title");

    QTest::newRow("start") << "none" << 0.0 << "start 25 x" << true << "running" << 1500.0 << "x";
    // The length has to be one that is offered, as in the menu with 5, 15, 25 and 45 minutes. 30
    // is a plausible number and still refused, and no session appears.
    QTest::newRow("start 30 refused") << "none" << 0.0 << "start 30 x" << false << "" << -1.0 << "";
    QTest::newRow("start 0 refused") << "none" << 0.0 << "start 0 x" << false << "" << -1.0 << "";
    QTest::newRow("start -5 refused") << "none" << 0.0 << "start -5 x" << false << "" << -1.0 << "";
    QTest::newRow("start while running")
        << "running" << 0.0 << "start 25 x" << false << "running" << 1440.0 << "a";
    QTest::newRow("start while paused")
        << "paused" << 0.0 << "start 25 x" << false << "paused" << 1440.0 << "a";
    QTest::newRow("start after finished")
        << "finished" << 0.0 << "start 15 b" << true << "running" << 900.0 << "b";
    // The menu passes no title, so the new session takes over the "a" of the finished one, where
    // "start 15 b" above replaces it. 45 minutes are 2700 s.
    QTest::newRow("menu start keeps the title")
        << "finished" << 0.0 << "menu 45" << true << "running" << 2700.0 << "a";
    QTest::newRow("pause nothing") << "none" << 0.0 << "pause" << false << "" << -1.0 << "";
    // A pause freezes the remaining time at 1500 - 60 = 1440 s.
    QTest::newRow("pause") << "running" << 0.0 << "pause" << true << "paused" << 1440.0 << "a";
    // 1440 - 1439.6 leaves 0.4 s. Any time above zero can still be paused, and the fraction is
    // kept and not rounded.
    QTest::newRow("pause with 0.4 s left")
        << "running" << 1439.6 << "pause" << true << "paused" << 0.4 << "a";
    // No time left: the session is not paused, the clock finishes it.
    QTest::newRow("pause with 0 s left")
        << "running" << 1440.0 << "pause" << false << "finished" << 0.0 << "a";
    // The 30 s spent paused do not count: the session resumes with the 1440 s it was paused with.
    QTest::newRow("resume") << "paused" << 30.0 << "pause" << true << "running" << 1440.0 << "a";
    QTest::newRow("pause finished") << "finished" << 0.0 << "pause" << false << "finished" << 0.0 << "a";
    QTest::newRow("break nothing") << "none" << 0.0 << "takeBreak" << false << "" << -1.0 << "";
    QTest::newRow("break running") << "running" << 0.0 << "takeBreak" << false << "running" << 1440.0 << "a";
    // Taking the break removes the session with its title, so the phase and the title are empty
    // and the time left reads -1.
    QTest::newRow("break finished") << "finished" << 0.0 << "takeBreak" << true << "" << -1.0 << "";
    // Extending is for finished sessions only and gives 5 minutes, 300 s, under the same title.
    QTest::newRow("extend finished") << "finished" << 0.0 << "extend" << true << "running" << 300.0 << "a";
    QTest::newRow("extend running") << "running" << 0.0 << "extend" << false << "running" << 1440.0 << "a";
    // Ending succeeds even when there is nothing to end, unlike pause, takeBreak and extend, which
    // answer false without a session.
    QTest::newRow("end nothing") << "none" << 0.0 << "end" << true << "" << -1.0 << "";
    QTest::newRow("end paused") << "paused" << 0.0 << "end" << true << "" << -1.0 << "";
    QTest::newRow("stroke") << "running" << 0.0 << "stroke" << true << "running" << 1440.0 << "a";
    QTest::newRow("water settings") << "none" << 0.0 << "waterSettings" << true << "" << -1.0 << "";
    QTest::newRow("open plan") << "none" << 0.0 << "openPlan" << true << "" << -1.0 << "";
}

void TestDeskFocus::commands()
{
    QFETCH(QString, before);
    QFETCH(double, elapsed);
    QFETCH(QString, command);
    QFETCH(bool, result);
    QFETCH(QString, after);
    QFETCH(double, left);
    QFETCH(QString, title);

    Desk desk;
    desk.bring(before);
    // The clock moves with no explicit clock update, so the command meets the session at the new
    // time. The two rows that pause just before and at the end depend on this.
    desk.advance(elapsed);
    // The words are split at spaces, so a title in the table has to be a single word. A command
    // that matches no branch below leaves `done` false.
    const QStringList words = command.split(u' ');
    bool done = false;
    if (words[0] == u"start")
        done = desk.work(DeskWorkCommand::Start{words[1].toInt(), words[2]});
    else if (words[0] == u"menu")
        done =
            (desk.planner().startFocus(words[1].toInt(), std::nullopt), desk.planner().focus().has_value());
    else if (command == u"pause")
        done = desk.work(DeskWorkCommand::Pause{});
    else if (command == u"takeBreak")
        done = desk.work(DeskWorkCommand::TakeBreak{});
    else if (command == u"extend")
        done = desk.work(DeskWorkCommand::Extend{});
    else if (command == u"end")
        done = desk.work(DeskWorkCommand::End{});
    else if (command == u"stroke")
        done = desk.work(DeskWorkCommand::Stroke{});
    else if (command == u"waterSettings")
        done = desk.work(DeskWorkCommand::WaterSettings{});
    else if (command == u"openPlan")
        done = desk.work(DeskWorkCommand::OpenPlan{});
    QCOMPARE(done, result);
    QCOMPARE(desk.phase(), after);
    QCOMPARE(desk.left(), left);
    QCOMPARE(desk.planner().session().title(), title);
    // The controller's hooks and the session object have to report the same focus, or the menus
    // and the page could show different states.
    QCOMPARE(desk.planner().session().focus(), desk.planner().focus());
    // Both commands open the same plan window and differ in the draft's destination, so that is
    // what tells them apart.
    if (command == u"waterSettings" || command == u"openPlan")
        QCOMPARE(desk.planner().today().draft->destination(), command == u"openPlan"
                                                                  ? DeskPlanDraft::Destination::tasks
                                                                  : DeskPlanDraft::Destination::water);
    // A stroke may reach the page as either of two calls, and both are accepted.
    if (command == u"stroke")
        QVERIFY(desk.rig.web()->calls().contains(QStringLiteral("stroke")) ||
                desk.rig.web()->calls().contains(QStringLiteral("action")));
}

// A running session reaching its end, wherever the cat is.
void TestDeskFocus::sessionEnds_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("chime");
    QTest::addColumn<bool>("finishedSent");
    QTest::addColumn<bool>("peek");
    QTest::addColumn<int>("bells");
    QTest::addColumn<QString>("status");

    QTest::newRow("shown") << "shown" << true << true << false << 1 << "休息一下";
    QTest::newRow("shown, no chime") << "shown" << false << true << false << 0 << "休息一下";
    // Do-not-disturb suppresses the message and the bell even with the chime on, and the status
    // text shows it in place of the break.
    QTest::newRow("quiet") << "quiet" << true << false << false << 0 << "免打扰";
    // A tucked cat is still told, and also peeks out of its corner. The chime is off in this row,
    // so no bell rings.
    QTest::newRow("tucked") << "tucked" << false << true << true << 0 << "休息一下";
    // A hidden cat gets no message, but the bell still rings: the chime depends on the preference
    // and on do-not-disturb, not on the cat being seen.
    QTest::newRow("hidden") << "hidden" << true << false << false << 1 << "休息一下";
}

void TestDeskFocus::sessionEnds()
{
    QFETCH(QString, where);
    QFETCH(bool, chime);
    QFETCH(bool, finishedSent);
    QFETCH(bool, peek);
    QFETCH(int, bells);
    QFETCH(QString, status);

    Desk desk;
    desk.setChime(chime);
    QVERIFY(desk.planner().startFocus(5, std::nullopt));
    // The cat is tucked, hidden or silenced only after the session has started, since the rows are
    // about where it is when the time runs out.
    if (where == u"tucked")
        desk.rig.tuck();
    if (where == u"hidden") {
        desk.c->visibility().setHidden(true);
        desk.c->visibility().updateVisibility();
    }
    if (where == u"quiet")
        desk.store(true, false);
    // Starting, tucking and hiding may all have sent messages. Only those of the ending are
    // counted below.
    desk.rig.web()->scripts.clear();
    // 5 minutes are 300 s. At 299 s the session has to be running still, and the next second ends
    // it, which pins the limit to the exact second.
    desk.advance(299);
    desk.planner().updateFocusClock();
    QCOMPARE(desk.phase(), QStringLiteral("running"));
    desk.advance(1);
    desk.planner().updateFocusClock();
    QCOMPARE(desk.phase(), QStringLiteral("finished"));
    QCOMPARE(desk.sent(QStringLiteral("focusFinished")).size(), finishedSent ? 1 : 0);
    const auto& animation = desk.c->corner().animation();
    // A peek is recognised by the reason of the corner animation. Other animations, or none, count
    // as no peek.
    QCOMPARE(animation && animation->reason == DeskCatCorner::Reason::focusFinished, peek);
    QCOMPARE(desk.bells(), bells);
    QCOMPARE(desk.planner().focusStatusText(), status);
    // The finished state stays; no second message or chime.
    desk.advance(1);
    desk.planner().updateFocusClock();
    QCOMPARE(desk.sent(QStringLiteral("focusFinished")).size(), finishedSent ? 1 : 0);
    QCOMPARE(desk.bells(), bells);
    if (where == u"quiet") {
        // Do-not-disturb switched off shows the break.
        desk.planner().toggleTodayQuiet();
        QCOMPARE(desk.planner().focusStatusText(), QStringLiteral("休息一下"));
    }
}

void TestDeskFocus::statusText_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("session");
    QTest::addColumn<double>("countdown"); // seconds away; 0 for none
    QTest::addColumn<bool>("water");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << false << "none" << 0.0 << false << "";
    // Seconds are rounded up, so 59.2 s left read as a full minute and zero is not shown while
    // time remains.
    QTest::newRow("countdown rounded up") << false << "none" << 59.2 << false << "1:00";
    // From an hour on the text gains a field: 3600 s read 1:00:00, where 75 s below read 1:15.
    QTest::newRow("countdown of an hour") << false << "none" << 3600.0 << false << "1:00:00";
    QTest::newRow("water") << false << "none" << 0.0 << true << "喝水";
    QTest::newRow("countdown before water") << false << "none" << 75.0 << true << "1:15";
    // Several sources compete for one line of text: do-not-disturb comes first, then the session,
    // then a countdown, then water. This row has all but the first, and the session's 1440 s win
    // as 24:00.
    QTest::newRow("focus before countdown") << false << "running" << 75.0 << true << "24:00";
    QTest::newRow("paused label") << false << "paused" << 0.0 << false << "24:00";
    QTest::newRow("quiet first") << true << "running" << 75.0 << true << "免打扰";
}

void TestDeskFocus::statusText()
{
    QFETCH(bool, quiet);
    QFETCH(QString, session);
    QFETCH(double, countdown);
    QFETCH(bool, water);
    QFETCH(QString, text);

    Desk desk;
    desk.bring(session);
    // Stored after bring(), because the countdown is measured from the clock that bring() has
    // moved. A 0 in the table becomes "no countdown" and not one that is due now.
    desk.store(quiet, water, countdown > 0 ? std::optional(countdown) : std::nullopt);
    // Watched only from here, so that changes of the text during the setup are not counted. The
    // first update may announce the text once, and the second has nothing new to announce.
    QSignalSpy titles(&desk.planner(), &PlannerHooks::statusTextChanged);
    desk.planner().updateFocusClock();
    QCOMPARE(desk.planner().focusStatusText(), text);
    // The status item's title is refreshed only when the text changes.
    desk.planner().updateFocusClock();
    QVERIFY(titles.size() <= 1);
    QCOMPARE(desk.c->menus().statusMenu()->statusTitle(), text);
}

void TestDeskFocus::focusMenu_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("firstTag");
    QTest::addColumn<QString>("afterFirst");

    // Only the start items carry a tag, their length in minutes, so the first one has 5. The
    // actions for an existing session carry 0.
    QTest::newRow("none") << "none"
                          << QStringList{"专注 5 分钟", "专注 15 分钟", "专注 25 分钟", "专注 45 分钟"} << 5
                          << "running";
    QTest::newRow("running") << "running" << QStringList{"暂停 · 24:00", "结束专注"} << 0 << "paused";
    QTest::newRow("paused") << "paused" << QStringList{"继续 · 24:00", "结束专注"} << 0 << "running";
    // The first item takes the break, which ends the session, so the phase afterwards is empty.
    QTest::newRow("finished") << "finished" << QStringList{"休息一下", "再做 5 分钟", "关闭休息提醒"} << 0
                              << "";
}

// The status menu's focus submenu, rebuilt as the menu opens; its first item acts.
void TestDeskFocus::focusMenu()
{
    QFETCH(QString, session);
    QFETCH(QStringList, items);
    QFETCH(int, firstTag);
    QFETCH(QString, afterFirst);

    Desk desk;
    desk.bring(session);
    desk.planner().updateFocusClock();
    StatusMenu& menu = *desk.c->menus().statusMenu();
    // The submenu is filled here, so its actions must be read after this call.
    menu.menuWillOpen();
    const QMenu* submenu = menu.item(QStringLiteral("14"))->menu();
    QStringList titles;
    for (const QAction* action : submenu->actions())
        titles.append(action->text());
    QCOMPARE(titles, items);
    // The tag is compared before the item is triggered, because triggering changes the session
    // that this list was built for.
    QCOMPARE(submenu->actions().first()->data().toInt(), firstTag);
    submenu->actions().first()->trigger();
    QCOMPARE(desk.phase(), afterFirst);
    menu.menuDidClose();
}

void TestDeskFocus::scene_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("breakMotion");
    QTest::addColumn<bool>("water");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<double>("progress");

    QTest::newRow("nothing") << "none" << false << false << 0.0 << ""
                             << "" << 0.0;
    QTest::newRow("water") << "none" << false << true << 0.0 << "water"
                           << "" << 0.0;
    // A session takes the scene even while water waits. 60 of 1500 s have passed, which is a
    // progress of 0.04.
    QTest::newRow("water during a session") << "running" << false << true << 0.0 << "focus"
                                            << "running" << 0.04;
    // During the break motion waiting water does not bring the cup: the scene stays empty until
    // the cat is done. The session is "none" because takeBreak() starts and ends one itself.
    QTest::newRow("water after the break motion") << "none" << true << true << 0.0 << ""
                                                  << "" << 0.0;
    // 60 + 1439.4 = 1499.4 s of 1500 are a progress of 0.9996. It is cut to 0.999, as rounding
    // would give 1 for a session that is still running.
    QTest::newRow("progress floored") << "running" << false << false << 1439.4 << "focus"
                                      << "running" << 0.999;
}

// "work" carries the scene, the phase and the progress in thousandths.
void TestDeskFocus::scene()
{
    QFETCH(QString, session);
    QFETCH(bool, breakMotion);
    QFETCH(bool, water);
    QFETCH(double, elapsed);
    QFETCH(QString, scene);
    QFETCH(QString, phase);
    QFETCH(double, progress);

    Desk desk;
    desk.bring(session);
    desk.store(false, water);
    desk.advance(elapsed);
    if (breakMotion) {
        // Taking the break tells the page its scene (a reload would end the motion).
        desk.takeBreak();
    } else {
        // A page loaded anew is told the scene when it is ready.
        desk.c->primaryCat().page().reloadPet();
        desk.rig.web()->scripts.clear();
        desk.rig.web()->post({{"type", "ready"}});
    }
    QCOMPARE(desk.planner().workScene(), scene);
    const QList<QJsonValue> works = desk.sent(QStringLiteral("work"));
    // Both ways above have to lead to a single message: none would leave the page without its
    // scene, and two would mean that it is sent without a change.
    QCOMPARE(works.size(), 1);
    const QJsonObject work = works.last().toObject();
    QCOMPARE(work.value("scene").toString(), scene);
    QCOMPARE(work.value("phase").toString(), phase);
    QCOMPARE(work.value("progress").toDouble(), progress);
    QCOMPARE(work.value("showsProps").toBool(), true);
}

void TestDeskFocus::sceneRules_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("breakMotion");
    QTest::addColumn<QString>("scene");

    QTest::newRow("paused with a break motion") << "paused" << true << "";
    QTest::newRow("paused") << "paused" << false << "focus";
    QTest::newRow("finished with a break motion") << "finished" << true << "focus";
}

// A break motion hides a paused session's mat; a finished session keeps it.
void TestDeskFocus::sceneRules()
{
    // The rule is called directly with made-up states, since takeBreak() leaves no session behind
    // and so cannot combine a break motion with a paused or finished one.
    QFETCH(QString, session);
    QFETCH(bool, breakMotion);
    QFETCH(QString, scene);
    const DeskFocus focus = session == u"paused" ? DeskFocus::paused(60) : DeskFocus::finished();
    QCOMPARE(DeskFocusRules::scene(focus, breakMotion, false), scene);
}

void TestDeskFocus::sceneSentOnChange()
{
    Desk desk;
    QVERIFY(desk.planner().startFocus(25, std::nullopt));
    // The number of messages a start sends is not fixed here, only that there is at least one.
    // Everything after is compared with this count.
    const qsizetype started = desk.sent(QStringLiteral("work")).size();
    QVERIFY(started > 0);
    // Nothing has changed since the start, so repeated syncs send nothing. The controller may
    // therefore sync as often as it likes.
    desk.planner().syncWorkScene();
    desk.planner().syncWorkScene();
    QCOMPARE(desk.sent(QStringLiteral("work")).size(), started);
    // A second moves the progress by more than a thousandth.
    desk.advance(1.5);
    // 1.5 of 1500 s are one thousandth, the smallest step of the progress that the page is told,
    // so this update sends exactly one message.
    desk.planner().updateFocusClock();
    QCOMPARE(desk.sent(QStringLiteral("work")).size(), started + 1);
    // Putting the props away alone sends a new one, and stores the switch.
    desk.planner().toggleWorkProps();
    QCOMPARE(desk.sent(QStringLiteral("work")).size(), started + 2);
    QCOMPARE(desk.sent(QStringLiteral("work")).last().toObject().value("showsProps").toBool(), false);
    // The preference is stored the other way round from the message: hideWorkProps is true when
    // showsProps is false.
    QCOMPARE(desk.rig.prefs().boolValue(QStringLiteral("hideWorkProps")), std::optional(true));
    QVERIFY(!desk.c->centerBindings().controlWindow().showsWorkProps);
    // The same page reporting ready again is not told again.
    desk.rig.web()->post({{"type", "ready"}});
    QCOMPARE(desk.sent(QStringLiteral("work")).size(), started + 2);
}

// The first evaluation of the focus prop tells the page the cat is off it; the same contact is not told
// twice.
void TestDeskFocus::focusMatContact()
{
    Desk desk;
    QVERIFY(desk.planner().startFocus(25, std::nullopt));
    // No prop has been reported by the page yet, so there is no mat to compare the cat with and
    // nothing is sent.
    desk.planner().updateWorkPropVisibility();
    QCOMPARE(desk.sent(QStringLiteral("focusMatContact")).size(), 0);
    // A body with only the kind is enough to make the mat known. The frame and the picture that
    // propMessage() adds are not needed for the contact.
    desk.rig.web()->post({{"type", "workProp"}, {"kind", "focus"}});
    desk.planner().updateWorkPropVisibility();
    QCOMPARE(desk.sent(QStringLiteral("focusMatContact")), QList<QJsonValue>{false});
    desk.planner().updateWorkPropVisibility();
    QCOMPARE(desk.sent(QStringLiteral("focusMatContact")).size(), 1);
}

void TestDeskFocus::propVisibility_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("water");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("shown");

    QTest::newRow("focus mat") << "focus"
                               << "running" << false << "" << true;
    // The cup waits for the break motion to end, as the scene does, although the invitation is
    // pending.
    QTest::newRow("cup during a break motion") << "water"
                                               << "none" << true << "break" << false;
    QTest::newRow("cup") << "water"
                         << "none" << true << "" << true;
    QTest::newRow("cup during a session") << "water"
                                          << "running" << true << "" << false;
    QTest::newRow("cup put away") << "water"
                                  << "none" << true << "away" << false;
    // Drinking overrides the switch: the cat needs its cup for as long as the motion lasts, even
    // with the props put away.
    QTest::newRow("cup put away while drinking") << "water"
                                                 << "none" << true << "awayDrinking" << true;
    QTest::newRow("cup while drinking, nothing waits") << "water"
                                                       << "none" << false << "drinking" << true;
    QTest::newRow("cup on a covered display") << "water"
                                              << "none" << true << "covered" << false;
    QTest::newRow("cup beside a covered display") << "water"
                                                  << "none" << true << "coveredElsewhere" << true;
    QTest::newRow("study") << "focus"
                           << "running" << false << "study" << false;
    QTest::newRow("cat hidden") << "water"
                                << "none" << true << "hidden" << false;
    // A tucked cat hides the mat but not the cup, so a water invitation can still be seen and
    // answered.
    QTest::newRow("cat tucked, cup revealed") << "water"
                                              << "none" << true << "tucked" << true;
    QTest::newRow("cat tucked, mat") << "focus"
                                     << "running" << false << "tucked" << false;
}

// Whether the desk prop's window shows.
void TestDeskFocus::propVisibility()
{
    QFETCH(QString, kind);
    QFETCH(QString, session);
    QFETCH(bool, water);
    QFETCH(QString, situation);
    QFETCH(bool, shown);

    Desk desk;
    // A second display to the right of the first, from x 1920 to 3840, whose bottom 30 points are
    // not available to windows. It has to exist before a prop is placed on it.
    desk.rig.screens.list.append(makeScreen(7, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050)));
    desk.bring(session);
    // The plan is stored before the situations below, since the break and the drink should start
    // with the water already waiting or absent.
    desk.store(false, water);
    if (situation == u"break")
        desk.takeBreak();
    if (situation == u"drinking" || situation == u"awayDrinking")
        desk.drink();
    if (situation == u"study")
        QVERIFY(desk.rig.study());
    if (situation == u"hidden") {
        desk.c->visibility().setHidden(true);
        desk.c->visibility().updateVisibility();
    }
    if (situation == u"tucked")
        desk.rig.tuck();
    // The cup stands on the second display, whose full-screen window covers it.
    const double dx = situation == u"covered" ? 2400 : 200;
    if (situation.startsWith(u"covered")) {
        // A window of another process with exactly the bounds of the second display counts as
        // full-screen there.
        WindowInfo window;
        window.pid = 4242;
        window.bounds = Rect(1920, 0, 1920, 1080);
        desk.rig.windows.windows = QList<WindowInfo>{window};
        desk.c->visibility().updateFullScreenVisibility();
    }
    // The prop is reported after the situation has been set up, so the window is judged in that
    // situation from its first appearance.
    desk.rig.web()->post(propMessage(kind, dx));
    if (situation == u"away" || situation == u"awayDrinking") {
        desk.planner().toggleWorkProps();
        // Putting the props away ends the drink at once.
        if (situation == u"awayDrinking") {
            QVERIFY(!desk.planner().reminderMotion());
            // The drink starts again with the props already put away. Only this order shows that
            // the motion brings the cup out in spite of the switch.
            desk.drink();
        }
    }
    desk.planner().updateWorkPropVisibility();
    QCOMPARE(propShown(), shown);
}

void TestDeskFocus::reminderMotion_data()
{
    QTest::addColumn<QString>("motion");
    QTest::addColumn<QString>("cat"); // "", "main", "companion"
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("mainPage"); // the main page's "remind", or ""
    QTest::addColumn<bool>("companionNote");

    QTest::newRow("takeNote") << "takeNote"
                              << ""
                              << "shown" << true << "takeNote" << false;
    // Taking a note is refused in every phase of a session, so that the cat is not called away
    // from it. Delivering one is allowed while it runs, as the row below the three shows.
    QTest::newRow("takeNote running") << "takeNote"
                                      << ""
                                      << "running" << false << "" << false;
    QTest::newRow("takeNote paused") << "takeNote"
                                     << ""
                                     << "paused" << false << "" << false;
    QTest::newRow("takeNote finished") << "takeNote"
                                       << ""
                                       << "finished" << false << "" << false;
    QTest::newRow("deliverNote running") << "deliverNote"
                                         << ""
                                         << "running" << true << "deliverNote" << false;
    // Only this row plays on a companion's own page. The main page then hears nothing, since one
    // cat alone acts out a motion.
    QTest::newRow("takeNote companion") << "takeNote"
                                        << "companion"
                                        << "shown" << true << "" << true;
    // A companion whose window is not on screen is not replaced by the main cat: the motion is
    // refused.
    QTest::newRow("takeNote companion hidden") << "takeNote"
                                               << "companion"
                                               << "companionHidden" << false << "" << false;
    // Delivering stays with the main cat even when a companion is named.
    QTest::newRow("deliverNote for a companion") << "deliverNote"
                                                 << "companion"
                                                 << "shown" << true << "deliverNote" << false;
    QTest::newRow("takeNote for the main cat") << "takeNote"
                                               << "main"
                                               << "shown" << true << "takeNote" << false;
    // A hidden cat is not brought out to take a note, but it is for delivering one, as the next
    // row shows.
    QTest::newRow("takeNote hidden cat") << "takeNote"
                                         << "main"
                                         << "hidden" << false << "" << false;
    QTest::newRow("deliverNote hidden cat") << "deliverNote"
                                            << ""
                                            << "hidden" << true << "deliverNote" << false;
    QTest::newRow("drink tucked") << "drink"
                                  << ""
                                  << "tucked" << true << "drink" << false;
    QTest::newRow("takeNote tucked") << "takeNote"
                                     << ""
                                     << "tucked" << true << "takeNote" << false;
    // Do-not-disturb and a toy that is out both refuse a motion before either page hears of it.
    QTest::newRow("quiet") << "deliverNote"
                           << ""
                           << "quiet" << false << "" << false;
    QTest::newRow("toy out") << "drink"
                             << ""
                             << "keyboard" << false << "" << false;
}

// Where a reminder motion plays, how a hidden or tucked cat is brought out for it and put back.
void TestDeskFocus::reminderMotion()
{
    QFETCH(QString, motion);
    QFETCH(QString, cat);
    QFETCH(QString, situation);
    QFETCH(bool, result);
    QFETCH(QString, mainPage);
    QFETCH(bool, companionNote);

    Desk desk;
    desk.rig.screens.list.append(makeScreen(7, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050)));
    FakeCompanion* companion = addCompanion(*desk.c, Rect(2200, 100, 356, 272));
    // The companion's page has to report ready, and its window has to be on a known display,
    // before it can play a motion. Its rectangle at x 2200 lies on the second display.
    companion->web()->post({{"type", "ready"}});
    companion->onScreen = desk.rig.screens.list.at(1);
    if (situation == u"running" || situation == u"paused" || situation == u"finished")
        desk.bring(situation);
    if (situation == u"companionHidden")
        companion->window->orderOut();
    if (situation == u"hidden") {
        desk.c->visibility().setHidden(true);
        desk.c->visibility().updateVisibility();
    }
    if (situation == u"tucked")
        desk.rig.tuck();
    if (situation == u"quiet")
        desk.store(true, false);
    if (situation == u"keyboard")
        desk.c->keyboard().pickKeyboard(DeskKeyboardSkin::amber);
    // Both pages are cleared after the situation is in place, so the "remind" messages counted
    // below come from the one request.
    desk.rig.web()->scripts.clear();
    companion->web()->scripts.clear();

    // Without a named cat no id is passed and the choice is left to the planner. The main cat has
    // a fixed id, while the companion's comes from its profile.
    const std::optional<QUuid> id = cat == u"main"        ? std::optional(DeskCatProfile::primaryID)
                                    : cat == u"companion" ? std::optional(companion->profile().id)
                                                          : std::nullopt;
    const DeskReminderMotion played = *fromRaw<DeskReminderMotion>(motion);
    QCOMPARE(desk.planner().playReminderMotion(played, id), result);
    if (situation == u"tucked" && result) {
        // The cat comes out of its corner first; the motion starts when it has arrived.
        QCOMPARE(desk.c->corner().animation()->reason, DeskCatCorner::Reason::reminder);
        // Zero means that no deadline is set: the motion has been accepted but has not started, so
        // the time the cat spends on its way is not taken off it.
        QCOMPARE(desk.planner().reminderMotionUntil(), 0.0);
        // The page answers with the id of the running animation, which ties the arrival to this
        // move.
        desk.rig.web()->post({{"type", "cornerFinished"}, {"id", desk.c->corner().animation()->id}});
        // The deadline is counted from the arrival: 12 s for a drink and 2.25 s for a note. The
        // uptime moves only by hand, so it can be compared exactly.
        QCOMPARE(desk.planner().reminderMotionUntil(),
                 desk.rig.clock.uptime() + (played == DeskReminderMotion::drink ? 12 : 2.25));
    }
    const QList<QJsonValue> reminds = desk.sent(QStringLiteral("remind"));
    QCOMPARE(reminds.isEmpty() ? QString() : reminds.last().toString(), mainPage);
    QCOMPARE(companion->web()->payloads(QStringLiteral("remind")).size(), companionNote ? 1 : 0);
    // A refused motion, or one on the companion's page, leaves the main cat nothing to end or to
    // put back.
    if (mainPage.isEmpty())
        return;
    QVERIFY(desk.c->visibility().showingPet());
    // At its deadline the motion ends and the cat goes back where it was.
    desk.advance(13);
    desk.planner().endExpiredReminderMotion(desk.rig.clock.uptime(),
                                            desk.c->centerBindings().controlWindowShown());
    QVERIFY(!desk.planner().reminderMotion());
    QCOMPARE(desk.sent(QStringLiteral("cancelReminder")), QList<QJsonValue>{false});
    if (situation == u"hidden")
        QVERIFY(!desk.c->visibility().showingPet());
    if (situation == u"tucked")
        QCOMPARE(desk.c->corner().animation()->reason, DeskCatCorner::Reason::reminderReturn);
}

void TestDeskFocus::waterAnswer_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("confirmations");
    QTest::addColumn<bool>("drinkEnds");

    QTest::newRow("confirmed") << "none" << true << true << true << 1 << true;
    // "Later" is an accepted answer too: it ends the invitation and the drink, but the page is
    // told nothing, because nothing was drunk.
    QTest::newRow("later") << "none" << true << false << true << 0 << true;
    // An answer without an invitation is refused and leaves a drink motion alone, so a stray
    // answer cannot cut it short.
    QTest::newRow("nothing pending") << "none" << false << true << false << 0 << false;
    // A paused or finished session keeps the page silent, but the answer is stored and the drink
    // ends as usual.
    QTest::newRow("paused session") << "paused" << true << true << true << 0 << true;
    QTest::newRow("finished session") << "finished" << true << true << true << 0 << true;
}

// The answer to a water invitation: stored, the drink motion ends, the page hears of a drink.
void TestDeskFocus::waterAnswer()
{
    QFETCH(QString, session);
    QFETCH(bool, pending);
    QFETCH(bool, confirmed);
    QFETCH(bool, result);
    QFETCH(int, confirmations);
    QFETCH(bool, drinkEnds);

    Desk desk;
    desk.bring(session);
    desk.store(false, pending);
    // Only without a session does the water decide the scene; with one the mat would take its
    // place and this check would not apply.
    if (session == u"none")
        QCOMPARE(desk.planner().workScene(), pending ? QStringLiteral("water") : QString());
    // The cat drinks while the water waits; a pressed button holds it back.
    desk.rig.globalInput.buttons = 1;
    QVERIFY(!desk.planner().canAnimateWater());
    desk.rig.globalInput.buttons = 0;
    QVERIFY(desk.planner().canAnimateWater());
    desk.drink();
    desk.rig.web()->scripts.clear();
    QCOMPARE(desk.work(DeskWorkCommand::WaterResponse{confirmed}), result);
    QCOMPARE(desk.sent(QStringLiteral("waterConfirmed")).size(), confirmations);
    QCOMPARE(!desk.planner().reminderMotion(), drinkEnds);
    // Both answers clear the waiting mark but keep the schedule. The check depends on the result
    // because without an invitation the plan has no water schedule to look into.
    if (result)
        QVERIFY(!desk.plan().state().water->pendingSince);
}

void TestDeskFocus::parkThought_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("told");

    QTest::newRow("running") << "running"
                             << "买牛奶" << false << true << 1;
    // The thought is kept in the plan although the cat is hidden; only the page's reaction is left
    // out.
    QTest::newRow("running, hidden") << "running"
                                     << "买牛奶" << true << true << 0;
    // A text of nothing but spaces counts as empty and adds no item.
    QTest::newRow("blank") << "running"
                           << "  " << false << false << 0;
    QTest::newRow("paused") << "paused"
                            << "买牛奶" << false << false << 0;
    QTest::newRow("finished") << "finished"
                              << "买牛奶" << false << false << 0;
    QTest::newRow("no session") << "none"
                                << "买牛奶" << false << false << 0;
}

void TestDeskFocus::parkThought()
{
    QFETCH(QString, session);
    QFETCH(QString, text);
    QFETCH(bool, hidden);
    QFETCH(bool, result);
    QFETCH(int, told);

    Desk desk;
    desk.bring(session);
    if (hidden) {
        desk.c->visibility().setHidden(true);
        desk.c->visibility().updateVisibility();
    }
    // The count is taken before the command, so that the check is about the one item added and not
    // about what the plan held already.
    const qsizetype items = desk.plan().state().items.size();
    QCOMPARE(desk.work(DeskWorkCommand::ParkThought{text}), result);
    QCOMPARE(desk.sent(QStringLiteral("parkThought")).size(), told);
    QCOMPARE(desk.plan().state().items.size(), items + (result ? 1 : 0));
    // The thought field opens only during a running session.
    QCOMPARE(desk.planner().openThoughtFromMenu(), session == u"running");
}

// A plan store that could not take its file: do-not-disturb and water read as empty, plan-backed commands
// answer false and nothing is written.
void TestDeskFocus::refusedPlan()
{
    const QString file = home->path() + QStringLiteral("/data/OrvoDesktop/Plan.json");
    // The folder is made first, since the lock has to be taken in it before any desk has started
    // there.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // The test holds the plan's lock itself, as a second running program would, so the store of
    // the desk below cannot get it.
    const int held = DeskPlanFiles::lock(file);
    QVERIFY(held >= 0);
    {
        Desk desk;
        QVERIFY(!desk.planner().quiet());
        // A focus session does not depend on the plan and still starts, so the refusals below are
        // due to the plan and not to a missing session.
        QVERIFY(desk.planner().startFocus(25, std::nullopt));
        QVERIFY(!desk.work(DeskWorkCommand::ParkThought{QStringLiteral("x")}));
        QVERIFY(!desk.work(DeskWorkCommand::WaterResponse{true}));
        QVERIFY(!desk.work(DeskWorkCommand::WaterResponse{false}));
        QCOMPARE(desk.sent(QStringLiteral("waterConfirmed")).size(), 0);
        // Switching do-not-disturb on has no effect without a plan to store it in, so it reads as
        // off before and after.
        desk.planner().toggleTodayQuiet();
        QVERIFY(!desk.planner().quiet());
    }
    // Checked after the desk is gone, so a write during its shutdown would be noticed too. The
    // lock is still held here and is released only below.
    QVERIFY(!QFileInfo::exists(file));
    ::close(held);
}

void TestDeskFocus::storedPropsSwitch_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("item");

    QTest::newRow("missing") << QVariant() << true << "收起桌边道具";
    QTest::newRow("put away") << QVariant(true) << false << "显示桌边道具";
    QTest::newRow("shown") << QVariant(false) << true << "收起桌边道具";
    // The text "true" is not a Boolean and is not converted to one, so the props stay out, as with
    // a missing value.
    QTest::newRow("text") << QVariant(QStringLiteral("true")) << true << "收起桌边道具";
}

// "hideWorkProps" as stored: only a Boolean puts the props away.
void TestDeskFocus::storedPropsSwitch()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shows);
    QFETCH(QString, item);

    // A bare rig and not a Desk, because the preference has to be stored before the start and a
    // Desk starts in its constructor.
    ControllerRig rig;
    // An invalid value stands for a key that was never written, which is not the same as a stored
    // false.
    if (stored.isValid())
        rig.prefs().set(QStringLiteral("hideWorkProps"), stored);
    MewlinController& c = rig.start();
    QCOMPARE(c.planner().showsWorkProps(), shows);
    QCOMPARE(c.centerBindings().controlWindow().showsWorkProps, shows);
    c.menus().statusMenu()->refresh();
    // The menu item names what a click would do and not the current state: with the props shown it
    // offers to put them away.
    QCOMPARE(c.menus().statusMenu()->item(QStringLiteral("26"))->text(), item);
}

QTEST_MAIN(TestDeskFocus)
#include "tst_deskfocus.moc"
