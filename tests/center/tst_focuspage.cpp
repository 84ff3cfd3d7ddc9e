// SPDX-License-Identifier: GPL-3.0-or-later
// The focus page offscreen over a real plan store on a fake clock, a focus session and a recording of the
// commands it sends: the four states with their texts, buttons and commands, the clock, the to-do picker,
// the thought rules, the parked count and the interruption switch.
#include "center/views/DeskCenterState.h"
#include "planner/model/DeskWorkSession.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/PlanRig.h"
#include "support/QmlHarness.h"

#include <QQuickItem>
#include <QtTest>

namespace {

// The text form, with the session's title when the command names one.
QString describe(const PetMenuCommand& command)
{
    // Each get_if yields null unless the command holds that alternative, so at most one of the two
    // pointers is set.
    const auto* start = std::get_if<PetCommand::StartFocus>(&command);
    const auto* park = std::get_if<PetCommand::ParkThought>(&command);
    // A title that is present but empty still prints its brackets: "startFocus.15 []" means an
    // empty title was sent, while a bare "startFocus.15" would mean none was.
    if (start && start->title)
        return petMenuCommandName(command) + QStringLiteral(" [%1]").arg(*start->title);
    // The text goes in as it came, so a test can tell "  idea  " from "idea".
    if (park)
        return QStringLiteral("parkThought [%1]").arg(park->text);
    return petMenuCommandName(command);
}

// Everything one test needs, wired together. Members are destroyed in reverse order, so the
// harness with its view goes first, then the state, then the session and plan whose pointers the
// state was given; keep the harness last and the state after both.
struct Rig {
    FakeAccessibilitySettings display;
    PlanRig plan;
    DeskWorkSession session;
    DeskCenterState state;
    QStringList sent;
    // When false, a ParkThought is still recorded in `sent` but never reaches the plan, which
    // plays a desk that refuses the thought.
    bool answer = true;
    int thoughtsShown = 0;
    QmlHarness harness{&display};

    Rig()
    {
        // Seconds, so 25 minutes. The progress values in states_data() are worked out against this
        // 1500.
        session.duration = 1500;
        state.setPlanner(plan.plan.get(), nullptr, nullptr);
        state.setSession(&session);
        // A thought the desk takes is parked in the plan.
        QObject::connect(
            state.switches(), &DeskCenterSwitches::commanded, &state, [this](const PetMenuCommand& command) {
                // Commands are only recorded here, apart from a thought: a start or a pause does
                // not change the session, so the page stays in the phase that enter() gave it.
                sent.append(describe(command));
                if (const auto* park = std::get_if<PetCommand::ParkThought>(&command); park && answer)
                    QVERIFY(plan.plan->parkThought(park->text));
            });
        state.focusInputs()->showThoughts = [this] { ++thoughtsShown; };
        QVERIFY(harness.load(QByteArray("import Mewlin\nDeskCenterFocus {}"), QSize(820, 560)));
        harness.root()->setProperty("center", QVariant::fromValue(&state));
        harness.settle();
    }

    // "ready", "running" (with `seconds` left), "paused" (with `seconds`) or "finished".
    void enter(const QString& phase, double seconds = 0, const QString& title = {})
    {
        session.setTitle(title);
        // A running focus holds the instant it ends on the fake clock, so its time left shrinks as
        // that clock advances; a paused one holds the seconds left themselves. An unknown phase
        // name falls through to no focus, the same as "ready".
        if (phase == u"running")
            session.setFocus(DeskFocus::running(plan.clock.now().addMSecs(qint64(seconds * 1000))));
        else if (phase == u"paused")
            session.setFocus(DeskFocus::paused(seconds));
        else if (phase == u"finished")
            session.setFocus(DeskFocus::finished());
        else
            session.setFocus(std::nullopt);
        harness.settle();
    }
    QUuid addItem(const QString& title)
    {
        // QVERIFY returns without a value when it fails, which a function returning QUuid does not
        // allow; the lambda gives it a void body to leave.
        [&] { QVERIFY(plan.plan->saveItem(std::nullopt, title, {}, std::nullopt, std::nullopt)); }();
        // Relies on the plan putting a new item at the end of its list.
        return plan.plan->state().items.last().id;
    }
    QObject* page() const { return harness.root()->property("page").value<QObject*>(); }
    bool shown(const QString& name) const { return harness.visible(name); }
};

} // namespace

// Each test builds its own Rig, so no plan, session or clock setting carries over between tests or
// data rows.
class TestFocusPage : public QObject {
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void commands_data();
    void commands();
    void clock();
    void todoPicker();
    void thoughts_data();
    void thoughts();
    void parkedThoughts();
    void interruption();
    void thoughtRequest();
};

void TestFocusPage::states_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("time");
    QTest::addColumn<double>("progress"); // -1: no bar
    // The controls shown, by object name.
    QTest::addColumn<QStringList>("controls");
    // The 45:00 comes from the minutes that states() sets before entering the phase, not from the
    // session's 1500 seconds.
    QTest::newRow("ready") << "ready" << 0.0 << ""
                           << "准备就绪"
                           << "45:00" << -1.0
                           << QStringList{"focus.task", "focus.minutes", "focus.start", "focus.hint"};
    // 90.2 seconds are shown as 91, hence 01:31, while the bar uses the unrounded value: 1409.8 /
    // 1500, about 0.94.
    QTest::newRow("running rounds up")
        << "running" << 90.2 << "写周报"
        << "专注中"
        << "01:31" << (1500 - 90.2) / 1500
        << QStringList{"focus.title", "focus.pause", "focus.end", "focus.thought", "focus.park"};
    // 900 of 1500 seconds are done, hence 0.6. With an empty title the title control is hidden,
    // and the hint stands where a running focus has the thought field.
    QTest::newRow("paused") << "paused" << 600.0 << ""
                            << "已暂停"
                            << "10:00" << 0.6 << QStringList{"focus.pause", "focus.end", "focus.hint"};
    QTest::newRow("finished") << "finished" << 0.0 << "写周报"
                              << "本轮结束"
                              << "00:00" << 1.0
                              << QStringList{"focus.title", "focus.break", "focus.extend", "focus.end",
                                             "focus.hint"};
}

void TestFocusPage::states()
{
    QFETCH(QString, phase);
    QFETCH(double, seconds);
    QFETCH(QString, title);
    QFETCH(double, progress);
    QFETCH(QStringList, controls);
    Rig r;
    // Set for every row, though only "ready" shows it; the other rows prove that the chosen length
    // does not leak into a session's time.
    r.state.focusInputs()->setFocusMinutes(45);
    r.enter(phase, seconds, title);

    QTEST(r.harness.text("focus.status"), "status");
    QTEST(r.harness.text("focus.time"), "time");
    QCOMPARE(r.shown("focus.progress"), progress >= 0);
    // enter() cuts the end to whole milliseconds, and 0.001 / 1500 is about 7e-7, so the tolerance
    // still covers a lost millisecond.
    if (progress >= 0)
        QVERIFY(qAbs(r.harness.item("focus.progress")->property("value").toDouble() - progress) < 1e-6);
    // All controls the rows choose from. A new control must be added here too, or a row that
    // should hide it would not notice it.
    const QStringList all{"focus.task",    "focus.minutes", "focus.start",  "focus.title",
                          "focus.pause",   "focus.break",   "focus.extend", "focus.end",
                          "focus.thought", "focus.park",    "focus.hint"};
    for (const QString& name : all) {
        QQuickItem* item = r.harness.item(name);
        // A control that does not exist counts as hidden, so the page may either hide it or not
        // create it.
        QCOMPARE(item && item->isVisible(), controls.contains(name));
    }
    if (controls.contains("focus.title"))
        QCOMPARE(r.harness.text("focus.titleText"), title);
    if (phase == u"running" || phase == u"paused")
        QCOMPARE(r.harness.text("focus.pause"), phase == u"running" ? "暂停专注" : "继续专注");
}

void TestFocusPage::commands_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("sent");
    // Without a chosen to-do the start carries an empty title, not a missing one.
    QTest::newRow("start with the chosen length")
        << "ready" << QStringList{"focus.minutes.15", "focus.start"} << QStringList{"startFocus.15 []"};
    QTest::newRow("pause") << "running" << QStringList{"focus.pause"} << QStringList{"pauseFocus"};
    // Resuming sends the same command as pausing; only the button's label differs.
    QTest::newRow("resume") << "paused" << QStringList{"focus.pause"} << QStringList{"pauseFocus"};
    QTest::newRow("end") << "running" << QStringList{"focus.end"} << QStringList{"endFocus"};
    QTest::newRow("break") << "finished" << QStringList{"focus.break"} << QStringList{"takeFocusBreak"};
    QTest::newRow("extend") << "finished" << QStringList{"focus.extend"} << QStringList{"extendFocus"};
}

void TestFocusPage::commands()
{
    QFETCH(QString, phase);
    QFETCH(QStringList, clicks);
    Rig r;
    r.enter(phase, 300);
    for (const QString& name : clicks)
        QVERIFY2(r.harness.click(name), qPrintable(name));
    // Compares the whole list, so an extra or repeated command fails as well.
    QTEST(r.sent, "sent");
}

// The clock moves only with the injected clock, read at each tick of the page's timer.
void TestFocusPage::clock()
{
    Rig r;
    r.enter("running", 90.2);
    QObject* tick = r.harness.object("focusClock");
    QVERIFY(tick->property("running").toBool());
    r.plan.clock.advance(30);
    QCOMPARE(r.harness.text("focus.time"), "01:31");
    // Fires the timer's signal by hand, so no real time has to pass. The 60.2 seconds left are
    // rounded up to 61, hence 01:01.
    QVERIFY(QMetaObject::invokeMethod(tick, "triggered"));
    QCOMPARE(r.harness.text("focus.time"), "01:01");
    r.enter("paused", 61);
    QVERIFY(!tick->property("running").toBool());
    r.plan.clock.advance(30);
    QCOMPARE(r.harness.text("focus.time"), "01:01");
}

// Open to-dos only after "自由专注"; the start looks the title up over all items, and a linked to-do
// gone before the start sends an empty title.
void TestFocusPage::todoPicker()
{
    Rig r;
    const QUuid open = r.addItem("写周报");
    const QUuid done = r.addItem("回邮件");
    r.addItem("买猫粮");
    QVERIFY(r.plan.plan->complete(done));
    // A parked thought is an item of the plan too, so the picker has to leave it out along with
    // the completed one.
    QVERIFY(r.plan.plan->parkThought("想法"));
    r.harness.settle();
    QStringList entries;
    for (const QVariant& row : r.page()->property("tasks").toList())
        entries.append(row.toMap().value("text").toString());
    QCOMPARE(entries, (QStringList{"自由专注", "写周报", "买猫粮"}));

    QVERIFY(r.harness.click("focus.task"));
    r.harness.settle();
    // Option 0 is the free focus, so option 1 is the first open to-do.
    QVERIFY(r.harness.click("focus.task.option1"));
    QCOMPARE(r.state.focusInputs()->focusTask(), std::optional(open));
    // Completed after being chosen, the to-do still gives its title at the start; only its removal
    // below empties it.
    QVERIFY(r.plan.plan->complete(open));
    QVERIFY(r.harness.click("focus.start"));
    QVERIFY(r.plan.plan->removeItem(open));
    QVERIFY(r.harness.click("focus.start"));
    QCOMPARE(r.sent, (QStringList{"startFocus.25 [写周报]", "startFocus.25 []"}));
}

void TestFocusPage::thoughts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("viaReturn");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("left");
    QTest::newRow("stored") << "  idea  " << false << true << true << "";
    QTest::newRow("Return stores") << "idea" << true << true << true << "";
    QTest::newRow("refused keeps the text") << "idea" << false << false << true << "idea";
    // The button is disabled for blank text, yet Return still sends it; the refusal leaves the
    // spaces in the field.
    QTest::newRow("spaces by Return") << "   " << true << false << false << "   ";
}

// The untrimmed text goes out; it is cleared only when the command was carried out.
void TestFocusPage::thoughts()
{
    QFETCH(QString, typed);
    QFETCH(bool, viaReturn);
    QFETCH(bool, answer);
    QFETCH(QString, left);
    Rig r;
    r.answer = answer;
    r.enter("running", 600);
    QVERIFY(r.harness.type("focus.thought", typed));
    QCOMPARE(r.state.focusInputs()->thoughtDraft(), typed);
    QTEST(r.harness.enabled("focus.park"), "enabled");
    if (viaReturn)
        r.harness.key(Qt::Key_Return);
    else
        QVERIFY(r.harness.click("focus.park"));
    QCOMPARE(r.sent, QStringList{"parkThought [" + typed + "]"});
    // The draft and the field are checked separately, since clearing one without the other would
    // bring the old text back or lose it.
    QCOMPARE(r.state.focusInputs()->thoughtDraft(), left);
    QCOMPARE(r.harness.text("focus.thought"), left);
}

// Parked thoughts are counted with the completed ones; the button lists them.
void TestFocusPage::parkedThoughts()
{
    Rig r;
    QVERIFY(!r.shown("focus.thoughts"));
    for (const QString text : {"一", "二", "三"})
        QVERIFY(r.plan.plan->parkThought(text));
    // Completing one of the three must not lower the count.
    QVERIFY(r.plan.plan->complete(r.plan.plan->state().items.first().id));
    r.harness.settle();
    QCOMPARE(r.harness.text("focus.thoughts"), "查看已暂存的想法（3）");
    QVERIFY(r.harness.click("focus.thoughts"));
    QCOMPARE(r.thoughtsShown, 1);
}

// Off when never stored; a flip goes to the plan store and the switch shows what it holds.
void TestFocusPage::interruption()
{
    Rig r;
    // Tests that the optional holds no value, which is not the same as a stored false.
    QVERIFY(!r.plan.plan->state().interruptFocus);
    QCOMPARE(r.harness.item("focus.interrupt")->property("on").toBool(), false);
    QVERIFY(r.harness.click("focus.interrupt"));
    QCOMPARE(r.plan.plan->state().interruptFocus, std::optional(true));
    QCOMPARE(r.harness.item("focus.interrupt")->property("on").toBool(), true);
}

// The request puts the keyboard focus into the field and is consumed; on the hint it is only consumed.
void TestFocusPage::thoughtRequest()
{
    Rig r;
    r.enter("running", 600);
    // An item has active focus only in an active window, so the checks below need the activation
    // first.
    r.harness.view().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&r.harness.view()));
    QVERIFY(!r.harness.item("focus.thought")->hasActiveFocus());
    r.state.focusInputs()->setThoughtRequested(true);
    QVERIFY(r.harness.item("focus.thought")->hasActiveFocus());
    QCOMPARE(r.state.focusInputs()->thoughtRequested(), false);
    // Paused shows the hint in place of the field, so there is nothing to focus, and the request
    // must not stay set.
    r.enter("paused", 600);
    r.state.focusInputs()->setThoughtRequested(true);
    QCOMPARE(r.state.focusInputs()->thoughtRequested(), false);
}

QTEST_MAIN(TestFocusPage)
#include "tst_focuspage.moc"
