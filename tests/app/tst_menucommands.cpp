// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu's commands and snapshot for the main cat and a companion, and each command's routes
// from the cat's menu, the status item and the control center's pages to the one perform, over a fake
// page.
#include "app/commands/StatusMenu.h"
#include "center/views/DeskCenterSections.h"
#include "center/views/DeskCenterState.h"
#include "center/views/DeskFocusPage.h"
#include "planner/model/DeskPlan.h"
#include "planner/model/DeskWorkSession.h"
#include "platform/qt/Panel.h"
#include "society/PibbinCorner.h"
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"
#include "ui/PetContextMenu.h"
#include "ui/model/PetMenuState.h"
#include "ui/views/PetMenuSelection.h"

#include <QAction>
#include <QJsonDocument>
#include <QtTest>

class TestMenuCommands : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void oneRoutePerCommand_data();
    void oneRoutePerCommand();
    void unknownCatDoesNothing();
    void opening_data();
    void opening();
    void nestWithoutPrimaryProfile();
    void moveToDisplay_data();
    void moveToDisplay();
    void snapshot();
    void statusFollowsTheNap_data();
    void statusFollowsTheNap();
};

namespace {

// A started desktop with a ready page and one companion on a second display.
struct Desk {
    ControllerRig rig;
    MewlinController* c = nullptr;
    FakeCompanion* companion = nullptr;
    Desk()
    {
        rig.screens.list.append(makeScreen(7, Rect(1920, 0, 1920, 1080), Rect(1920, 0, 1920, 1050)));
        c = &rig.start();
        rig.ready();
        // A five-minute session, paused at once.
        QVERIFY(c->planner().startFocus(5, std::nullopt));
        QVERIFY(c->planner().performWork({DeskWorkCommand::Pause{}}));
        QCOMPARE(c->planner().focus(), DeskFocus::paused(300));
        rig.web()->scripts.clear();
        companion = addCompanion(*c, Rect(2200, 100, 356, 272));
        companion->onScreen = rig.screens.list.at(1);
        companion->head = Rect(2300, 300, 150, 80);
        companion->web()->post({{"type", "ready"}});
        companion->web()->scripts.clear();
    }
    QUuid id(const QString& cat) const
    {
        return cat == u"main" ? DeskCatProfile::primaryID : companion->profile().id;
    }

    // What a command did: the page's calls, the companion's calls and actions and what changed on the
    // desktop.
    QStringList effects(const DeskGlobalOptions& before, int loads) const
    {
        QStringList seen;
        for (const QString& call : rig.web()->calls())
            seen.append(QStringLiteral("page ") + call);
        if (rig.web()->loads.size() != loads)
            seen.append(QStringLiteral("page loaded"));
        for (const QString& call : companion->calls)
            seen.append(QStringLiteral("companion ") + call);
        for (const QJsonValue& action : companion->web()->payloads(QStringLiteral("action")))
            seen.append(QStringLiteral("companion action ") + action.toString());
        const DeskControlWindow& center = c->centerBindings().controlWindow();
        if (center.window() && center.profile())
            seen.append(QStringLiteral("center %1 %2")
                            .arg(int(center.state()->page()))
                            .arg(center.profile()->id == DeskCatProfile::primaryID ? "main" : "companion"));
        if (const auto opened = c->planner().today().draft->destination())
            seen.append(QStringLiteral("planner %1").arg(int(*opened)));
        const DeskGlobalOptions after = c->records().settings()->options();
        if (after.automaticWalk != before.automaticWalk)
            seen.append(QStringLiteral("automatic walk"));
        if (after.clickThrough != before.clickThrough)
            seen.append(QStringLiteral("click-through"));
        if (after.idleSleep != before.idleSleep)
            seen.append(QStringLiteral("idle sleep"));
        if (c->visibility().hidden())
            seen.append(QStringLiteral("hidden"));
        if (!c->planner().focus())
            seen.append(QStringLiteral("focus ended"));
        if (c->termination().terminating())
            seen.append(QStringLiteral("quit"));
        return seen;
    }

    // What the desk holds that a command may change and the page calls above do not show.
    QStringList facts() const
    {
        const auto toy = c->toys().activeToy();
        const auto keyboard = c->keyboard().activeKeyboard();
        const auto capture = c->streaming().captureMode();
        const Rect frame = c->primaryCat().panel()->frame();
        const auto focus = c->planner().focus();
        const auto& water = c->planner().today().store().state().water;
        QStringList corner;
        for (const DeskCornerItem item : c->pibbinCorner().pibbinCornerSelection())
            corner.append(rawValue(item));
        corner.sort();
        QStringList links;
        for (const QUrl& url : rig.urls.opened)
            links.append(url.toString());
        return {QStringLiteral("toy ") + (toy ? rawValue(*toy) : QString()),
                QStringLiteral("keyboard ") + (keyboard ? rawValue(*keyboard) : QString()),
                QStringLiteral("keys ") + rawValue(c->keyboard().keyboardFollowState()),
                QStringLiteral("tablet %1").arg(c->tabletPen().followsTablet()),
                QStringLiteral("props %1").arg(c->planner().showsWorkProps()),
                QStringLiteral("capture ") + (capture ? rawValue(*capture) : QString()),
                QStringLiteral("broadcast only %1").arg(c->streaming().broadcastOnly()),
                QStringLiteral("muted %1").arg(c->sounds().isMuted()),
                QStringLiteral("quiet %1").arg(c->planner().quiet()),
                QStringLiteral("frame %1 %2").arg(frame.minX()).arg(frame.minY()),
                QStringLiteral("focus %1 %2 [%3]")
                    .arg(focus && focus->isRunning())
                    .arg(focus && focus->isPaused())
                    .arg(c->planner().session().title()),
                QStringLiteral("items %1").arg(c->planner().today().store().state().items.size()),
                QStringLiteral("corner ") + corner.join(u' '),
                QStringLiteral("links ") + links.join(u' '),
                QStringLiteral("name ") + c->records().preferences().name,
                QStringLiteral("water %1").arg(water && water->pendingSince.has_value())};
    }
};

// What a command did on a fresh desk after `setup` (commands performed first, if any, apart by spaces;
// "finish" lets the running session's time run out, "water" leaves the water invitation waiting),
// sent by `route`: "perform" (the menus' perform, called directly), "menu" (a tile of the main cat's
// menu), "tray <key>" or "shortcut <name>" (the status item), or the control center's "center" (a page's
// command), "center act <name>", "center tool <toy>", "center capture <mode>", "center tablet" and
// "center props" (its switches), "center focus <button>" (the focus page's start, pause, takeBreak,
// extend, end or parkThought of the command's text), "center corner" (the companion page's corner tile),
// "center link" (a link of the planner page), "center save" (the studio saves the look and puts it on) and
// "center water" (the water card's answer), or "prop water" (the desk prop's water buttons).
// With `open` the control center is open on the main cat beforehand, holding `held` if any.
QStringList sentBy(const QString& route, const QString& name, const QString& setup, bool open,
                   const QString& held)
{
    // Each run keeps its plan and its login entry in folders of its own.
    struct Folders {
        QTemporaryDir dir;
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        Folders()
        {
            qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
            qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        }
        ~Folders()
        {
            qputenv("XDG_DATA_HOME", data);
            qputenv("XDG_CONFIG_HOME", config);
        }
    } folders;
    Desk desk;
    MewlinController& c = *desk.c;
    const QUuid main = DeskCatProfile::primaryID;
    DeskControlWindow& center = c.centerBindings().controlWindow();
    if (open)
        c.centerBindings().openControlCenter(main, DeskCenterPage::companion);
    if (!held.isEmpty())
        center.chooseTool(fromRaw<DeskToy>(held));
    Menus& menus = c.menus();
    for (const QString& first : setup.split(u' ', Qt::SkipEmptyParts)) {
        if (first == u"finish") {
            // The running session's time is up.
            desk.rig.clock.advance(c.planner().session().duration + 1);
            c.planner().updateFocusClock();
        } else if (first == u"water") {
            // The water invitation waits for an answer.
            DeskPlan& plan = c.planner().today().store();
            DeskPlanState state = plan.state();
            const DeskDate now = DeskDate::fromDateTime(QDateTime::currentDateTimeUtc());
            state.water = DeskWaterSchedule{30, {now.seconds + 1800}, DeskDate{now.seconds - 5}};
            if (!plan.persist(state))
                return {QStringLiteral("no water")};
        } else
            menus.perform(*petMenuCommandFromName(first), main);
    }
    if (route == u"menu") {
        menus.showContextMenu(Point(300, 200), main);
        if (!menus.contextMenuPanel())
            return {QStringLiteral("no menu")};
    }
    desk.rig.web()->scripts.clear();
    const DeskGlobalOptions before = c.records().settings()->options();
    const int loads = desk.rig.web()->loads.size();
    const QStringList factsBefore = desk.facts();

    const PetMenuCommand command = *petMenuCommandFromName(name);
    const QString kind = petMenuCommandKind(command);
    const QString value = name.section(u'.', 1);
    const QString how = route.section(u' ', 0, 0);
    const QString what = route.section(u' ', 1);
    DeskCenterState& page = *center.state();
    if (how == u"perform")
        menus.perform(command, main);
    else if (how == u"menu")
        menus.contextMenuPanel()->perform(command);
    else if (how == u"tray")
        menus.statusMenu()->item(what)->trigger();
    else if (how == u"shortcut")
        menus.statusMenu()->shortcut(what)->trigger();
    else if (route == u"center")
        page.switches()->performPet(kind, kind == u"moveToDisplay" ? QVariant(value.toLongLong())
                                          : value.isEmpty()        ? QVariant()
                                                                   : QVariant(value));
    else if (what.startsWith(u"act "))
        page.companion()->act(what.section(u' ', 1));
    else if (what.startsWith(u"tool "))
        page.companion()->chooseTool(what.section(u' ', 1));
    else if (what.startsWith(u"capture"))
        page.switches()->captureVideo(what.section(u' ', 1));
    else if (what == u"tablet")
        page.switches()->tabletToggle();
    else if (what == u"props")
        page.switches()->workPropsToggle();
    else if (what.startsWith(u"focus ")) {
        DeskFocusPage focusPage;
        focusPage.setCenter(&page);
        page.focusInputs()->setThoughtDraft(value);
        if (!QMetaObject::invokeMethod(&focusPage, what.section(u' ', 1).toLatin1()))
            return {QStringLiteral("no such button")};
    } else if (what == u"corner")
        page.companion()->setCornerItem(value, kind == u"showCornerItem");
    else if (what == u"link")
        page.openURL(QUrl(value));
    else if (route == u"center water")
        page.waterResponse(value == u"true");
    else if (route == u"prop water")
        c.planner().workProp().onWaterResponse(value == u"true");
    else if (what == u"save") {
        auto* studio = qobject_cast<FakeWebView*>(center.web());
        if (!studio)
            return {QStringLiteral("no studio")};
        studio->post({{"type", "save"},
                      {"intent", "apply"},
                      {"skin", QJsonDocument::fromJson(value.toUtf8()).object()},
                      {"activate", true}});
    } else
        return {QStringLiteral("unknown route")};

    QStringList seen = desk.effects(before, loads);
    const QStringList factsAfter = desk.facts();
    for (int i = 0; i < factsAfter.size(); ++i) {
        if (factsAfter.at(i) != factsBefore.at(i))
            seen.append(factsAfter.at(i));
    }
    return seen;
}

} // namespace

// Every command, sent from the main cat's menu and from a companion's: only stroke, walk, sleep, meow,
// playHat, nest, moveToDisplay, reload and the "profession" performance act on the companion itself.
void TestMenuCommands::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("cat");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<bool>("closes");

    // The commands that open another window or quit close the menu.
    const QStringList closing{"desktopPreferences", "appearance", "controlCenter", "today",
                              "waterSettings",      "memos",      "vocabulary",    "quit"};
    const auto each = [closing](const char* command, const QStringList& main, const QStringList& companion) {
        const QString name = QString::fromLatin1(command);
        const bool closes = closing.contains(name);
        QTest::addRow("%s main", command) << name << QStringLiteral("main") << main << closes;
        QTest::addRow("%s companion", command) << name << QStringLiteral("companion") << companion << closes;
    };
    const auto both = [&each](const char* command, const QStringList& effects) {
        each(command, effects, effects);
    };
    // Subsystems not built yet (sounds, visits) show nothing; the toy and the keyboard are the main cat's
    // whichever cat's menu asks for them. The paused focus session refuses a start, a break and an extension.
    both("toy.fish", {"page stop", "page toy"});
    both("action.jump", {"page stop", "page performance"});
    each("performance.profession", {}, {"companion playProfession"});
    both("performance.lieDown", {"page stop", "page performance"});
    each("playHat.true", {"page playHat"}, {"companion playHat 1"});
    both("keyboard.ice", {"page stop", "page keyboard"});
    each("nest.oat", {"page nest"}, {"companion apply"});
    both("startFocus.25", {});
    // The main cat drinks, whichever cat's menu asks for the preview.
    both("previewReminder.drink", {"page stop", "page remind"});
    both("idleSleep.off", {"idle sleep"});
    each("moveToDisplay.7", {"page stop"}, {"companion move 7"});
    each("stroke", {"page stop", "page action"}, {"companion action pet"});
    each("walk", {"page walk"}, {"companion toggleWalk"});
    each("sleep", {"page stop", "page nap"}, {"companion toggleSleep"});
    each("meow", {"page action"}, {"companion meow"});
    both("clearToy", {});
    both("stopPerformance", {"page settle"});
    both("clearKeyboard", {});
    both("followKeyboard", {});
    both("openKeyboardPermissions", {});
    both("requestKeyboardPermission", {});
    each("desktopPreferences", {"center 5 main"}, {"center 5 companion"});
    each("appearance", {"center 3 main"}, {"center 3 companion"});
    each("controlCenter", {"center 0 main"}, {"center 0 companion"});
    both("pauseFocus", {"page work"});
    both("endFocus", {"page work", "focus ended"});
    both("takeFocusBreak", {});
    both("extendFocus", {});
    each("today", {"center 1 main", "planner 0"}, {"center 1 companion", "planner 0"});
    each("waterSettings", {"center 1 main", "planner 2"}, {"center 1 companion", "planner 2"});
    each("memos", {"center 1 main", "planner 4"}, {"center 1 companion", "planner 4"});
    both("vocabulary", {"page stop", "page visible", "page vocabulary"});
    // Do-not-disturb takes the main cat off the desktop.
    each("toggleQuiet", {"page stop", "page toyInput", "page visible"}, {"page visible"});
    both("toggleAutomaticWalk", {"automatic walk"});
    both("toggleClickThrough", {"click-through"});
    both("toggleSound", {});
    both("hide", {"page stop", "page toyInput", "page visible", "hidden"});
    both("visit", {});
    each("reload", {"page stop", "page loaded"}, {"companion reload"});
    both("quit", {"quit"});
}

void TestMenuCommands::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, cat);
    Desk desk;
    const auto parsed = petMenuCommandFromName(command);
    QVERIFY(parsed);
    Menus& menus = desk.c->menus();
    menus.showContextMenu(Point(300, 200), desk.id(cat));
    QVERIFY(menus.contextMenuOpen());
    const DeskGlobalOptions before = desk.c->records().settings()->options();
    const int loads = desk.rig.web()->loads.size();

    // As a tile sends it.
    menus.contextMenuPanel()->perform(*parsed);

    QTEST(desk.effects(before, loads), "effects");
    QTEST(!menus.contextMenuOpen(), "closes");
}

// Each command does the same from every menu and page that offers it as the menus' perform does: the
// main cat's menu, the status item and the control center send it in the one vocabulary to the one
// perform. The status item names no cat: its commands go to the main cat, or open the control center on
// its selected cat (the main cat here). The studio's gestures and toys need its window open.
void TestMenuCommands::oneRoutePerCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QString>("setup"); // a command performed first
    QTest::addColumn<QString>("held");  // the control center's toy beforehand

    const auto row = [](const char* command, const QStringList& routes, const QString& setup = {},
                        const QString& held = {}) {
        QTest::newRow(command) << QString::fromLatin1(command) << routes << setup << held;
    };
    row("toy.fish", {"menu", "tray 7/fish", "center tool fish"});
    row("clearToy", {"menu", "tray 7/clear", "center tool "}, "toy.yarn");
    row("action.jump", {"menu", "tray 6/jump", "center"});
    row("performance.lieDown", {"menu", "tray 6/lieDown", "center"});
    row("performance.profession", {"menu", "tray 6/profession", "center"});
    row("stopPerformance", {"menu", "tray 6/stop", "center"});
    row("keyboard.ice", {"menu", "tray 12/ice", "center"});
    row("clearKeyboard", {"menu", "tray 12/clear", "center"});
    row("followKeyboard", {"menu", "tray 12/1", "center"});
    row("openKeyboardPermissions", {"menu", "tray 12/2", "center"});
    row("requestKeyboardPermission", {"menu", "tray 12/4"});
    row("idleSleep.off", {"menu", "tray 13/0"});
    row("moveToDisplay.7", {"menu", "tray 16/7", "center"});
    row("walk", {"menu", "tray 2", "center"});
    row("sleep", {"menu", "tray 4", "center"});
    row("meow", {"menu", "tray 5", "center"});
    row("stroke", {"menu"});
    row("pet", {"center act pet"});
    row("play.feather", {"center act play"}, {}, "feather");
    row("feed", {"center act feed"});
    row("controlCenter", {"menu", "tray 32", "tray 36", "shortcut controlCenter"});
    row("settings", {"tray 15", "shortcut preferences"});
    row("focusCenter", {"tray 24"});
    row("agentSettings", {"tray 0/settings"});
    row("startFocus.25", {"center focus start"}, "endFocus");
    row("pauseFocus", {"menu", "center focus pause"});
    row("endFocus", {"menu", "center focus end"});
    // A finished session: a break or five more minutes.
    row("takeFocusBreak", {"menu", "center focus takeBreak"}, "endFocus startFocus.5 finish");
    row("extendFocus", {"menu", "center focus extend"}, "endFocus startFocus.5 finish");
    row("parkThought.买猫粮", {"center focus parkThought"}, "pauseFocus");
    row("showCornerItem.lamp", {"center corner"});
    row("hideCornerItem.lamp", {"center corner"}, "showCornerItem.lamp");
    row("openLink.https://example.org/plan", {"center link"});
    row("answerWater.true", {"center water", "prop water"}, "endFocus water");
    row("answerWater.false", {"center water", "prop water"}, "endFocus water");
    DeskCatSkin skin;
    skin.format = QStringLiteral("orvo-cat-skin");
    skin.model = QStringLiteral("orvo");
    skin.surfaceVersion = 1;
    skin.id = QStringLiteral("0123456789abcdef0123456789abcdef");
    skin.look = {{"fur", "black"}, {"name", "墨墨"}};
    QTest::newRow("applySkin") << petMenuCommandName(PetCommand::ApplySkin{skin})
                               << QStringList{"center save"} << QString() << QString();
    row("today", {"menu", "tray 20"});
    row("vocabulary", {"menu", "tray 22"});
    row("toggleQuiet", {"menu", "tray 21"});
    row("toggleAutomaticWalk", {"menu", "tray 3"});
    row("toggleClickThrough", {"menu", "tray 8"});
    row("toggleSound", {"menu", "tray 9"});
    row("toggleTablet", {"tray 29", "center tablet"});
    row("toggleWorkProps", {"tray 26", "center props"});
    row("capture.green", {"tray 30/green", "center capture green"});
    row("closeCapture", {"tray 30/close", "center capture "});
    // The status item offers it only while the browser source serves.
    row("toggleBroadcastOnly", {"menu", "center"});
    row("stopBroadcast", {"menu", "tray 30/303", "center"});
    row("callTuckedCats", {"tray 28"});
    row("hide", {"menu", "tray 1", "center"});
    row("visit", {"menu", "tray 17"});
    row("reload", {"menu", "tray 10", "center"});
    row("quit", {"menu", "tray 11", "shortcut quit"});
}

void TestMenuCommands::oneRoutePerCommand()
{
    QFETCH(QString, command);
    QFETCH(QStringList, routes);
    QFETCH(QString, setup);
    QFETCH(QString, held);
    std::optional<QStringList> performedWith[2]; // by whether the control center is open
    for (const QString& route : routes) {
        const bool open = !held.isEmpty() || route.startsWith(u"center act") ||
                          route.startsWith(u"center tool") || route == u"center save";
        if (!performedWith[open])
            performedWith[open] = sentBy(QStringLiteral("perform"), command, setup, open, held);
        const QStringList& performed = *performedWith[open];
        const QStringList sent = sentBy(route, command, setup, open, held);
        QVERIFY2(sent == performed, qPrintable(route + QStringLiteral(": ") + sent.join(u", ") +
                                               QStringLiteral(" against ") + performed.join(u", ")));
    }
}

void TestMenuCommands::unknownCatDoesNothing()
{
    Desk desk;
    const QUuid stranger = QUuid::createUuid();
    QVERIFY(!desk.c->menus().contextMenuState(stranger));
    QVERIFY(!desk.c->menus().contextMenuHead(stranger));
    const DeskGlobalOptions before = desk.c->records().settings()->options();
    desk.c->menus().perform(PetCommand::Sleep{}, stranger);
    desk.c->menus().perform(PetCommand::Today{}, stranger);
    QCOMPARE(desk.effects(before, desk.rig.web()->loads.size()), QStringList{});
}

// The menu opens above the head, for a known cat with a head box that leaves room beside it.
void TestMenuCommands::opening_data()
{
    QTest::addColumn<QString>("cat");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("opens");

    QTest::newRow("main cat") << "main"
                              << "" << true;
    QTest::newRow("companion") << "companion"
                               << "" << true;
    QTest::newRow("main panel not on screen") << "main"
                                              << "hidden panel" << false;
    QTest::newRow("companion without a head") << "companion"
                                              << "no head" << false;
    QTest::newRow("no room beside the head") << "companion"
                                             << "head fills the screen" << false;
    QTest::newRow("unknown cat") << "stranger"
                                 << "" << false;
}

void TestMenuCommands::opening()
{
    QFETCH(QString, cat);
    QFETCH(QString, setup);
    Desk desk;
    // The main cat starts at the right edge, where the menu is pushed inside the screen; here it has room.
    desk.c->primaryCat().panel()->setFrameOrigin(Point(700, 14));
    if (setup == u"hidden panel")
        desk.c->primaryCat().panel()->orderOut();
    else if (setup == u"no head")
        desk.companion->head.reset();
    else if (setup == u"head fills the screen")
        desk.companion->head = desk.rig.screens.list.at(1).frame;
    const QUuid id = cat == u"stranger" ? QUuid::createUuid() : desk.id(cat);

    desk.c->menus().showContextMenu(Point(2300, 200), id);

    QFETCH(bool, opens);
    QCOMPARE(desk.c->menus().contextMenuOpen(), opens);
    if (!opens)
        return;
    const Rect head = *desk.c->menus().contextMenuHead(id);
    const Rect frame = *desk.c->menus().contextMenuFrame();
    // Whole pixels on screen.
    QVERIFY(qAbs(frame.minY() - (head.maxY() + 12)) <= 1);
    QVERIFY(qAbs(frame.center().x - head.center().x) <= 1);
    QCOMPARE(desk.c->menus().contextMenuPanel()->catID(), id);
}

// Without a primary profile in the list the nest is still stored and sent.
void TestMenuCommands::nestWithoutPrimaryProfile()
{
    Desk desk;
    desk.c->records().settings()->setCats({desk.companion->profile()});

    desk.c->menus().perform(PetCommand::Nest{DeskNest::lavender}, DeskCatProfile::primaryID);

    QCOMPARE(desk.c->records().preferences().nest, DeskNest::lavender);
    const auto stored = DeskPreferences::fromJson(
        QJsonDocument::fromJson(*desk.rig.prefs().data(DeskPreferences::key)).object());
    QCOMPARE(stored->nest, DeskNest::lavender);
    QCOMPARE(desk.rig.web()->calls(), QStringList{"nest"});
}

// The main cat moves to a display by its number and stands on it (its frame may reach past the edge); an
// unknown number does nothing.
void TestMenuCommands::moveToDisplay_data()
{
    QTest::addColumn<uint>("display");
    QTest::addColumn<double>("x");

    QTest::newRow("second display") << 7u << 1920.0;
    QTest::newRow("own display") << 1u << 0.0;
    QTest::newRow("unknown display") << 9u << -1.0;
}

void TestMenuCommands::moveToDisplay()
{
    QFETCH(uint, display);
    QFETCH(double, x);
    Desk desk;
    const Rect before = desk.c->primaryCat().panel()->frame();

    desk.c->menus().perform(PetCommand::MoveToDisplay{display}, DeskCatProfile::primaryID);

    const Rect after = desk.c->primaryCat().panel()->frame();
    if (x < 0) {
        QCOMPARE(after, before);
        QCOMPARE(desk.rig.web()->calls(), QStringList{});
        return;
    }
    QVERIFY(after.midX() >= x && after.midX() <= x + 1920);
    QCOMPARE(desk.rig.web()->calls(), QStringList{"stop"});
}

// A companion's snapshot: its own page, name and nest, the main cat's toy and the global state; it
// always has companions and its own display is current.
void TestMenuCommands::snapshot()
{
    Desk desk;
    desk.companion->web()->post({{"type", "ready"}});
    desk.companion->move(Point{2500, 100});
    DeskCatProfile nested = desk.companion->profile();
    nested.nest = DeskNest::oat;
    desk.companion->apply(nested);
    desk.c->toys().pickToy(DeskToy::yarn);

    const auto companion = desk.c->menus().contextMenuState(desk.companion->profile().id);
    QVERIFY(companion);
    QVERIFY(companion->isCompanion && companion->ready && companion->orvoReady && companion->hasCompanions);
    QCOMPARE(companion->motion, std::optional<QString>(QStringLiteral("walk")));
    QCOMPARE(companion->name, desk.companion->profile().displayName());
    QCOMPARE(companion->nest, DeskNest::oat);
    QCOMPARE(companion->toy, std::optional<DeskToy>(DeskToy::yarn));
    QCOMPARE(companion->status(), std::optional<QString>(QStringLiteral("正在散步")));
    QCOMPARE(companion->displays.size(), 2);
    QVERIFY(!companion->displays.at(0).current && companion->displays.at(1).current);

    const auto main = desk.c->menus().contextMenuState(DeskCatProfile::primaryID);
    QVERIFY(main && !main->isCompanion && main->hasCompanions && main->vocabularyAvailable);
    QCOMPARE(main->name, desk.c->records().preferences().name);
    QVERIFY(main->displays.at(0).current && !main->displays.at(1).current);
    QCOMPARE(main->focus, desk.c->planner().focus());
}

// The open menu's status line follows the nap as the page reports it: the yawn, then sleep.
void TestMenuCommands::statusFollowsTheNap_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status"); // empty: none

    QTest::newRow("yawning") << QStringList{"sleep"} << "打个哈欠";
    QTest::newRow("asleep once the nap started") << QStringList{"sleep", "napStarted"} << "睡着了";
    QTest::newRow("another nap's start") << QStringList{"sleep", "staleNapStarted"} << "打个哈欠";
    QTest::newRow("woken") << QStringList{"sleep", "napStarted", "sleep"} << "";
}

void TestMenuCommands::statusFollowsTheNap()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    Desk desk;
    Menus& menus = desk.c->menus();
    menus.showContextMenu(Point(300, 200), DeskCatProfile::primaryID);
    PetContextMenu* menu = menus.contextMenuPanel();
    QVERIFY(menu);

    for (const QString& step : steps) {
        const int token = desk.c->mainCatState().nap().token();
        if (step == u"sleep")
            menu->perform(PetCommand::Sleep{});
        else
            desk.rig.web()->post(
                {{"type", "napStarted"}, {"token", step == u"napStarted" ? token : token - 1}});
    }

    QVERIFY(menus.contextMenuOpen());
    QCOMPARE(menu->selection().state().status().value_or(QString()), status);
}

QTEST_MAIN(TestMenuCommands)
#include "tst_menucommands.moc"
