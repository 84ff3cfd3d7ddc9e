// SPDX-License-Identifier: GPL-3.0-or-later
// The settings model's callbacks, profile and option edits with their delayed save, and the control
// center's opening, studio messages, looks, corner items and displays, over a fake page.
#include "center/views/DeskCenterState.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsFace.h"
#include "support/ControllerRig.h"
#include "support/FakeCompanion.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Every test builds its own Desk, so edits, timers and stored preferences do not reach the next
// one. Slots ending in _data supply the rows for the slot of the same name.
class TestSettingsBinding : public QObject {
    Q_OBJECT
private slots:
    void applyProfile_data();
    void applyProfile();
    void oneMother();
    void options_data();
    void options();
    void editsWithinTheDelaySaveOnce();
    void volumeReachesTheSleepLoop();
    void selectCat();
    void openControlCenter();
    void studioPetsTheSelectedCat();
    void skins_data();
    void skins();
    void cornerItems();
    void displays();
    void settingsWindow_data();
    void settingsWindow();
    void settingsReachTheDesk();
    void catPagesReachTheDesk();
    void bondFiles_data();
    void bondFiles();
    void keyboardMirrors();
};

namespace {

// A started desktop with a ready page.
struct Desk {
    ControllerRig rig;
    // Points at the controller that rig.start() returned. The rig has to outlive each use of it.
    MewlinController* c = nullptr;
    Desk()
    {
        c = &rig.start();
        rig.ready();
        // Tests judge a save by whether this key exists, so it must be absent at the start. The
        // pending save is cancelled as well: if its delay ran out later, it would write the key
        // without any edit by the test.
        rig.prefs().remove(DeskCatProfile::storageKey);
        c->centerBindings().cancelCatSave();
    }
    DeskSettingsModel& settings() const { return *c->records().settings(); }
    CenterBindings& centerBindings() const { return c->centerBindings(); }
    DeskControlWindow& center() const { return c->centerBindings().controlWindow(); }
    FakeWebView* web() const { return rig.web(); }
    // Returns a copy taken from the live list at each call, so a call after an edit shows what the
    // model kept and not what the test asked for. An unknown id gives a default profile.
    DeskCatProfile cat(const QUuid& id) const
    {
        for (const DeskCatProfile& cat : settings().cats()) {
            if (cat.id == id)
                return cat;
        }
        return {};
    }
    DeskCatProfile main() const { return cat(DeskCatProfile::primaryID); }
};

} // namespace

// Sizes are clamped and rounded half away from zero, names cut to 16 user-perceived characters; an
// edit that changes nothing after that sends and saves nothing.
void TestSettingsBinding::applyProfile_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("name");
    QTest::addColumn<DeskNest>("nest");
    QTest::addColumn<double>("storedPercent");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QStringList>("calls");

    const QString name = QStringLiteral("栗糯");
    QTest::newRow("unchanged") << 100.0 << name << DeskNest::none << 100.0 << name << QStringList{};
    // 100.4 rounds to 100, the size the cat already has, so after rounding there is no change left
    // to send.
    QTest::newRow("rounded to the same size")
        << 100.4 << name << DeskNest::none << 100.0 << name << QStringList{};
    QTest::newRow("below the range") << 34.6 << name << DeskNest::none << 35.0 << name
                                     << QStringList{"scale"};
    // 120.5 tells the rounding modes apart: half away from zero gives 121, half to even would give
    // 120.
    QTest::newRow("half rounds up") << 120.5 << name << DeskNest::none << 121.0 << name
                                    << QStringList{"scale"};
    // 20 characters, two of them several code points.
    const QString long20 =
        QStringLiteral("一二三四五六七八九十👩‍👩‍👧e\u0301一二三四五六七八");
    // The cut keeps ten characters, the family emoji, the accented e and four more: 10 + 1 + 1 + 4
    // = 16. In UTF-16 units that is 10 + 8 + 2 + 4 = 24, so a cut after 16 units would fall inside
    // the emoji and break the family apart.
    QTest::newRow("long name") << 100.0 << long20 << DeskNest::none << 100.0
                               << QStringLiteral(
                                      "一二三四五六七八九十👩‍👩‍👧e\u0301一二三四")
                               << QStringList{"appearance"};
    QTest::newRow("name only") << 100.0 << QStringLiteral("团子") << DeskNest::none << 100.0
                               << QStringLiteral("团子") << QStringList{"appearance"};
    QTest::newRow("nest") << 100.0 << name << DeskNest::oat << 100.0 << name << QStringList{"nest"};
}

void TestSettingsBinding::applyProfile()
{
    QFETCH(double, percent);
    QFETCH(QString, name);
    QFETCH(DeskNest, nest);
    Desk desk;
    // Starts from the stored profile, so only the three fields set below can differ from it.
    DeskCatProfile edited = desk.main();
    edited.percent = percent;
    edited.name = name;
    edited.nest = nest;
    // Puts a known text in the banner before the edit, so a later change or clearing of it would
    // be noticed.
    desk.center().sendReport(QStringLiteral("旧的"));

    desk.settings().changeCat(edited);

    QFETCH(double, storedPercent);
    QFETCH(QString, storedName);
    QFETCH(QStringList, calls);
    QCOMPARE(desk.main().percent, storedPercent);
    QCOMPARE(desk.main().name, storedName);
    // The full list is compared: a new size sends "scale", a new name "appearance" and a new nest
    // "nest", with no call for the fields that stayed the same.
    QCOMPARE(desk.web()->calls(), calls);
    // A save is expected exactly when something was sent to the page, so the rows need no column
    // of their own for it.
    const bool changed = !calls.isEmpty();
    QCOMPARE(desk.centerBindings().catSavePending(), changed);
    // The banner is left as it was.
    QCOMPARE(desk.center().state()->feedback(), QStringLiteral("旧的"));
    QCOMPARE(desk.c->records().preferences().nest, nest);
    // The window title and the accessible name are checked in every row, so they have to agree
    // with the kept name also when it was cut or did not change.
    QCOMPARE(desk.c->primaryCat().panel()->windowTitle(), desk.main().displayName());
    QCOMPARE(desk.c->primaryCat().input()->accessibleName(),
             QStringLiteral("桌宠") + desk.main().displayName());
}

// Making a cat the mother makes the previous mother independent, and its companion hears of it.
void TestSettingsBinding::oneMother()
{
    Desk desk;
    FakeCompanion* first = addCompanion(*desk.c, Rect(100, 100, 356, 272), QStringLiteral("一"));
    FakeCompanion* second = addCompanion(*desk.c, Rect(600, 100, 356, 272), QStringLiteral("二"));
    DeskCatProfile mother = desk.cat(first->profile().id);
    mother.role = DeskCatRole::mother;
    desk.settings().changeCat(mother);
    QCOMPARE(first->calls, QStringList{"apply"});
    // Forgets the call from becoming the mother, so the "apply" found later can only come from
    // losing the role.
    first->calls.clear();

    // Only the second cat is edited from here on. The change to the first one has to come from the
    // rule that there is a single mother.
    DeskCatProfile next = desk.cat(second->profile().id);
    next.role = DeskCatRole::mother;
    desk.settings().changeCat(next);

    QCOMPARE(desk.cat(first->profile().id).role, DeskCatRole::independent);
    // The companion keeps a profile of its own, so the model's list and the companion are checked
    // separately.
    QCOMPARE(first->profile().role, DeskCatRole::independent);
    QCOMPARE(first->calls, QStringList{"apply"});
    QCOMPARE(desk.cat(second->profile().id).role, DeskCatRole::mother);
    QCOMPARE(second->profile().role, DeskCatRole::mother);
}

// The options step stores each option where the controller keeps it and mirrors the result back.
void TestSettingsBinding::options_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("clickThrough");
    QTest::addColumn<bool>("automaticVisits");
    QTest::addColumn<DeskIdleSleep>("idleSleep");
    QTest::addColumn<double>("storedVolume");

    // Volumes are limited to the range from 0 to 1: -0.5 is stored as 0, and 1.7 in the next row
    // as 1.
    QTest::newRow("negative volume") << -0.5 << false << true << DeskIdleSleep::thirtySeconds << 0.0;
    QTest::newRow("loud volume") << 1.7 << false << true << DeskIdleSleep::thirtySeconds << 1.0;
    QTest::newRow("click-through") << 0.5 << true << true << DeskIdleSleep::thirtySeconds << 0.5;
    QTest::newRow("no visits, idle sleep off") << 0.5 << false << false << DeskIdleSleep::off << 0.5;
}

void TestSettingsBinding::options()
{
    QFETCH(double, volume);
    QFETCH(bool, clickThrough);
    QFETCH(bool, automaticVisits);
    QFETCH(DeskIdleSleep, idleSleep);
    QFETCH(double, storedVolume);
    Desk desk;
    // Begins with the present options, so the fields this test does not set keep their values and
    // the final comparison of the whole struct holds.
    DeskGlobalOptions options = desk.settings().options();
    options.volume = volume;
    options.clickThrough = clickThrough;
    options.automaticVisits = automaticVisits;
    options.idleSleep = idleSleep;

    desk.settings().changeOptions(options);

    QCOMPARE(desk.c->records().preferences().volume, storedVolume);
    QCOMPARE(desk.c->mainCat().switches().clickThrough(), clickThrough);
    // A missing key counts as false here, since the preference need not be written while
    // click-through stays off. The visits preference below has no such fallback and must be
    // present.
    QCOMPARE(desk.rig.prefs().boolValue(QStringLiteral("clickThrough")).value_or(false), clickThrough);
    QCOMPARE(desk.c->visits().automaticVisits(), automaticVisits);
    QCOMPARE(desk.rig.prefs().boolValue(QStringLiteral("automaticCatVisits")), automaticVisits);
    QCOMPARE(desk.c->mainCat().switches().idleSleep(), idleSleep);
    // The model has to end up with the limited volume and not the requested one: after asking for
    // 1.7, the options shown read 1.
    options.volume = storedVolume;
    QCOMPARE(desk.settings().options(), options);

    // Mirroring again changes nothing.
    desk.centerBindings().refreshSettingsOptions();
    QCOMPARE(desk.settings().options(), options);
}

// A new volume reaches the sleep loop that is already playing.
void TestSettingsBinding::volumeReachesTheSleepLoop()
{
    Desk desk;
    desk.c->mainCat().setSleeping(true, false);
    // The page's message has to carry the token of the nap in progress, so it is read after
    // setSleeping has begun that nap. Only then does the stage move on to asleep.
    desk.web()->post({{"type", "napStarted"}, {"token", desk.c->mainCatState().nap().token()}});
    QCOMPARE(desk.c->mainCatState().nap().stage(), CatNap::Stage::asleep());
    FakeSoundPlayer* loop = nullptr;
    // The rig holds on to the sound players that were made, so the loop is picked out by the end
    // of its file path.
    for (FakeSoundPlayer* player : std::as_const(desk.rig.sounds.players)) {
        if (player->path.endsWith("/orvo-sleep.wav"))
            loop = player;
    }
    QVERIFY(loop);
    QVERIFY(loop->playing && loop->looping);

    DeskGlobalOptions options = desk.settings().options();
    options.volume = 0.4;
    desk.settings().changeOptions(options);
    // The loop's own level of 0.15 is scaled by the volume, giving 0.06. The player stores a
    // float, so the expected value is narrowed in the same way before comparing.
    QCOMPARE(loop->level, float(0.15 * 0.4));
    // Still one start: the level was changed on the running player, and the loop did not begin
    // again.
    QCOMPARE(loop->plays, 1);
}

// A burst of edits writes the cat records once, after the last one.
void TestSettingsBinding::editsWithinTheDelaySaveOnce()
{
    Desk desk;
    DeskGlobalOptions options = desk.settings().options();
    // A different volume on each pass makes every edit a real change. An edit that changes nothing
    // asks for no save and would leave the delay untouched.
    for (double volume : {0.2, 0.3, 0.4}) {
        options.volume = volume;
        desk.settings().changeOptions(options);
        QVERIFY(!desk.rig.prefs().contains(DeskCatProfile::storageKey));
        QVERIFY(desk.centerBindings().catSavePending());
    }
    // Each edit restarted the one delay.
    const QList<QTimer*> timers = desk.centerBindings().findChildren<QTimer*>();
    QCOMPARE(std::count_if(timers.cbegin(), timers.cend(), [](const QTimer* t) { return t->isActive(); }), 1);

    // The delay runs out.
    QTRY_VERIFY_WITH_TIMEOUT(desk.rig.prefs().contains(DeskCatProfile::storageKey), 5000);
    // The volume sits in the preferences record, under a key of its own. By the time the cats are
    // stored it has to hold the last value of the burst, 0.4, and not 0.2 or 0.3.
    QCOMPARE(DeskPreferences::fromJson(
                 QJsonDocument::fromJson(*desk.rig.prefs().data(DeskPreferences::key)).object())
                 ->volume,
             0.4);
    QVERIFY(!desk.centerBindings().catSavePending());
}

void TestSettingsBinding::selectCat()
{
    Desk desk;
    FakeCompanion* companion = addCompanion(*desk.c, Rect(100, 100, 356, 272));
    desk.settings().setFeedback(QStringLiteral("已保存"));

    // A random id matches no cat. The selection stays, and so does the feedback, which a
    // successful selection clears.
    desk.settings().selectCat(QUuid::createUuid());
    QCOMPARE(desk.settings().selected(), DeskCatProfile::primaryID);
    QCOMPARE(desk.settings().feedback(), QStringLiteral("已保存"));

    desk.settings().selectCat(companion->profile().id);
    QCOMPARE(desk.settings().selected(), companion->profile().id);
    QCOMPARE(desk.settings().feedback(), QString());
    // The control center follows the selection even though its window was not opened in this test.
    QCOMPARE(desk.center().profile()->id, companion->profile().id);
}

// An unknown cat opens nothing; a companion is selected and shown on the asked page.
void TestSettingsBinding::openControlCenter()
{
    Desk desk;
    FakeCompanion* companion = addCompanion(*desk.c, Rect(100, 100, 356, 272));
    desk.centerBindings().openControlCenter(QUuid::createUuid(), DeskCenterPage::outfit);
    // The id is checked before anything is built, so not even an empty window is left behind.
    QVERIFY(!desk.center().window());

    desk.centerBindings().openControlCenter(companion->profile().id, DeskCenterPage::outfit);
    QVERIFY(desk.center().window());
    QCOMPARE(desk.center().profile()->id, companion->profile().id);
    QCOMPARE(desk.center().state()->page(), DeskCenterPage::outfit);
    QVERIFY(desk.center().state()->editing());
    // Opening the center for a cat also moves the selection in the settings model, so both show
    // the same one.
    QCOMPARE(desk.settings().selected(), companion->profile().id);
    QVERIFY(desk.center().performPet);
}

// "pet" and "play" from the studio reach the selected cat; other actions go nowhere near it.
void TestSettingsBinding::studioPetsTheSelectedCat()
{
    Desk desk;
    FakeCompanion* companion = addCompanion(*desk.c, Rect(100, 100, 356, 272));
    // The companion's own page reports ready before the studio asks anything of it.
    companion->web()->post({{"type", "ready"}});
    desk.centerBindings().openControlCenter(companion->profile().id, DeskCenterPage::companion);

    desk.center().act(QStringLiteral("pet"));
    desk.center().act(QStringLiteral("play"));
    desk.center().act(QStringLiteral("dance"));

    // "pet" travels to the companion's page as an action, while "play" becomes a call on the
    // companion itself, with playBow. Both lists are compared whole, so "dance" may leave a trace
    // in neither.
    QCOMPARE(companion->web()->payloads("action"), QList<QJsonValue>{"pet"});
    QCOMPARE(companion->calls, QStringList{"idleAction playBow"});
}

// A look from the studio is applied to the cat and saved at once; its "name" renames the cat.
void TestSettingsBinding::skins_data()
{
    QTest::addColumn<DeskStringMap>("look");
    QTest::addColumn<QString>("name");

    QTest::newRow("without a name") << DeskStringMap{{"fur", "black"}} << QStringLiteral("栗糯");
    // The look's "name" entry is taken as the cat's new name. Without that entry, as in the row
    // above, the cat keeps the name it has.
    QTest::newRow("with a name") << DeskStringMap{{"fur", "black"}, {"name", "墨墨"}}
                                 << QStringLiteral("墨墨");
}

void TestSettingsBinding::skins()
{
    QFETCH(DeskStringMap, look);
    QFETCH(QString, name);
    Desk desk;
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::outfit);
    DeskCatSkin skin;
    skin.look = look;

    desk.c->menus().perform(PetCommand::ApplySkin{skin}, DeskCatProfile::primaryID);

    QCOMPARE(desk.main().name, name);
    QCOMPARE(desk.c->records().preferences().name, name);
    // Checked without running the event loop: a look is written during the call and does not wait
    // for the delay that profile edits have.
    QVERIFY(desk.rig.prefs().contains(DeskCatProfile::storageKey));
}

void TestSettingsBinding::cornerItems()
{
    Desk desk;
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::companion);
    // As the companion page's tiles ask.
    DeskCompanionState& page = *desk.center().state()->companion();
    page.setCornerItem(QStringLiteral("lamp"), true);
    page.setCornerItem(QStringLiteral("aquarium"), true);
    // The names are stored in sorted order and not in the order they were switched on: lamp came
    // first, yet aquarium leads the list. The selection is a set, so sorting gives the same stored
    // value each time.
    QCOMPARE(desk.rig.prefs().stringArray(QStringLiteral("pibbinCornerSelection")),
             (QStringList{"aquarium", "lamp"}));
    // Changing the selection brings the next visit to the corner forward to 2.5 after the clock's
    // present uptime.
    QCOMPARE(desk.c->pibbinCorner().nextPibbinCorner(), desk.rig.clock.uptime() + 2.5);

    page.setCornerItem(QStringLiteral("lamp"), false);
    // Both the center's set and the stored list lose the lamp, so the tiles and the preference
    // cannot disagree.
    QCOMPARE(desk.center().cornerSelection, QSet<DeskCornerItem>{DeskCornerItem::aquarium});
    QCOMPARE(desk.rig.prefs().stringArray(QStringLiteral("pibbinCornerSelection")), QStringList{"aquarium"});
}

// One entry per numbered display, in screen order, the cat's own marked.
void TestSettingsBinding::displays()
{
    Desk desk;
    FakeCompanion* companion = addCompanion(*desk.c, Rect(100, 100, 356, 272));
    ScreenInfo left = makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050));
    // Number 0 stands for a display without a number, which gets no entry. It sits between the
    // other two, so the result also shows that leaving it out does not disturb their order.
    ScreenInfo unnumbered = makeScreen(0, Rect(1920, 0, 1280, 800), Rect(1920, 0, 1280, 800));
    ScreenInfo right = makeScreen(7, Rect(3200, 0, 1920, 1080), Rect(3200, 0, 1920, 1050));
    left.name = QStringLiteral("DP-1");
    right.name = QStringLiteral("HDMI-1");
    desk.rig.screens.list = {left, unnumbered, right};
    // The fake companion is told which screen it is on. The main cat is on the left one, so the
    // two openings below have to mark different entries.
    companion->onScreen = right;

    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::companion);
    QCOMPARE(desk.center().displays, (QList<PetMenuDisplay>{{1, "DP-1", true}, {7, "HDMI-1", false}}));
    // The list is made again on each opening, and the mark moves to the display of the cat that is
    // shown.
    desk.centerBindings().openControlCenter(companion->profile().id, DeskCenterPage::companion);
    QCOMPARE(desk.center().displays, (QList<PetMenuDisplay>{{1, "DP-1", false}, {7, "HDMI-1", true}}));
}

void TestSettingsBinding::settingsWindow_data()
{
    // The page travels through the table as an int and is turned back into the enum in the test.
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("managesCats");
    QTest::addColumn<QString>("section");
    QTest::newRow("settings") << int(DeskCenterPage::settings) << false << QStringLiteral("桌面与鼠标");
    QTest::newRow("integration") << int(DeskCenterPage::integration) << false
                                 << QStringLiteral("AI 任务联动");
    // Only the cats page sets managesCats. Its section is the same one the settings page starts
    // with.
    QTest::newRow("cats") << int(DeskCenterPage::cats) << true << QStringLiteral("桌面与鼠标");
}

// The settings, integration and cats pages open in the control window, which hosts the settings view.
void TestSettingsBinding::settingsWindow()
{
    QFETCH(int, raw);
    const auto page = DeskCenterPage(raw);
    QFETCH(bool, managesCats);
    QFETCH(QString, section);
    Desk desk;
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, page);
    QVERIFY(desk.center().window());
    QCOMPARE(desk.center().state()->page(), page);
    // Looks the item up anew at every call: from the root to "pageContent", then to the item
    // loaded there, accepted only under the name "settingsView". Any missing step gives null, so
    // the caller has to check it.
    const auto settingsView = [&desk] {
        QQuickItem* root = desk.center().view();
        QQuickItem* content = root ? root->findChild<QQuickItem*>(QStringLiteral("pageContent")) : nullptr;
        auto* item = content ? content->property("item").value<QQuickItem*>() : nullptr;
        return item && item->objectName() == u"settingsView" ? item : nullptr;
    };
    QQuickItem* view = settingsView();
    QVERIFY(view);
    QCOMPARE(view->property("managesCats").toBool(), managesCats);
    QCOMPARE(view->property("preference").toString(), section);
    // Opening the same page again keeps the view; another page makes the view anew.
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, page);
    // The same pointer means the view was not built again, so what the user had scrolled or typed
    // there stays.
    QCOMPARE(settingsView(), view);
    // Picks a page that differs from the row's own: settings goes to integration, while
    // integration and cats go to settings.
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, page == DeskCenterPage::settings
                                                                           ? DeskCenterPage::integration
                                                                           : DeskCenterPage::settings);
    QVERIFY(settingsView() != view);
}

// Each section's control reaches its effect: the preference is written and the value is published back.
void TestSettingsBinding::settingsReachTheDesk()
{
    Desk desk;
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
    // The cast gives null when the object is of another type, so it is checked before its first
    // use.
    auto* face = qobject_cast<DeskSettingsFace*>(desk.center().state()->settings());
    QVERIFY(face);
    DeskCenterState* state = desk.center().state();

    face->setOption(QStringLiteral("clickThrough"), true);
    // The preference is read as an optional, so a key that was never written fails here as well.
    QCOMPARE(desk.rig.prefs().boolValue(QStringLiteral("clickThrough")), true);
    QVERIFY(face->options().clickThrough());
    // 0 seconds means that idle sleep is off. It has to be stored as 0 and not be mistaken for a
    // missing value.
    face->setOption(QStringLiteral("idleSleep"), 0);
    QCOMPARE(desk.rig.prefs().intValue(QStringLiteral("idleSleepSeconds")), 0);
    QCOMPARE(face->options().idleSleep(), 0);
    // 5.0 is limited to 1.0, and the limited value has to come back to the face, or its slider
    // would show a volume that is not in use.
    face->setOption(QStringLiteral("volume"), 5.0);
    QCOMPARE(face->options().volume(), 1.0);
    QCOMPARE(desk.settings().options().volume, 1.0);
    face->setOption(QStringLiteral("muted"), true);
    QCOMPARE(desk.rig.prefs().boolValue(QStringLiteral("muted")), true);
    QVERIFY(face->options().muted());

    // The tablet and desk-prop switches show what their areas hold after the toggle.
    state->switches()->tabletToggle();
    QCOMPARE(state->switches()->tabletFollowing(), desk.c->tabletPen().followsTablet());
    state->switches()->workPropsToggle();
    QCOMPARE(state->switches()->showsWorkProps(), desk.c->planner().showsWorkProps());

    // Set up before the action, since a spy counts only what is emitted after it was made. Exactly
    // one change is expected.
    QSignalSpy hidden(state->switches(), &DeskCenterSwitches::petHiddenChanged);
    state->switches()->performPet(QStringLiteral("hide"));
    QVERIFY(state->switches()->petHidden());
    QCOMPARE(hidden.count(), 1);
    // A display that is gone: nothing happens.
    state->switches()->performPet(QStringLiteral("moveToDisplay"), 99999);
    // An action name that is not known is ignored too: the cat stays hidden, as after the move to
    // a missing display.
    state->switches()->performPet(QStringLiteral("quit."));
    QVERIFY(state->switches()->petHidden());
}

// The cat pages' edits go through applyProfile: the nickname is cut to 16 and a burst of edits saves the
// cats once.
void TestSettingsBinding::catPagesReachTheDesk()
{
    Desk desk;
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::cats);
    auto* face = qobject_cast<DeskSettingsFace*>(desk.center().state()->settings());
    QVERIFY(face);
    const QString id = uuidString(DeskCatProfile::primaryID);
    const QString typed = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    // Sends every prefix of the 20 characters, as typing would. From the 17th on, the cut gives
    // the same 16 characters again, so those writes change nothing.
    for (int n = 1; n <= typed.size(); ++n) {
        face->setCatField(id, QStringLiteral("name"), typed.left(n));
        QVERIFY(!desk.rig.prefs().contains(DeskCatProfile::storageKey));
    }
    // left(16) counts UTF-16 units, which equals 16 characters here because each of these takes a
    // single unit.
    QCOMPARE(desk.main().name, typed.left(16));
    QCOMPARE(face->selectedCat().value(QStringLiteral("name")).toString(), typed.left(16));
    QCOMPARE(desk.c->records().preferences().name, typed.left(16));
    const QList<QTimer*> timers = desk.centerBindings().findChildren<QTimer*>();
    // A single running timer for the whole burst: the writes share one delay and do not queue up a
    // save each.
    QCOMPARE(std::count_if(timers.cbegin(), timers.cend(), [](const QTimer* t) { return t->isActive(); }), 1);
    QTRY_VERIFY(desk.rig.prefs().contains(DeskCatProfile::storageKey));

    // A companion removed while its page shows: the main cat's page shows, a late write is dropped.
    desk.settings().addCat();
    const QUuid companion = desk.settings().cats().last().id;
    QCOMPARE(face->selectedCat().value(QStringLiteral("catId")).toString(), uuidString(companion));
    desk.settings().removeCat(companion);
    QCOMPARE(face->selectedCat().value(QStringLiteral("catId")).toString(), id);
    // The whole list is kept for comparison, so the late write may neither bring the removed cat
    // back nor land on the main one.
    const DeskCatList before = desk.settings().cats();
    face->setCatField(uuidString(companion), QStringLiteral("percent"), 60);
    QCOMPARE(desk.settings().cats(), before);
}

void TestSettingsBinding::bondFiles_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("file"); // under the test folder; "-" for none there
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("feedback");
    // Touches are a flat array in which each key is followed by its count, here "head" and 3,
    // while the other three parts are objects.
    const QByteArray valid = QJsonDocument(QJsonObject{{"touches", QJsonArray{"head", 3}},
                                                       {"play", QJsonObject{}},
                                                       {"rests", QJsonObject{}},
                                                       {"moments", QJsonObject{{"head", 700000000.0}}}})
                                 .toJson();
    QTest::newRow("backup") << true << QStringLiteral("b.json") << QByteArray()
                            << QStringLiteral("已备份相处记录。");
    QTest::newRow("backup into a missing folder") << true << QStringLiteral("missing/b.json") << QByteArray()
                                                  << QStringLiteral("无法保存备份，请检查所选文件夹。");
    QTest::newRow("import") << false << QStringLiteral("i.json") << valid
                            << QStringLiteral("已合并相处记录。");
    // One byte above 64 KiB (65,536). The content is only spaces, and the answer speaks of the
    // size, so the length is judged before the content is parsed.
    QTest::newRow("import 65,537 bytes") << false << QStringLiteral("i.json") << QByteArray(65537, ' ')
                                         << QStringLiteral("这个文件太大，无法导入相处记录。");
    // The JSON breaks off after the colon, so it cannot be parsed and nothing of it is merged.
    QTest::newRow("import malformed") << false << QStringLiteral("i.json") << QByteArray("{\"touches\":")
                                      << QStringLiteral("无法读取这份相处记录备份。");
}

// Backup and import ask a file panel on the settings window and report through the bond feedback.
void TestSettingsBinding::bondFiles()
{
    QFETCH(bool, backup);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, feedback);
    Desk desk;
    DeskSettingsModel& model = desk.settings();
    const QUuid id = DeskCatProfile::primaryID;
    DeskBond bond;
    // A touch on the chin makes the record non-empty and different from the imported one, which is
    // about the head. A merge can then be told from a plain copy.
    bond.recordTouch(DeskTouch::chin, QDateTime::fromSecsSinceEpoch(1700000000));
    desk.rig.storeJson(DeskBond::storageKey, QJsonDocument(DeskBond::tableToJson({{id, bond}})).toJson());
    // The table was put straight into storage, so it has to be read again before the desk knows
    // it.
    desk.c->bonds().readRecords();
    const DeskBond before = desk.c->bonds().bonds().value(id);
    const QString path = desk.rig.dir.path() + u'/' + file;
    // Backup rows bring no content, so their target file does not exist until the backup itself
    // makes it.
    if (!content.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    desk.rig.files.answer = path;

    // No window shows the cat pages: nothing is asked.
    backup ? model.backupBond(id) : model.importBond(id);
    QVERIFY(desk.rig.files.asked.isEmpty());

    // The cats page gives the file panel a window to belong to. The same request that was dropped
    // above now asks exactly once.
    desk.centerBindings().openControlCenter(id, DeskCenterPage::cats);
    backup ? model.backupBond(id) : model.importBond(id);
    QCOMPARE(desk.rig.files.asked.size(), 1);
    QCOMPARE(desk.rig.files.windows.first(), desk.center().window()->windowHandle());
    const FilePanelRequest asked = desk.rig.files.asked.first();
    QCOMPARE(asked.nameFilters, QStringList{QStringLiteral("JSON (*.json)")});
    // The two directions fill different fields: a backup proposes a file name built from the cat's
    // name, an import shows a message about merging.
    if (backup)
        QCOMPARE(asked.proposedName, desk.main().displayName() + QStringLiteral("的相处记录.json"));
    else
        QCOMPARE(asked.message, QStringLiteral("将备份合并到当前猫咪的相处记录。"));
    QCOMPARE(model.bondFeedback(), feedback);

    const DeskBond after = desk.c->bonds().bonds().value(id);
    // Only the backup that succeeded has a file to read. Its content must parse back to the very
    // record held before, so nothing is lost on the way out.
    if (backup && feedback == u"已备份相处记录。") {
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(DeskBond::fromJson(QJsonDocument::fromJson(in.readAll()).object()), std::optional(before));
    }
    const bool merged = feedback == u"已合并相处记录。";
    // The record changes in the one row that merges. A backup, a file that is too large and a
    // malformed one all leave it exactly as it was.
    QCOMPARE(after == before, !merged);
    // The settings model holds its own copy of the bonds, which has to follow the desk's after a
    // merge and match it otherwise.
    QCOMPARE(model.bonds().value(id), after);
    if (merged)
        QVERIFY(after.moments.contains(QStringLiteral("head")));
}

// The keyboard's mirrors follow the desk while the settings window is open.
void TestSettingsBinding::keyboardMirrors()
{
    Desk desk;
    desk.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
    DeskCenterState* state = desk.center().state();
    // Made before the toggle, so the change notice of the first toggle is counted.
    QSignalSpy following(state->switches(), &DeskCenterSwitches::keyboardFollowingChanged);
    desk.c->keyboard().toggleKeyboardFollowing();
    // Following has more than one state besides off, and this test does not depend on which one is
    // reached. The mirror just has to show the same one.
    QVERIFY(desk.c->keyboard().keyboardFollowState() != DeskKeyFollowState::off);
    QCOMPARE(state->switches()->keyboardFollowing(), rawValue(desk.c->keyboard().keyboardFollowState()));
    // At least one notice, since the state may pass through another on its way.
    QVERIFY(following.count() >= 1);
    desk.c->keyboard().toggleKeyboardFollowing();
    QCOMPARE(state->switches()->keyboardFollowing(), QStringLiteral("off"));
}

// As the test class lives in this source file, its moc output is included at the end, after the
// class is complete.
QTEST_MAIN(TestSettingsBinding)
#include "society/CatVisits.h"
#include "tst_settingsbinding.moc"
