// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentSource.h"
#include "app/commands/StatusMenu.h"
#include "app/maincat/Visibility.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/DeskMoments.h"
#include "support/ControllerRig.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimeZone>
#include <QtTest>

namespace {

// Drives the tray's status menu through its actions and checks what they change: controller state,
// stored preferences, the plan file and the autostart entry. Items are found by a key, with a
// slash before the part that tells the entries of one group apart, as in 13/60 for a sleep delay
// of 60 seconds. Before each test init() points the configuration and data paths at a fresh
// directory, so files written by one test do not reach the next. Where the state changes outside
// the menu, refresh() or menuWillOpen() comes before the items are read.
const QString kA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
const QString kB = QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002");
const QString kC = QStringLiteral("CCCCCCCC-0000-0000-0000-000000000003");

// The number matches the end of the item key used below, as 16/2 for display B, while the id
// string is what the preferredDisplay preference stores.
ScreenInfo screenA()
{
    return makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), kA);
}
ScreenInfo screenB()
{
    return makeScreen(2, Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1024), kB);
}
// The three displays stand side by side: A ends at 1920 where B begins, and B ends at 1920 + 1280
// = 3200 where C begins. Taking B away therefore leaves C's position as it was.
ScreenInfo screenC()
{
    return makeScreen(3, Rect(3200, 0, 1280, 1024), Rect(3200, 0, 1280, 1024), kC);
}

// The pointer is dereferenced unchecked, so the controller passed in must already have its menu;
// the tests call this after start().
StatusMenu& statusMenu(MewlinController& controller)
{
    return *controller.menus().statusMenu();
}

} // namespace

class TestStatusMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void idleSleepTakesOnlyKnownDelays_data();
    void idleSleepTakesOnlyKnownDelays();
    void actionsTakeOnlyNames();
    void displayItemsCarryTheirDisplay_data();
    void displayItemsCarryTheirDisplay();
    void itemsFollowTheControllerState();
    void typingReadoutWhereTheMenusOpen();
    void refreshShowsChangesMadeElsewhere_data();
    void refreshShowsChangesMadeElsewhere();
    void clickThroughIsStored();
    void plannerItemsReachThePlan();
    void loginItemFollowsTheEntry();
    void failedLoginChangeShowsTheAlert();
    void loginFromTheSettings();
    void toolTipKeepsThePageFailure();
    void agentItemsCopyTheirClient();
    void trayIconFallsBackOnTheApplicationIcon_data();
    void trayIconFallsBackOnTheApplicationIcon();

private:
    // Must live as long as the test runs, because the environment variables point into it.
    // Assigning a new one in init() deletes the previous directory with its files.
    std::unique_ptr<QTemporaryDir> config;
};

// Qt Test calls this before each test function and each data row. It has to come before the rig is
// built, so that the controller finds these paths from the beginning. The data path lies inside
// the configuration directory, so a single temporary directory holds both.
void TestStatusMenu::init()
{
    config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    qputenv("XDG_DATA_HOME", (config->path() + QStringLiteral("/data")).toUtf8());
}

// The items offer the known delays only (a represented object that is none is the vocabulary's test).
void TestStatusMenu::idleSleepTakesOnlyKnownDelays_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("after");
    QTest::newRow("one minute") << 60 << 60;
    QTest::newRow("off") << 0 << 0;
    // No item exists for 120, so nothing is triggered and the stored 180 stays.
    QTest::newRow("unknown number") << 120 << 180;
}

void TestStatusMenu::idleSleepTakesOnlyKnownDelays()
{
    QFETCH(int, seconds);
    QFETCH(int, after);
    ControllerRig rig;
    // Differs from the default of 30 and from the delays the rows choose, so a click without
    // effect would be noticed.
    rig.prefs().set("idleSleepSeconds", 180);
    MewlinController& c = rig.start();
    QAction* chosen = statusMenu(c).item(QStringLiteral("13/%1").arg(seconds));
    // item() gives null for a key the menu does not have.
    QCOMPARE(chosen != nullptr, seconds != 120);
    if (chosen)
        chosen->trigger();
    QCOMPARE(rawValue(c.mainCat().switches().idleSleep()), after);
    // Only the chosen delay is ticked.
    for (int seconds : {30, 60, 180, 0})
        QCOMPARE(statusMenu(c).item(QStringLiteral("13/%1").arg(seconds))->isChecked(), seconds == after);
}

void TestStatusMenu::actionsTakeOnlyNames()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    // An empty record here means that any call found after the click came from the action.
    QVERIFY(rig.web()->calls().isEmpty());
    statusMenu(c).item(QStringLiteral("6/stretch"))->trigger();
    QVERIFY(!rig.web()->calls().isEmpty());
    // The performance groups' motions play through the same action.
    QCOMPARE(statusMenu(c).item(QStringLiteral("6/groomPaw"))->text(), QStringLiteral("舔舔爪子"));
}

void TestStatusMenu::displayItemsCarryTheirDisplay_data()
{
    QTest::addColumn<QList<ScreenInfo>>("before");
    QTest::addColumn<uint>("clicked");
    QTest::addColumn<QList<ScreenInfo>>("atClick");
    QTest::addColumn<QString>("preferred");
    QTest::newRow("unchanged") << QList{screenA(), screenB()} << 2u << QList{screenA(), screenB()} << kB;
    // The third display is second by the time the item is chosen: it is still the one the cat goes to.
    QTest::newRow("moved up the list")
        << QList{screenA(), screenB(), screenC()} << 3u << QList{screenA(), screenC()} << kC;
    // The chosen display is gone at the click, so the preference names the one that remains.
    QTest::newRow("went away") << QList{screenA(), screenB()} << 2u << QList{screenA()} << kA;
}

void TestStatusMenu::displayItemsCarryTheirDisplay()
{
    QFETCH(QList<ScreenInfo>, before);
    QFETCH(uint, clicked);
    QFETCH(QList<ScreenInfo>, atClick);
    QFETCH(QString, preferred);
    ControllerRig rig;
    rig.screens.setScreens(before);
    MewlinController& c = rig.start();
    c.mainPanel().savePosition();
    StatusMenu& menu = statusMenu(c);
    menu.menuWillOpen();
    // The group shows because there are at least two displays; with a single one it stays hidden.
    QVERIFY(menu.item(QStringLiteral("16"))->isVisible());
    // The pointer is kept while the displays change, so an open menu must keep this item alive
    // even when its display disappears. Deleting the items at that moment would make the trigger
    // below use freed memory.
    QAction* item = menu.item(QStringLiteral("16/%1").arg(clicked));
    QVERIFY(item);
    // The displays change while the menu is open.
    rig.screens.setScreens(atClick);
    item->trigger();
    QCOMPARE(rig.prefs().string("preferredDisplay"), preferred);
    menu.menuDidClose();
}

void TestStatusMenu::itemsFollowTheControllerState()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    StatusMenu& menu = statusMenu(c);
    // This item is enabled only once the page is ready, which ready() brings about further down.
    QVERIFY(!menu.item(QStringLiteral("2"))->isEnabled());
    QCOMPARE(menu.item(QStringLiteral("1"))->text(), QStringLiteral("隐藏猫咪"));
    // One display: no display list.
    QVERIFY(!menu.item(QStringLiteral("16"))->isVisible());

    rig.ready();
    // The cat was showing, so this hides it and the first item has to change from the hiding text
    // to the showing one.
    c.visibility().toggleVisibility();
    menu.menuWillOpen();
    QVERIFY(c.menus().isOpen());
    QVERIFY(menu.item(QStringLiteral("2"))->isEnabled());
    QCOMPARE(menu.item(QStringLiteral("1"))->text(), QStringLiteral("显示猫咪"));
    menu.menuDidClose();
    QVERIFY(!c.menus().isOpen());
}

// The readout line, the control center's copy and the context menu's, from the stored day's count.
void TestStatusMenu::typingReadoutWhereTheMenusOpen()
{
    const QLocale locale;
    // The thousands separator depends on the default locale: US English gives 1,204. The previous
    // default is put back at the end because it applies to the whole process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ControllerRig rig;
    const QDateTime today = rig.clock.wallTime.date().startOfDay(QTimeZone::utc());
    // The count belongs to a day, stored as seconds from the start of 2001, hence the subtraction
    // from Unix time. It must be the day of the rig's clock, or the readout would begin at 0.
    rig.prefs().set(QStringLiteral("deskDailyKeystrokes"),
                    QVariantMap{{"day", today.toSecsSinceEpoch() - 978307200.0}, {"count", 1204}});
    MewlinController& c = rig.start();
    rig.ready();
    StatusMenu& menu = statusMenu(c);
    menu.menuWillOpen();
    const QString readout = QStringLiteral("今日 1,204 键 · 近一分钟 0 键");
    QCOMPARE(menu.item(QStringLiteral("12/5"))->text(), readout);
    QCOMPARE(c.centerBindings().controlWindow().typingStatus, readout);
    QCOMPARE(c.menus().contextMenuState(DeskCatProfile::primaryID)->typingReadout, readout);
    menu.menuDidClose();

    // The next day reads 0 until a press.
    rig.clock.advance(86400);
    menu.menuWillOpen();
    QCOMPARE(menu.item(QStringLiteral("12/5"))->text(), QStringLiteral("今日 0 键 · 近一分钟 0 键"));
    menu.menuDidClose();
    QLocale::setDefault(locale);
}

// Changes no menu item made: the next refresh shows them, and the one after keeps them.
void TestStatusMenu::refreshShowsChangesMadeElsewhere_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::newRow("login entry written") << QStringLiteral("login") << QStringLiteral("33");
    QTest::newRow("display added") << QStringLiteral("display") << QStringLiteral("16");
    QTest::newRow("page ready") << QStringLiteral("ready") << QStringLiteral("2");
}

void TestStatusMenu::refreshShowsChangesMadeElsewhere()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    ControllerRig rig;
    MewlinController& c = rig.start();
    StatusMenu& menu = statusMenu(c);
    // Each change shows in another property: the login entry as a tick, the second display as a
    // visible group, the ready page as an enabled item. The item is looked up on each call, so no
    // pointer is held across a refresh.
    auto shown = [&] {
        QAction* item = menu.item(key);
        return change == QStringLiteral("login")     ? item->isChecked()
               : change == QStringLiteral("display") ? item->isVisible()
                                                     : item->isEnabled();
    };
    // Refreshing before the change proves that the item really starts in the other state.
    menu.refresh();
    QVERIFY(!shown());
    if (change == QStringLiteral("login")) {
        // The temporary directory starts empty, and opening a file for writing does not create its
        // parent directory.
        QDir().mkpath(config->path() + QStringLiteral("/autostart"));
        QFile entry(config->path() + QStringLiteral("/autostart/" MEWLIN_APP_ID ".desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The file object closes at the end of this block, so the entry is complete on disk before
        // the next refresh reads it.
        entry.write("[Desktop Entry]\nType=Application\n");
    } else if (change == QStringLiteral("display")) {
        rig.screens.setScreens({screenA(), screenB()});
    } else {
        rig.ready();
    }
    menu.refresh();
    QVERIFY(shown());
    menu.refresh();
    QVERIFY(shown());
}

void TestStatusMenu::clickThroughIsStored()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QAction* item = statusMenu(c).item(QStringLiteral("8"));
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(c.mainCat().switches().clickThrough());
    // The optional tells a stored value from a missing key: switching off again must store false,
    // not remove the key.
    QCOMPARE(rig.prefs().boolValue("clickThrough"), std::optional<bool>(true));
    QVERIFY(item->isChecked());
    item->trigger();
    QCOMPARE(rig.prefs().boolValue("clickThrough"), std::optional<bool>(false));
    QVERIFY(!item->isChecked());
}

// The tray's planner items reach the plan as the cat's menu does: do-not-disturb is written to the plan
// file, the planner opens on its to-dos, and the desk props' switch is stored.
void TestStatusMenu::plannerItemsReachThePlan()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    StatusMenu& menu = statusMenu(c);
    const QString file = config->path() + QStringLiteral("/data/OrvoDesktop/Plan.json");
    // Reads the file anew on each call, so it sees what was written to disk and not the planner's
    // memory. A file that cannot be opened gives a null value, which equals neither true nor false
    // and fails both comparisons.
    const auto storedQuiet = [&file] {
        QFile plan(file);
        if (!plan.open(QIODevice::ReadOnly))
            return QJsonValue();
        return QJsonDocument::fromJson(plan.readAll()).object().value(QStringLiteral("quiet"));
    };

    // One click has to reach the planner, the moments service, the visibility and the plan file.
    // The second click must undo all four, so each is checked both ways.
    menu.item(QStringLiteral("21"))->trigger();
    QVERIFY(c.planner().quiet());
    QVERIFY(c.services().moments->quiet()); // what the sounds, the streaming and the visibility ask
    QVERIFY(!c.visibility().catsMayShow());
    QCOMPARE(storedQuiet(), QJsonValue(true));
    menu.refresh();
    QVERIFY(menu.item(QStringLiteral("21"))->isChecked());
    menu.item(QStringLiteral("21"))->trigger();
    QVERIFY(!c.planner().quiet());
    QVERIFY(!c.services().moments->quiet());
    QVERIFY(c.visibility().catsMayShow());
    QCOMPARE(storedQuiet(), QJsonValue(false));

    menu.item(QStringLiteral("20"))->trigger();
    const DeskPlanController& today = c.planner().today();
    QCOMPARE(today.draft->destination(), std::optional(DeskPlanDraft::Destination::tasks));
    // Opened from the tray, the planner has no cat chosen as the recipient of a note.
    QCOMPARE(today.noteRecipient(), std::optional<QUuid>());
    const DeskControlWindow& center = c.centerBindings().controlWindow();
    // Checked before the profile is dereferenced on the next line. Although no cat was clicked,
    // the center opens for the main cat.
    QVERIFY(center.window() && center.profile());
    QCOMPARE(center.profile()->id, DeskCatProfile::primaryID);
    QCOMPARE(center.state()->page(), DeskCenterPage::tasks);

    menu.item(QStringLiteral("26"))->trigger();
    QVERIFY(!c.planner().showsWorkProps());
    QVERIFY(!c.centerBindings().controlWindow().showsWorkProps);
    // The stored key has the opposite sense: props no longer shown means hideWorkProps is true.
    QCOMPARE(rig.prefs().boolValue("hideWorkProps"), std::optional<bool>(true));
}

void TestStatusMenu::loginItemFollowsTheEntry()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QAction* item = statusMenu(c).item(QStringLiteral("33"));
    const QString entry = config->path() + QStringLiteral("/autostart/" MEWLIN_APP_ID ".desktop");
    QVERIFY(!item->isChecked());
    // No autostart directory exists yet, so the first click has to create it along with the entry.
    item->trigger();
    QVERIFY(QFile::exists(entry));
    QVERIFY(item->isChecked());
    item->trigger();
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!item->isChecked());
}

void TestStatusMenu::failedLoginChangeShowsTheAlert()
{
    // An ordinary file takes the name of the autostart directory, so no entry can be created
    // beneath it and the change is bound to fail.
    QFile blocker(config->path() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ControllerRig rig;
    MewlinController& c = rig.start();
    FakeAlerts alerts;
    // Put in place before the click, so that the alert is recorded here and can be inspected.
    c.termination().setAlerts(&alerts);
    statusMenu(c).item(QStringLiteral("33"))->trigger();
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.first().messageText, QStringLiteral("无法更改登录自启"));
    QVERIFY(!alerts.shown.first().informativeText.isEmpty());
    QCOMPARE(alerts.shown.first().buttons, QStringList{QStringLiteral("好")});
    // Triggering a checkable action flips its tick by itself, so after a failure the tick has to
    // be set back to match the missing entry.
    QVERIFY(!statusMenu(c).item(QStringLiteral("33"))->isChecked());
}

// Without a tray the settings send the status menu's login command; the switch shows the entry.
void TestStatusMenu::loginFromTheSettings()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    DeskCenterSwitches& settings = *c.centerBindings().controlWindow().state()->switches();
    c.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
    const QString entry = config->path() + QStringLiteral("/autostart/" MEWLIN_APP_ID ".desktop");
    // The settings pass a command name, and the result must agree in three places: the entry on
    // disk, the settings switch and the tray item.
    settings.performPet(QStringLiteral("toggleLogin"));
    QVERIFY(QFile::exists(entry));
    QVERIFY(settings.loginRegistered());
    QVERIFY(statusMenu(c).item(QStringLiteral("33"))->isChecked());
    settings.performPet(QStringLiteral("toggleLogin"));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!settings.loginRegistered());

    // An entry written meanwhile shows at the next opening.
    statusMenu(c).toggleLogin();
    c.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::settings);
    QVERIFY(settings.loginRegistered());
}

void TestStatusMenu::agentItemsCopyTheirClient()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    const QList<DeskAgentSource> sources = DeskAgentSource::all();
    // With an empty list the loop below would check nothing and still pass.
    QVERIFY(!sources.isEmpty());
    for (const DeskAgentSource& source : sources) {
        QAction* item = statusMenu(c).item(QStringLiteral("0/") + source.id);
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("复制 ") + source.name + QStringLiteral(" Hook 配置"));
        // The item carries the source's id, the same one that ends its key, so its action can tell
        // which client to copy.
        QCOMPARE(item->data(), QVariant(source.id));
    }
}

// The tooltip stands for the status title and the page's own note; a refresh of the title keeps a page
// that failed to load in front, and a page that loads again reads as the plain label.
void TestStatusMenu::toolTipKeepsThePageFailure()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QSystemTrayIcon* icon = statusMenu(c).statusItem();
    QVERIFY(icon);
    const QString failure = QStringLiteral("Mewlin 无法载入桌宠。请从菜单重新载入。");
    c.menus().setStatusToolTip(failure);
    // A refresh after the failure must not replace the message; only the plain label set below, as
    // after a successful load, takes it away.
    c.menus().refreshStatusTitle();
    QCOMPARE(icon->toolTip(), failure);
    c.menus().setStatusToolTip(QStringLiteral("Mewlin"));
    QCOMPARE(icon->toolTip(), QStringLiteral("Mewlin"));
}

// The resources' brand first; without it the application's icon, else the paw.
void TestStatusMenu::trayIconFallsBackOnTheApplicationIcon_data()
{
    QTest::addColumn<bool>("resources");
    QTest::addColumn<bool>("applicationIcon");
    QTest::addColumn<bool>("showsApplicationIcon");
    QTest::newRow("brand") << true << true << false;
    QTest::newRow("no brand") << false << true << true;
    // With neither source the last fallback is drawn. The test asks only that an image exists and
    // that its centre is not yellow.
    QTest::newRow("no brand, no icon") << false << false << false;
}

void TestStatusMenu::trayIconFallsBackOnTheApplicationIcon()
{
    QFETCH(bool, resources);
    QFETCH(bool, applicationIcon);
    QFETCH(bool, showsApplicationIcon);
    // A single solid colour lets one pixel tell whether the application's icon was used.
    QImage yellow(64, 64, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QGuiApplication::setWindowIcon(applicationIcon ? QIcon(QPixmap::fromImage(yellow)) : QIcon());
    const QByteArray original = qgetenv("MEWLIN_RESOURCES");
    // Stands in for a resource directory without a brand, and is declared outside the inner block
    // so that it outlives the controller that looks there.
    QTemporaryDir empty;
    if (!resources)
        qputenv("MEWLIN_RESOURCES", empty.path().toUtf8());
    QImage shown;
    {
        // The inner block destroys the controller before the environment and window icon are put
        // back. The image is a copy of its own and remains usable afterwards.
        ControllerRig rig;
        MewlinController& c = rig.start();
        QSystemTrayIcon* icon = statusMenu(c).statusItem();
        QVERIFY(icon);
        shown = icon->icon().pixmap(QSize(64, 64)).toImage();
    }
    qputenv("MEWLIN_RESOURCES", original);
    QGuiApplication::setWindowIcon(QIcon());
    // Comes first because reading a pixel needs a real image. The centre is then worked out from
    // the actual size, which may differ from the 64 requested.
    QVERIFY(!shown.isNull());
    QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)) == QColor(Qt::yellow),
             showsApplicationIcon);
}

QTEST_MAIN(TestStatusMenu)
#include "tst_statusmenu.moc"
