// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the control window under X with a window manager, opened from the status menu's
// 桌面设置… with the pointer: click-through reaches the preference file and the main panel's input shape, the
// volume slider is dragged, the sound switch disables it, idle sleep is turned off, and a picture of it is
// kept.
#include "app/commands/CenterBindings.h"
#include "app/commands/Menus.h"
#include "app/commands/StatusMenu.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Preferences.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"
#include "support/X11Probe.h"
#include "ui/PetContextMenu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

// The value the preference file holds under `key`, its type tag taken off; a "data" value is read as the
// JSON it holds.
QJsonValue stored(Preferences& prefs, const QString& key)
{
    // Flushing first puts pending changes on disk, so callers may read right after an edit. A
    // failed flush gives a null value, which a polling caller simply tries again.
    if (!prefs.flush())
        return {};
    QFile file(prefs.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject tagged = QJsonDocument::fromJson(file.readAll()).object().value(key).toObject();
    // A missing key turns into an empty object, so it ends here as null, as does an entry with
    // more than one tag.
    if (tagged.size() != 1)
        return {};
    if (tagged.contains(QStringLiteral("data"))) {
        // The tag holds base64 text of a JSON document: "e30=" decodes to {} and comes back as an
        // empty object.
        const QByteArray json =
            QByteArray::fromBase64(tagged.value(QStringLiteral("data")).toString().toLatin1());
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // Whatever is not an array is returned as an object, so bytes that fail to parse give an
        // empty object and not null.
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    // The name of the tag is not checked; its single value is returned as it stands.
    return tagged.begin().value();
}

} // namespace

// Each test builds a GuiDesktop of its own and drives it with real pointer and key events, then
// checks the result in the controller, in the preference file and on the X server. Only the X11
// probe is shared. Input arrives asynchronously, which is why most checks after a click are
// polled.
class TestGuiSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void changesReachTheDesk();
    void catPagesReachTheDesk();

private:
    X11Probe x11;
};

void TestGuiSettings::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiSettings::changesReachTheDesk()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    Panel* panel = c.primaryCat().panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    // The status menu's 桌面设置… with the pointer.
    StatusMenu& status = *c.menus().statusMenu();
    QMenu* menu = status.menu();
    menu->popup(QPoint(300, 200));
    QTRY_VERIFY(menu->isVisible());
    QAction* preferences = status.item(QStringLiteral("15"));
    // The item is found by its key, so the text check makes sure the click below goes to the
    // intended entry.
    QCOMPARE(preferences->text(), QStringLiteral("桌面设置…"));
    // The action's rectangle is in menu coordinates and exists only once the menu is laid out,
    // hence the wait for visibility before it is mapped to the screen.
    QVERIFY(click(menu->mapToGlobal(menu->actionGeometry(preferences).center())));
    QQuickItem* root = awaitControlWindow(desktop, ControlWindowWait::shown);
    QVERIFY(root);
    QCOMPARE(c.centerBindings().controlWindow().state()->page(), DeskCenterPage::settings);
    QQuickItem* view = namedItem(root, QStringLiteral("settingsView"));
    QVERIFY(view);

    // 鼠标穿透: stored, and the main panel takes no input.
    QQuickItem* clickThrough = namedItem(view, QStringLiteral("clickThroughSwitch"));
    QVERIFY(clickThrough);
    QVERIFY(click(centre(clickThrough)));
    QTRY_VERIFY_WITH_TIMEOUT(clickThrough->property("on").toBool(), 10000);
    // No polling is needed here: the switch is already on, and stored() flushes before it reads.
    QCOMPARE(stored(desktop.prefs, QStringLiteral("clickThrough")), QJsonValue(true));
    // This asks the X server, not the model: with an empty input region, pointer events pass to
    // whatever lies below the panel.
    QTRY_VERIFY_WITH_TIMEOUT(x11.shape(quint32(panel->winId()), true).isEmpty(), 10000);

    // A picture: the switch that is on carries the tint, not the grey of one that is off.
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/settings-window.png");
    // The whole root window is captured, so global positions from mapToGlobal() can serve as pixel
    // positions in the picture. A tool that cannot be started gives a negative result and fails
    // here too.
    QVERIFY(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}) == 0);
    QImage picture(shot);
    QVERIFY(!picture.isNull());
    QQuickItem* track = namedItem(clickThrough, QStringLiteral("switchTrack"));
    QVERIFY(track);
    const QPoint onTrack = track->mapToGlobal(QPointF(6, track->height() / 2)).toPoint();
    // Saturation runs from 0 to 255 and is 0 for a pure grey, so the threshold tells a tinted
    // track from a grey one without fixing the exact colour.
    QVERIFY2(picture.pixelColor(onTrack).hsvSaturation() > 80,
             qPrintable(picture.pixelColor(onTrack).name()));

    // 声音: the volume slider dragged to its middle.
    QVERIFY(click(centre(namedItem(view, QStringLiteral("section2")))));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(view, QStringLiteral("volumeSlider")), 10000);
    QQuickItem* slider = namedItem(view, QStringLiteral("volumeSlider"));
    QQuickItem* handle = namedItem(slider, QStringLiteral("sliderHandle"));
    QVERIFY(handle);
    // Taken before the button goes down, because the handle moves during the drag while the steps
    // are reckoned from its starting point.
    const QPoint from = centre(handle);
    const QPoint middle = slider->mapToGlobal(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}));
    QVERIFY(xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing makes the last step land exactly on the middle. From 100 to
        // 60 the pointer passes 90, 80, 70 and 60.
        const int x = from.x() + (middle.x() - from.x()) * step / 4;
        QVERIFY(xdotool({"mousemove", QString::number(x), QString::number(middle.y())}));
    }
    QVERIFY(xdotool({"mouseup", "1"}));
    // The pointer works in whole pixels, so the volume is only near the middle: anything between
    // 0.44 and 0.56 passes.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(c.records().preferences().volume - 0.5) < 0.06, 10000);
    const QString readout = namedItem(view, QStringLiteral("volumeReadout"))->property("text").toString();
    // The last character is cut off so that the rest can be read as a number; 44 to 56 is the same
    // band as above, in hundredths.
    QVERIFY2(readout.chopped(1).toInt() >= 44 && readout.chopped(1).toInt() <= 56, qPrintable(readout));
    // The records are saved shortly after the last edit.
    const auto filed = [&desktop] {
        // Until the records are saved the key may be missing. The fallback of -1 is then 1.5 away
        // from the target, so the check below keeps polling and cannot pass by accident.
        return stored(desktop.prefs, QStringLiteral("deskPreferences"))
            .toObject()
            .value(QStringLiteral("volume"))
            .toDouble(-1);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(std::abs(filed() - 0.5) < 0.06, qPrintable(QString::number(filed())), 10000);

    // 桌宠音效 off: the slider is disabled.
    QVERIFY(click(centre(namedItem(view, QStringLiteral("soundSwitch")))));
    // The slider pointer from above is still used here, so this step comes before the switch to
    // another section.
    QTRY_VERIFY_WITH_TIMEOUT(!slider->isEnabled(), 10000);
    QCOMPARE(stored(desktop.prefs, QStringLiteral("muted")), QJsonValue(true));

    // 活动与休息: 空闲入睡 → 关闭.
    QVERIFY(click(centre(namedItem(view, QStringLiteral("section1")))));
    QTRY_VERIFY_WITH_TIMEOUT(namedItem(view, QStringLiteral("idleSleepPicker")), 10000);
    QVERIFY(click(centre(namedItem(view, QStringLiteral("idleSleepPicker")))));
    // The search starts at the window's content item, because the options are not looked for
    // inside the settings view. Both parts are tested in this order so that a missing option is
    // never dereferenced.
    QTRY_VERIFY_WITH_TIMEOUT(
        namedItem(view->window()->contentItem(), QStringLiteral("pickerOption3")) &&
            namedItem(view->window()->contentItem(), QStringLiteral("pickerOption3"))->isVisible(),
        10000);
    // The click position is read just once, so the option should have come to rest by then.
    QTest::qWait(300);
    QVERIFY(click(centre(namedItem(view->window()->contentItem(), QStringLiteral("pickerOption3")))));
    // Switched off is stored as 0 seconds, not as a missing key.
    QTRY_COMPARE_WITH_TIMEOUT(stored(desktop.prefs, QStringLiteral("idleSleepSeconds")), QJsonValue(0),
                              10000);
}

namespace {

// The stored cat profiles, as the records hold them.
QList<DeskCatProfile> storedCats(Preferences& prefs)
{
    const QJsonValue value = stored(prefs, DeskCatProfile::storageKey);
    QList<DeskCatProfile> cats;
    // Two layouts are accepted: a bare array of cats, or an object that holds the array under
    // "cats". Anything else gives an empty list.
    const QJsonArray list =
        value.isArray() ? value.toArray() : value.toObject().value(QStringLiteral("cats")).toArray();
    for (const QJsonValue& entry : list) {
        // Entries that cannot be parsed are dropped, so the size counts readable cats only: three
        // entries with one unreadable give two, and later ones move up an index.
        if (const auto cat = DeskCatProfile::fromJson(entry))
            cats.append(*cat);
    }
    return cats;
}

bool clickItem(QQuickItem* item)
{
    // A missing item gives false and so a failed check, where centre() would otherwise be handed a
    // null pointer.
    return item && click(centre(item));
}

} // namespace

// The cat pages from the context menu's 桌面设置: add a cat, rename it, make a family, remove a kitten and
// back the main cat's bond up through the file dialog, checking what X shows and what the files hold.
void TestGuiSettings::catPagesReachTheDesk()
{
    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    Menus& menus = c.menus();
    Panel* panel = c.primaryCat().panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    // A right click on the cat's head, the settings tab, 桌面设置.
    QTRY_VERIFY_WITH_TIMEOUT(!c.primaryCat().hitAreas().isEmpty(), 10000);
    // The head's rectangle uses the application's own coordinates and is converted to Qt's before
    // the pointer is sent there.
    const QPoint onHead =
        QtScreens::coordinates().toQt(menus.contextMenuHead(DeskCatProfile::primaryID)->center()).toPoint();
    QVERIFY(xdotool({"mousemove", QString::number(onHead.x()), QString::number(onHead.y())}));
    // The panel lets the pointer through until it notices it over the cat, so a click sent earlier
    // could reach the window below.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->ignoresMouseEvents(), 10000);
    QVERIFY(xdotool({"click", "3"}));
    QTRY_VERIFY_WITH_TIMEOUT(menus.contextMenuOpen(), 10000);
    PetContextMenu* menu = menus.contextMenuPanel();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(clickItem(namedItem(menu->contentItem(), QStringLiteral("tab.settings"))));
    QTRY_VERIFY_WITH_TIMEOUT(
        namedItem(menu->contentItem(), QStringLiteral("desktopPreferences")) &&
            namedItem(menu->contentItem(), QStringLiteral("desktopPreferences"))->isVisible(),
        10000);
    QTest::qWait(300);
    QVERIFY(clickItem(namedItem(menu->contentItem(), QStringLiteral("desktopPreferences"))));
    QQuickItem* root = awaitControlWindow(desktop, ControlWindowWait::shown);
    QVERIFY(root);
    DeskControlWindow& center = c.centerBindings().controlWindow();
    // This entry leads to the cats page, while the status menu's entry in the test above leads to
    // the settings page.
    QCOMPARE(center.state()->page(), DeskCenterPage::cats);
    QQuickItem* view = namedItem(root, QStringLiteral("settingsView"));
    QVERIFY(view && view->property("managesCats").toBool());
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };
    QCOMPARE(item("catCount")->property("text").toString(), QStringLiteral("1/5"));

    // 添加猫咪: a second cat window on X.
    QVERIFY(clickItem(item("addCatButton")));
    QTRY_COMPARE_WITH_TIMEOUT(c.records().settings()->cats().size(), 2, 10000);
    // A new cat is appended, so index 1 is the added one and index 0 stays the main cat. Its id is
    // kept for finding its companion.
    const QUuid added = c.records().settings()->cats().at(1).id;
    // The companion and its panel are both awaited, because the next line dereferences them to get
    // the window id.
    QTRY_VERIFY_WITH_TIMEOUT(c.roster().companion(added) && c.roster().companion(added)->panel(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(x11.isViewable(quint32(c.roster().companion(added)->panel()->winId())), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(item("catCount")->property("text").toString(), QStringLiteral("2/5"), 10000);
    QCOMPARE(c.records().settings()->selected(), added);

    // A 20-character nickname typed: 16 stored.
    QTRY_VERIFY_WITH_TIMEOUT(item("nameField"), 10000);
    QVERIFY(clickItem(item("nameField")));
    // The old name is selected and deleted first; otherwise the typed letters would be mixed with
    // it.
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(xdotool({"type", "--delay", "30", "abcdefghijklmnopqrst"}));
    // The letters a to t are typed and a to p remain, so the limit already shows in the field and
    // not just in the file.
    QTRY_COMPARE_WITH_TIMEOUT(item("nameField")->property("text").toString(),
                              QStringLiteral("abcdefghijklmnop"), 10000);
    // The size is checked first because at(1) must not be called on a shorter list, which a poll
    // before the save could meet.
    QTRY_VERIFY_WITH_TIMEOUT(storedCats(desktop.prefs).size() == 2 &&
                                 storedCats(desktop.prefs).at(1).name == u"abcdefghijklmnop",
                             10000);

    // 组成猫咪一家 → 确认组成: three cats, the kittens small.
    QVERIFY(clickItem(item("familyButton")));
    QTRY_VERIFY_WITH_TIMEOUT(item("familyConfirm") && item("familyConfirm")->isVisible(), 10000);
    QVERIFY(clickItem(item("familyConfirm")));
    QTRY_VERIFY_WITH_TIMEOUT(storedCats(desktop.prefs).size() == 3, 10000);
    // One snapshot is taken, so the checks on roles and sizes below all look at the same saved
    // state.
    QList<DeskCatProfile> cats = storedCats(desktop.prefs);
    QCOMPARE(cats.at(0).role, DeskCatRole::mother);
    // The two kittens have different upper limits, 52 for the first and 57 for the second.
    QVERIFY(cats.at(1).role == DeskCatRole::kitten && cats.at(1).percent <= 52);
    QVERIFY(cats.at(2).role == DeskCatRole::kitten && cats.at(2).percent <= 57);
    QTRY_COMPARE_WITH_TIMEOUT(item("catCount")->property("text").toString(), QStringLiteral("3/5"), 10000);

    // The last kitten: 移除猫咪 → 确认移除; its window leaves the screen.
    const QUuid leaving = cats.at(2).id;
    // The window id has to be read now: once the cat is removed, its companion can no longer be
    // asked, but X can still be queried by number.
    const quint32 leavingWindow = quint32(c.roster().companion(leaving)->panel()->winId());
    // Selecting the row comes first, because the removal is meant for the selected cat.
    QVERIFY(clickItem(item("catRow2")));
    QTRY_COMPARE_WITH_TIMEOUT(c.records().settings()->selected(), leaving, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("removeCat") && item("removeCat")->isVisible(), 10000);
    // The button sits low in the detail column: the wheel brings it above the tab bar.
    const QPoint overDetail = centre(item("nameField"));
    // Wheel clicks go to whatever is under the pointer, so it is parked over the detail column
    // before scrolling.
    QVERIFY(xdotool({"mousemove", QString::number(overDetail.x()), QString::number(overDetail.y())}));
    const int visibleBottom = center.window()->geometry().bottom() - 120;
    // Button 5 is one wheel step down. The loop stops as soon as the button's centre is high
    // enough, or after 20 steps, which is about two seconds of waiting.
    for (int i = 0; i < 20 && centre(item("removeCat")).y() > visibleBottom; ++i) {
        QVERIFY(xdotool({"click", "5"}));
        QTest::qWait(100);
    }
    // The loop can also end by running out of steps, so the position is checked once more before
    // the click.
    QVERIFY(centre(item("removeCat")).y() <= visibleBottom);
    QVERIFY(clickItem(item("removeCat")));
    QTRY_VERIFY_WITH_TIMEOUT(item("confirmRemove") && item("confirmRemove")->isVisible(), 10000);
    QVERIFY(clickItem(item("confirmRemove")));
    QTRY_COMPARE_WITH_TIMEOUT(c.records().settings()->cats().size(), 2, 10000);
    // The window is asked for on the X server, since a cat gone from the records does not prove
    // that its window has left the screen.
    QTRY_VERIFY_WITH_TIMEOUT(!x11.isViewable(leavingWindow), 10000);
    // With the selected cat gone, the selection returns to the main cat; the bond and the picture
    // below rely on that.
    QCOMPARE(c.records().settings()->selected(), DeskCatProfile::primaryID);

    // The main cat's bond, backed up through the dialog with a typed path.
    c.bonds().handleBond(QJsonObject{{"event", "touch"}, {"value", "head"}}, DeskCatProfile::primaryID);
    // The touch has to be recorded before the backup, so that the file holds at least one moment
    // and the comparison below means something.
    QTRY_VERIFY_WITH_TIMEOUT(!c.bonds().bonds().value(DeskCatProfile::primaryID).moments.isEmpty(), 10000);
    QVERIFY(clickItem(item("catSection_bond")));
    QTRY_VERIFY_WITH_TIMEOUT(item("backupBond") && item("backupBond")->isEnabled(), 10000);
    QVERIFY(clickItem(item("backupBond")));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() || QApplication::activeWindow(), 10000);
    QTest::qWait(500);
    const QString backup = desktop.dir.path() + QStringLiteral("/bond.json");
    // Selecting everything lets the typed path replace any name already in the field.
    QVERIFY(xdotool({"key", "ctrl+a"}));
    QVERIFY(xdotool({"type", "--delay", "20", backup}));
    QVERIFY(xdotool({"key", "Return"}));
    // The message is awaited before the file is opened, so the test does not read a backup that is
    // still being written.
    QTRY_COMPARE_WITH_TIMEOUT(c.records().settings()->bondFeedback(), QStringLiteral("已备份相处记录。"),
                              10000);
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is parsed back and compared with the bond in memory. A failed parse gives an empty
    // optional, which never equals a filled one.
    QCOMPARE(DeskBond::fromJson(QJsonDocument::fromJson(file.readAll()).object()),
             std::optional(c.bonds().bonds().value(DeskCatProfile::primaryID)));

    // A picture: the selected row carries the selected fill, the other row does not.
    QVERIFY(clickItem(item("catSection_profile")));
    // The pointer moves to the corner of the screen so that no hover effect colours the rows in
    // the picture.
    QVERIFY(xdotool({"mousemove", "0", "0"}));
    QTest::qWait(500);
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/cat-pages.png");
    QVERIFY(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}) == 0);
    QImage picture(shot);
    QVERIFY(!picture.isNull());
    QQuickItem* row = item("catRow0");
    QQuickItem* other = item("catRow1");
    QVERIFY(row && other);
    // Both rows are sampled at the same spot, 6 pixels in from the top right corner, so that the
    // two colours can be compared directly.
    const QColor fill = picture.pixelColor(row->mapToGlobal(QPointF(row->width() - 6, 6)).toPoint());
    const QColor plain = picture.pixelColor(other->mapToGlobal(QPointF(other->width() - 6, 6)).toPoint());
    // The match is exact: red 222, green 238, blue 255. The main cat in row 0 is still the
    // selected one.
    QVERIFY2(fill == QColor(0xDEEEFF), qPrintable(fill.name()));
    QVERIFY2(plain != fill, qPrintable(plain.name()));
}

// Written out by hand because registerPetScheme() has to run before the application object exists,
// and QTEST_MAIN would create that object first. The test object comes last, so its X11 probe is
// built with the application in place.
int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mewlin"));
    TestGuiSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_settings.moc"
