// SPDX-License-Identifier: GPL-3.0-or-later
// The planner controller over fakes: presentation and its gates, previews, the card's placement, lifetime
// and buttons, capture, the workspace's sleep and wake, clock and zone changes, the hot keys and stop().
#include "pet/DeskMoments.h"
#include "pet/WorkspaceActivity.h"
#include "planner/DeskPlanController.h"
#include "platform/HotKeys.h"
#include "platform/Workspace.h"
#include "support/PlanRig.h"

#include <QtTest>

#include <map>

using Destination = DeskPlanDraft::Destination;
// These types appear as columns in the data tables below, and QVariant has to know each of them.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(std::optional<Rect>)
Q_DECLARE_METATYPE(DeskPlanGate)
Q_DECLARE_METATYPE(DeskReminderMotion)

namespace {

// Keeps the handlers in a map so that a test can press a key by hand. A registration lasts as long
// as the token returned for it.
class FakeHotKeys final : public HotKeys {
public:
    std::shared_ptr<void> registerControlAlt(Key key, bool passOn, std::function<bool()> handler) override
    {
        // A null token is the answer for a combination that another client holds; no handler is
        // stored then.
        if (held.contains(int(key)))
            return nullptr;
        passedOn[int(key)] = passOn;
        handlers[int(key)] = std::move(handler);
        // The int is a mere payload that makes the token non-null. The work is in the deleter:
        // dropping the last reference erases the handler, which is how stopLeavesNothing() can see
        // that the keys were released. It captures `this`, so the fake must outlive its tokens.
        return std::shared_ptr<void>(new int(0), [this, key](void* token) {
            delete static_cast<int*>(token);
            handlers.erase(int(key));
        });
    }
    // What the handler answered; none when the key is not registered.
    std::optional<bool> press(Key key)
    {
        // Two kinds of "no" are kept apart: an empty optional means nobody is registered, false
        // means that the handler ran and declined the key.
        const auto found = handlers.find(int(key));
        return found == handlers.end() ? std::nullopt : std::optional(found->second());
    }

    // Consulted during registration only, so a test has to fill it before the start() it is meant
    // to affect.
    QSet<int> held;
    std::map<int, std::function<bool()>> handlers;
    // Entries stay after a token is released, unlike the handlers.
    std::map<int, bool> passedOn;
};

// A card of 120 points at any width.
class FakePanel final : public DeskNoticePanel {
public:
    // The log belongs to the caller, so its lines can still be read once the controller has
    // dropped the panel.
    explicit FakePanel(QStringList& log) : log(log) {}
    double fittingHeight(double) const override { return 120; }
    void show(const Rect&) override { log.append(QStringLiteral("show")); }
    void orderOut() override { log.append(QStringLiteral("out")); }
    bool isKey() const override { return key; }
    // Setting this tells the controller nothing by itself; the test follows it with
    // noticeKeyChanged(), after which isKey() gives the new answer.
    bool key = false;

private:
    QStringList& log;
};

QString motionName(DeskReminderMotion m)
{
    return m == DeskReminderMotion::takeNote      ? "takeNote"
           : m == DeskReminderMotion::deliverNote ? "deliver"
                                                  : "drink";
}

// Fixed ids, so that the lines written by catName() can be compared as plain text.
const QUuid catA("{0000000A-0000-4000-8000-000000000000}");
const QUuid catB("{0000000B-0000-4000-8000-000000000000}");

QString catName(const std::optional<QUuid>& cat)
{
    return !cat ? "-" : *cat == catA ? "A" : *cat == catB ? "B" : "?";
}

// The id is fresh and matches no stored to-do, so such a notice suits presentation but not
// completing or snoozing. A kind other than "item" or "countdown" becomes water.
DeskPlanNotice notice(const QString& kind, const QString& title)
{
    DeskPlanNotice n;
    n.id = QUuid::createUuid();
    n.kind = kind == "item"        ? DeskPlanNotice::Kind::item
             : kind == "countdown" ? DeskPlanNotice::Kind::countdown
                                   : DeskPlanNotice::Kind::water;
    n.title = title;
    return n;
}

// A started controller on a real plan file, with a fake clock, timers, screens, workspace and hot keys; the
// workspace's activity told as the desktop's moments, as the hub does. Every signal and every question
// of the stage but the gates writes a line to `calls`.
struct Desk : DeskPlanStage {
    QTemporaryDir dir;
    FakeClock clock;
    // Both timer pointers only observe: the timers are moved into the plan and the controller, and
    // the tests use the pointers to read `due` and `seconds` and to fire them.
    FakePlanTimer* planTimer = nullptr;
    FakePlanTimer* dismissTimer = nullptr;
    FakeScreens screens;
    Workspace workspace;
    WorkspaceActivity activity{workspace};
    DeskMoments moments;
    FakeHotKeys hotKeys;
    // Declared after the clock, the screens, the workspace, the moments and the hot keys, so it is
    // destroyed before them.
    std::unique_ptr<DeskPlanController> c;
    QStringList calls;
    QStringList panelLog;
    // The panel made last. The controller owns it, so the pointer is good only while that card's
    // panel exists.
    FakePanel* panel = nullptr;
    bool allowed = true;
    DeskPlanGate timed = DeskPlanGate::now;
    bool thoughtTaken = false;
    std::optional<Rect> pet;

    Desk()
    {
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        auto planMade = std::make_unique<FakePlanTimer>(clock);
        planTimer = planMade.get();
        auto dismissMade = std::make_unique<FakePlanTimer>(clock);
        dismissTimer = dismissMade.get();
        auto* plan = new DeskPlan(dir.filePath("Plan.json"), clock, std::move(planMade));
        c = std::make_unique<DeskPlanController>(plan, std::move(dismissMade));
        // The visible area is 25 points lower than the screen. Heights count upwards here: the
        // placement rows put a card above the cat by adding to y.
        screens.list = {makeScreen(1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875))};
        // Away from the card's default place at the bottom right, so that the pointer does not
        // hold up its dismissal.
        screens.pointer = {700, 400};
        // The line is written before the moment is passed on, so "inactive" comes ahead of the
        // "suppress" that the controller sends in reply.
        QObject::connect(&activity, &WorkspaceActivity::activeChanged, &moments, [this](bool active) {
            calls.append(active ? "active" : "inactive");
            if (active)
                emit moments.workspaceAwake();
            else
                emit moments.workspaceAsleep();
        });
        QObject::connect(c.get(), &DeskPlanController::opened, c.get(),
                         [this](const std::optional<QUuid>& cat) { calls.append("open " + catName(cat)); });
        QObject::connect(c.get(), &DeskPlanController::waterDue, c.get(), [this] { calls.append("water"); });
        QObject::connect(c.get(), &DeskPlanController::motionRequested, c.get(),
                         [this](DeskReminderMotion m, const std::optional<QUuid>& cat) {
                             calls.append(motionName(m) + " " + catName(cat));
                         });
        QObject::connect(c.get(), &DeskPlanController::countdownDue, c.get(),
                         [this] { calls.append("countdown"); });
        QObject::connect(c.get(), &DeskPlanController::motionsSuppressed, c.get(),
                         [this] { calls.append("suppress"); });
        QObject::connect(c.get(), &DeskPlanController::quietChanged, c.get(),
                         [this] { calls.append("quiet"); });
        // Comes after the connections, so that signals sent while starting would be recorded too.
        start();
    }

    // Kept apart from the constructor because hotKeys() starts a stopped controller again with
    // other keys held.
    void start() { c->start({this, &moments, &workspace, &screens, &hotKeys}); }

    bool presentationAllowed() const override { return allowed; }
    DeskPlanGate timedPresentation() const override { return timed; }
    std::optional<Rect> petFrame() const override { return pet; }
    // The answer decides the key press: with thoughtTaken false, pressing J returns false and the
    // key goes on to the focused application.
    bool takeThoughtKey() override
    {
        calls.append("thought");
        return thoughtTaken;
    }
    std::unique_ptr<DeskNoticePanel> makePanel(const DeskNoticeCard&) override
    {
        auto made = std::make_unique<FakePanel>(panelLog);
        panel = made.get();
        return made;
    }

    // Puts the desk into one named state; an empty name changes nothing, and an unknown one fails
    // the test. The calls are cleared in every case, so earlier lines, such as the "open A" in
    // previews(), do not count.
    void apply(const QString& setup)
    {
        if (setup == "quiet")
            c->store().toggleQuiet();
        else if (setup == "hidden")
            allowed = false;
        else if (setup == "noScreen")
            screens.list.clear();
        else if (setup == "asleep")
            emit workspace.willSleep();
        else if (setup == "screensAsleep")
            emit workspace.screensDidSleep();
        else if (setup == "sessionInactive")
            emit workspace.sessionDidResignActive();
        else
            QVERIFY2(setup.isEmpty(), qPrintable(setup));
        calls.clear();
    }

    // Emits the store's signal by hand: the notices reach the controller with no stored to-do and
    // no timer involved. The order matters, since the first one becomes the card.
    void present(const QStringList& kinds)
    {
        QList<DeskPlanNotice> notices;
        for (const QString& kind : kinds)
            notices.append(notice(kind, kind));
        emit c->store().noticesDue(notices);
    }

    // "item 2 countdowns" or "water 1 preview countdowns"; empty without a card.
    QString card() const
    {
        const auto& shown = c->card();
        if (!shown)
            return {};
        // Both arrays are indexed by the enum's integer value, so their order must follow the
        // declarations of Kind and Destination. A change there would silently rename the cards in
        // the expectations.
        static const char* kinds[] = {"item", "countdown", "water"};
        static const char* destinations[] = {"tasks", "thoughts", "water", "countdowns", "memos"};
        return QStringLiteral("%1 %2%3 %4")
            .arg(kinds[int(shown->notice.kind)])
            .arg(shown->count)
            .arg(shown->preview ? " preview" : "")
            .arg(destinations[int(shown->otherDestination)]);
    }

    // A to-do due `seconds` from now, saved without any presentation.
    QUuid addItem(const QString& title, double seconds)
    {
        const QDateTime due = clock.now().addMSecs(qint64(seconds * 1000));
        // QVERIFY expands to a bare return, which does not compile in a function returning a
        // QUuid; the lambda gives it a void function to leave.
        [&] { QVERIFY(c->store().saveItem(std::nullopt, title, QString(), due, std::nullopt)); }();
        calls.clear();
        // Relies on the store appending a new to-do at the end of its list.
        return c->store().state().items.last().id;
    }
};

} // namespace

class TestPlanController : public QObject {
    Q_OBJECT
private slots:
    void presents_data();
    void presents();
    void gates_data();
    void gates();
    void previews_data();
    void previews();
    void placement_data();
    void placement();
    void cardStaysWhileHoveredOrKey();
    void cardButtons_data();
    void cardButtons();
    void newerCardDuringAButtonStays_data();
    void newerCardDuringAButtonStays();
    void captureRestoresTheRecipient_data();
    void captureRestoresTheRecipient();
    void sleepSuspendsThePlan_data();
    void sleepSuspendsThePlan();
    void clockAndZoneChangesReconcile_data();
    void clockAndZoneChangesReconcile();
    void hotKeys();
    void stopLeavesNothing();
    void waterMinutesFromThePlan();
};

void TestPlanController::presents_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("before"); // a pass presented first
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("card");

    const QStringList none;
    QTest::newRow("to-do") << "" << none << QStringList{"item"} << QStringList{"deliver -"}
                           << "item 1 countdowns";
    // The first notice gives the card its kind and the count covers them all. What follows decides
    // where "more" leads: to the countdowns here, to the tasks in the next row.
    QTest::newRow("to-do and countdown: more leads to countdowns")
        << "" << none << QStringList{"item", "countdown"} << QStringList{"deliver -"} << "item 2 countdowns";
    QTest::newRow("two to-dos: more leads to tasks")
        << "" << none << QStringList{"item", "item"} << QStringList{"deliver -"} << "item 2 tasks";
    // The first notice also picks the signal: a leading countdown emits countdownDue, and the
    // to-do behind it brings no delivery motion.
    QTest::newRow("countdown calls, no motion")
        << "" << none << QStringList{"countdown", "item"} << QStringList{"countdown"} << "countdown 2 tasks";
    QTest::newRow("water invites, no card")
        << "" << none << QStringList{"water"} << QStringList{"water"} << "";
    // The water notice leaves no trace: no invitation is sent and the to-do's card stays as it
    // was.
    QTest::newRow("water while a card is shown is dropped")
        << "" << QStringList{"item"} << QStringList{"water"} << QStringList{} << "item 1 countdowns";
    QTest::newRow("a newer card replaces the older") << "" << QStringList{"item"} << QStringList{"countdown"}
                                                     << QStringList{"countdown"} << "countdown 1 countdowns";
    QTest::newRow("do-not-disturb") << "quiet" << none << QStringList{"item"} << QStringList{} << "";
    QTest::newRow("not allowed") << "hidden" << none << QStringList{"item"} << QStringList{} << "";
    // Water needs a screen as well, although outside a preview it shows no card.
    QTest::newRow("no screen: no card, no water")
        << "noScreen" << none << QStringList{"water"} << QStringList{} << "";
}

void TestPlanController::presents()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, before);
    QFETCH(QStringList, notices);
    QFETCH(QStringList, calls);
    QFETCH(QString, card);

    Desk desk;
    desk.apply(setup);
    if (!before.isEmpty()) {
        desk.present(before);
        // Drops the lines of the first pass, so the expected calls belong to the second one alone.
        desk.calls.clear();
    }
    desk.present(notices);
    QCOMPARE(desk.calls, calls);
    QCOMPARE(desk.card(), card);
    if (!card.isEmpty()) {
        // A card that appears must already be counting down to its own dismissal, 22 seconds from
        // now.
        QVERIFY(desk.c->dismissPending());
        QCOMPARE(desk.dismissTimer->seconds, std::optional(22.0));
    }
}

void TestPlanController::gates_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<DeskPlanGate>("timed");
    QTest::addColumn<DeskPlanGate>("gate");

    QTest::newRow("both pass") << true << DeskPlanGate::now << DeskPlanGate::now;
    QTest::newRow("a passing refusal holds back") << true << DeskPlanGate::notNow << DeskPlanGate::notNow;
    QTest::newRow("a lasting refusal takes") << true << DeskPlanGate::never << DeskPlanGate::never;
    // With presentation not allowed at all, an open timed gate does not help: the to-do is taken,
    // as for a lasting refusal.
    QTest::newRow("the master gate comes first") << false << DeskPlanGate::now << DeskPlanGate::never;
}

void TestPlanController::gates()
{
    QFETCH(bool, allowed);
    QFETCH(DeskPlanGate, timed);
    QFETCH(DeskPlanGate, gate);

    Desk desk;
    desk.allowed = allowed;
    desk.timed = timed;
    desk.addItem("a", 30);
    // The wake-up is played by hand: the clock is moved to the timer's due time and then the timer
    // is fired, so the plan finds the to-do due.
    desk.clock.wallTime = desk.planTimer->due;
    desk.planTimer->fire();
    QCOMPARE(bool(desk.c->card()), gate == DeskPlanGate::now);
    // Held back, the to-do comes once the gates open; taken, it never does.
    desk.allowed = true;
    desk.timed = DeskPlanGate::now;
    // Clears a card left by the first round, so the last check can only see one that the second
    // round brought.
    desk.c->dismiss();
    // An armed timer means that the plan still has something to wait for. With notNow the second
    // firing must bring the card; with never the to-do is used up and stays away even though both
    // gates are open.
    if (desk.planTimer->seconds) {
        desk.clock.wallTime = desk.planTimer->due;
        desk.planTimer->fire();
    }
    QCOMPARE(bool(desk.c->card()), gate == DeskPlanGate::notNow);
}

void TestPlanController::previews_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<DeskReminderMotion>("motion");
    QTest::addColumn<bool>("withCat");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("canPreview");

    QTest::newRow("drink shows the water card")
        << "" << DeskReminderMotion::drink << false << QStringList{"drink -"} << "water 1 preview countdowns"
        << true;
    QTest::newRow("take note on the given cat")
        << "" << DeskReminderMotion::takeNote << true << QStringList{"takeNote B"} << "" << true;
    // No cat is given, so the motion goes to cat A, whom the test made the recipient by opening
    // the planner with her. The drink preview above names no cat in the same situation.
    QTest::newRow("take note on the note recipient")
        << "" << DeskReminderMotion::takeNote << false << QStringList{"takeNote A"} << "" << true;
    QTest::newRow("do-not-disturb") << "quiet" << DeskReminderMotion::drink << false << QStringList{} << ""
                                    << false;
    QTest::newRow("not allowed") << "hidden" << DeskReminderMotion::deliverNote << true << QStringList{} << ""
                                 << false;
    QTest::newRow("system asleep") << "asleep" << DeskReminderMotion::drink << false << QStringList{} << ""
                                   << false;
    QTest::newRow("screens asleep") << "screensAsleep" << DeskReminderMotion::takeNote << true
                                    << QStringList{} << "" << false;
    QTest::newRow("session inactive")
        << "sessionInactive" << DeskReminderMotion::drink << false << QStringList{} << "" << false;
}

void TestPlanController::previews()
{
    QFETCH(QString, setup);
    QFETCH(DeskReminderMotion, motion);
    QFETCH(bool, withCat);
    QFETCH(QStringList, calls);
    QFETCH(QString, card);
    QFETCH(bool, canPreview);

    Desk desk;
    // Makes cat A the note recipient, before the setup closes any gate.
    desk.c->open(Destination::tasks, catA);
    desk.apply(setup);
    QCOMPARE(desk.c->canPreview(), canPreview);
    // Called even where canPreview() said no: the refusal has to hold in preview() itself, with no
    // motion and no card.
    desk.c->preview(motion, withCat ? std::optional(catB) : std::nullopt);
    QCOMPARE(desk.calls, calls);
    QCOMPARE(desk.card(), card);
}

void TestPlanController::placement_data()
{
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<std::optional<Rect>>("pet");
    QTest::addColumn<Rect>("frame");

    const Rect wide(0, 0, 1440, 875);
    // The cat's right edge is 900 + 200 = 1100, so x = 1100 - 348 = 752. Her top is 100 + 200 =
    // 300, and a gap of 10 gives y = 310.
    QTest::newRow("above the cat, right edges lined up")
        << wide << std::optional(Rect(900, 100, 200, 200)) << Rect(752, 310, 348, 120);
    // Lining up would give 200 - 348 = -148, so x is held at 18.
    QTest::newRow("cat at the left edge: 18 inside")
        << wide << std::optional(Rect(0, 100, 200, 200)) << Rect(18, 310, 348, 120);
    // Lining up would give 1500 - 348 = 1152; the limit is 1440 - 18 - 348 = 1074.
    QTest::newRow("cat at the right edge: 18 inside")
        << wide << std::optional(Rect(1300, 100, 200, 200)) << Rect(1074, 310, 348, 120);
    QTest::newRow("no cat: bottom right") << wide << std::optional<Rect>() << Rect(1074, 18, 348, 120);
    // The cat lies beyond x = 1440, so the card is placed as if there were none.
    QTest::newRow("cat on another screen")
        << wide << std::optional(Rect(2000, 100, 200, 200)) << Rect(1074, 18, 348, 120);
    // Above her the card would start at 650 + 200 + 10 = 860 and end at 980, over the 875
    // available. It drops to the bottom margin but keeps its alignment with the cat.
    QTest::newRow("cat high: card at the bottom")
        << wide << std::optional(Rect(900, 650, 200, 200)) << Rect(752, 18, 348, 120);
    // The card gives up width to keep both margins: 300 - 2 * 18 = 264.
    QTest::newRow("narrow screen") << Rect(0, 0, 300, 875) << std::optional<Rect>() << Rect(18, 18, 264, 120);
}

void TestPlanController::placement()
{
    QFETCH(Rect, visible);
    QFETCH(std::optional<Rect>, pet);
    QFETCH(Rect, frame);

    Desk desk;
    desk.screens.list = {makeScreen(1, visible, visible)};
    // The pointer moves with the screen: its usual x of 700 would lie outside the narrow one.
    desk.screens.pointer = visible.center();
    desk.pet = pet;
    desk.present({"item"});
    QCOMPARE(desk.c->cardFrame(), std::optional(frame));
    // A single "show" means that the panel got its place at once, without being shown again to
    // correct it.
    QCOMPARE(desk.panelLog, QStringList{"show"});
}

void TestPlanController::cardStaysWhileHoveredOrKey()
{
    Desk desk;
    desk.present({"item"});
    QVERIFY(desk.c->dismissPending());
    // Hovering stops the timer altogether, and leaving starts it anew with the full 22 seconds,
    // not with what was left.
    desk.c->noticeHovered(true);
    QVERIFY(!desk.c->dismissPending());
    QVERIFY(!desk.dismissTimer->seconds);
    desk.c->noticeHovered(false);
    QCOMPARE(desk.dismissTimer->seconds, std::optional(22.0));

    desk.panel->key = true;
    desk.c->noticeKeyChanged();
    QVERIFY(!desk.c->dismissPending());
    desk.panel->key = false;
    desk.c->noticeKeyChanged();
    QVERIFY(desk.c->dismissPending());

    desk.dismissTimer->fire();
    QVERIFY(!desk.c->card());
    // The dismissed card's panel is ordered out, not just forgotten.
    QCOMPARE(desk.panelLog, (QStringList{"show", "out"}));

    // A card shown under the pointer waits for it to leave.
    desk.screens.pointer = {1100, 60};
    desk.present({"item"});
    QVERIFY(desk.c->card());
    QVERIFY(!desk.c->dismissPending());
}

void TestPlanController::cardButtons_data()
{
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("cardStays");

    QTest::newRow("more after a to-do and a countdown")
        << QStringList{"item", "countdown"} << "more" << QStringList{"open -"} << false;
    QTest::newRow("view the countdowns")
        << QStringList{"countdown"} << "primary" << QStringList{"open -"} << false;
    QTest::newRow("water acknowledged")
        << QStringList{"water"} << "primary" << QStringList{"suppress"} << false;
    QTest::newRow("close") << QStringList{"item"} << "close" << QStringList{} << false;
    QTest::newRow("snooze") << QStringList{"item"} << "snooze" << QStringList{} << false;
    QTest::newRow("complete") << QStringList{"item"} << "primary" << QStringList{} << false;
    // "gone" is no kind of notice: cardButtons() turns it into a stored to-do that is removed
    // while its card is still up.
    QTest::newRow("snooze refused: to-dos open, card stays")
        << QStringList{"gone"} << "snooze" << QStringList{"open -"} << true;
    QTest::newRow("complete refused: to-dos open, card stays")
        << QStringList{"gone"} << "primary" << QStringList{"open -"} << true;
}

void TestPlanController::cardButtons()
{
    QFETCH(QStringList, notices);
    QFETCH(QString, button);
    QFETCH(QStringList, calls);
    QFETCH(bool, cardStays);

    Desk desk;
    const QString first = notices.first();
    if (first == "water") {
        // A due water notice only invites and shows no card, so the preview is the way to get one
        // with a button.
        desk.c->preview(DeskReminderMotion::drink, std::nullopt);
    } else if (first == "item" || first == "gone") {
        // A stored to-do falls due; "gone" is removed before the button is pressed.
        const QUuid id = desk.addItem("a", 30);
        // Goes through the plan's timer so that the card carries the id of a stored to-do, which
        // completing and snoozing have to find.
        desk.clock.wallTime = desk.planTimer->due;
        desk.planTimer->fire();
        QVERIFY(desk.c->card());
        if (notices.size() > 1)
            desk.present(notices);
        // Removing the to-do leaves its card in place, so the button acts on an id the store no
        // longer knows.
        if (first == "gone")
            QVERIFY(desk.c->store().removeItem(id));
    } else {
        desk.present(notices);
    }
    desk.calls.clear();
    // "More" after a to-do and a countdown leads to the countdowns, as does the countdown card's
    // own button. The refused actions lead to the tasks, where the user can see what became of the
    // to-do.
    const Destination expected =
        button == "more" || first == "countdown" ? Destination::countdowns : Destination::tasks;

    if (button == "more")
        desk.c->showOtherNotices();
    else if (button == "primary")
        desk.c->noticePrimaryAction();
    else if (button == "snooze")
        desk.c->snoozeNotice();
    else
        desk.c->closeNotice();
    QCOMPARE(desk.calls, calls);
    QCOMPARE(bool(desk.c->card()), cardStays);
    if (calls.contains("open -"))
        QCOMPARE(desk.c->draft->destination(), std::optional(expected));
    // A snooze runs 600 seconds, ten minutes, from the moment of the press and not from the
    // original due time.
    if (button == "snooze" && !cardStays)
        QCOMPARE(desk.c->store().state().items.first().snoozedUntil->toDateTime(),
                 desk.clock.now().addSecs(600));
    // A completed to-do stays in the list with its completion time set; it is not removed.
    if (button == "primary" && first == "item")
        QVERIFY(desk.c->store().state().items.first().completedAt);
}

void TestPlanController::newerCardDuringAButtonStays_data()
{
    QTest::addColumn<bool>("complete");
    QTest::newRow("snooze") << false;
    QTest::newRow("complete") << true;
}

void TestPlanController::newerCardDuringAButtonStays()
{
    QFETCH(bool, complete);

    Desk desk;
    desk.addItem("first", 30);
    desk.addItem("second", 31);
    // The timer is armed for the earlier to-do, 30 seconds on, so this firing presents "first"
    // alone.
    desk.clock.wallTime = desk.planTimer->due;
    desk.planTimer->fire();
    QCOMPARE(desk.c->card()->notice.title, "first");
    // The second falls due before its wake-up: the button's own write presents it.
    desk.clock.wallTime = desk.clock.wallTime.addSecs(2);
    if (complete)
        desk.c->noticePrimaryAction();
    else
        desk.c->snoozeNotice();
    QVERIFY(desk.c->card());
    // The button closes its own card only. If it dismissed whatever is shown after its write, the
    // second card would vanish unseen.
    QCOMPARE(desk.c->card()->notice.title, "second");
    // The first panel goes out before the second is shown, and the newer card gets a dismissal of
    // its own.
    QCOMPARE(desk.panelLog, (QStringList{"show", "out", "show"}));
    QVERIFY(desk.c->dismissPending());
}

void TestPlanController::captureRestoresTheRecipient_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("stored: the cat takes the note") << "明天 9点 交报告" << true << QStringList{"takeNote B"};
    // Blank text stores nothing, so no cat is sent to take a note.
    QTest::newRow("refused") << "   " << false << QStringList{};
}

void TestPlanController::captureRestoresTheRecipient()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(QStringList, calls);

    Desk desk;
    desk.c->open(Destination::memos, catA);
    desk.calls.clear();
    QCOMPARE(desk.c->capture(text, catB), stored);
    QCOMPARE(desk.calls, calls);
    // The note went to cat B for this capture alone. Cat A must be the recipient again whether the
    // text was stored or refused.
    QCOMPARE(desk.c->noteRecipient(), std::optional(catA));
}

void TestPlanController::sleepSuspendsThePlan_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("suspended");

    QTest::newRow("screens sleep") << QStringList{"screensSleep"} << QStringList{"inactive", "suppress"}
                                   << true;
    QTest::newRow("screens sleep and wake") << QStringList{"screensSleep", "screensWake"}
                                            << QStringList{"inactive", "suppress", "active"} << false;
    // The two kinds of sleep are tracked apart: waking the screens does not end the system's
    // sleep, so neither "active" nor a resumed plan may follow.
    QTest::newRow("sleep, then screens wake: still suspended")
        << QStringList{"willSleep", "screensWake"} << QStringList{"inactive", "suppress"} << true;
    QTest::newRow("another notification changes nothing") << QStringList{"clock"} << QStringList{} << false;
}

void TestPlanController::sleepSuspendsThePlan()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, calls);
    QFETCH(bool, suspended);

    Desk desk;
    // A card is up before the events, so the last check can tell whether sleep took it away.
    desk.present({"item"});
    desk.calls.clear();
    for (const QString& e : events) {
        Workspace& w = desk.workspace;
        if (e == "screensSleep")
            emit w.screensDidSleep();
        else if (e == "screensWake")
            emit w.screensDidWake();
        else if (e == "willSleep")
            emit w.willSleep();
        else
            emit w.clockDidChange();
    }
    QCOMPARE(desk.calls, calls);
    QCOMPARE(desk.c->store().suspended(), suspended);
    // Each row with a sleep loses its card, even when a wake follows; a mere clock change leaves
    // it up.
    QCOMPARE(bool(desk.c->card()), events == QStringList{"clock"});
}

void TestPlanController::clockAndZoneChangesReconcile_data()
{
    QTest::addColumn<bool>("zone");
    QTest::newRow("clock") << false;
    QTest::newRow("time zone") << true;
}

void TestPlanController::clockAndZoneChangesReconcile()
{
    QFETCH(bool, zone);

    Desk desk;
    desk.addItem("a", 3600);
    // The clock is set an hour on: the armed timer has not fired.
    desk.clock.wallTime = desk.clock.wallTime.addSecs(3600);
    QVERIFY(!desk.c->card());
    if (zone)
        emit desk.workspace.timeZoneDidChange();
    else
        emit desk.workspace.clockDidChange();
    // Either notification must make the plan look at the clock again, without its timer having
    // fired.
    QCOMPARE(desk.card(), "item 1 countdowns");
}

void TestPlanController::hotKeys()
{
    Desk desk;
    QVERIFY(desk.c->hotKeyAvailable());
    QVERIFY(desk.c->thoughtHotKeyAvailable());
    // Only a thought request may be declined and go on to the focused application.
    QCOMPARE(desk.hotKeys.passedOn,
             (std::map<int, bool>{{int(HotKeys::Key::r), false}, {int(HotKeys::Key::j), true}}));

    // Starts from another page and with a recipient, so the checks show that the R key changes
    // both: it goes to the tasks and clears the cat.
    desk.c->open(Destination::memos, catA);
    desk.calls.clear();
    QCOMPARE(desk.hotKeys.press(HotKeys::Key::r), std::optional(true));
    QCOMPARE(desk.calls, QStringList{"open -"});
    QCOMPARE(desk.c->draft->destination(), std::optional(Destination::tasks));
    QCOMPARE(desk.c->noteRecipient(), std::nullopt);

    // Declined: passed on, the planner untouched.
    desk.c->open(Destination::memos, catA);
    desk.calls.clear();
    // The stage was asked and declined, so false comes back, and the page and the recipient stay
    // as they were.
    QCOMPARE(desk.hotKeys.press(HotKeys::Key::j), std::optional(false));
    QCOMPARE(desk.calls, QStringList{"thought"});
    QCOMPARE(desk.c->draft->destination(), std::optional(Destination::memos));
    QCOMPARE(desk.c->noteRecipient(), std::optional(catA));
    desk.thoughtTaken = true;
    QCOMPARE(desk.hotKeys.press(HotKeys::Key::j), std::optional(true));

    // A combination another client holds stays out; the other works.
    Desk held;
    held.hotKeys.held = {int(HotKeys::Key::j)};
    // The constructor has already registered both keys. Stopping releases them, and the second
    // start meets J as taken; that failure must not cost the R key.
    held.c->stop();
    held.start();
    QVERIFY(held.c->hotKeyAvailable());
    QVERIFY(!held.c->thoughtHotKeyAvailable());
}

void TestPlanController::stopLeavesNothing()
{
    Desk desk;
    desk.present({"item"});
    desk.calls.clear();
    desk.c->stop();
    QVERIFY(!desk.c->card());
    QVERIFY(!desk.c->dismissPending());
    QCOMPARE(desk.panelLog, (QStringList{"show", "out"}));
    QVERIFY(!desk.c->hotKeyAvailable());
    QVERIFY(!desk.c->thoughtHotKeyAvailable());
    // Empty because stop() let go of the tokens, whose deleters erase the handlers.
    QVERIFY(desk.hotKeys.handlers.empty());
    // Sent on the moments directly: going through the workspace would make the rig itself write
    // "inactive" into the calls that must stay empty.
    emit desk.moments.workspaceAsleep();
    emit desk.workspace.clockDidChange();
    QCOMPARE(desk.calls, QStringList{});
    // With the sleep moment no longer heard, a stopped controller does not suspend the plan.
    QVERIFY(!desk.c->store().suspended());
}

void TestPlanController::waterMinutesFromThePlan()
{
    QTemporaryDir dir;
    FakeClock clock;
    {
        // The inner scope ends this plan before another is opened on the same file, so the 45 can
        // only come from what was saved.
        DeskPlan plan(dir.filePath("Plan.json"), clock, std::make_unique<FakePlanTimer>(clock));
        QVERIFY(plan.setWater(45));
    }
    DeskPlanController c(
        new DeskPlan(dir.filePath("Plan.json"), clock, std::make_unique<FakePlanTimer>(clock)));
    // The controller was not started: the draft takes its minutes from the plan at construction.
    QCOMPARE(c.draft->waterMinutes(), "45");
    // A plan without a file falls back to 30 minutes.
    QCOMPARE(DeskPlanController(new DeskPlan(std::nullopt)).draft->waterMinutes(), "30");
}

QTEST_MAIN(TestPlanController)
#include "tst_plancontroller.moc"
