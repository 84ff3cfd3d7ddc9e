// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/DeskStatusMenuRules.h"

#include <QtTest>

#include <functional>

using Change = std::function<void(DeskStatusMenuState&)>;
// Lets the test table store and fetch a cell that is a callable, so a row carries the edit to make
// to a state, not a whole state.
Q_DECLARE_METATYPE(Change)

namespace {

// The defaults describe a plain item: visible, enabled, not ticked, no tip. The flags are
// positional, so a row that expects a tick has to spell out all three, as in look(title, true,
// true, true).
DeskMenuItemLook look(const QString& title, bool visible = true, bool enabled = true, bool checked = false,
                      const QString& toolTip = {})
{
    // Aggregate initialisation goes by position, so this order must match the members of
    // DeskMenuItemLook. The last member stays empty here, and keyed() fills in the shortcut by
    // name.
    return {title, visible, enabled, checked, toolTip, {}};
}

// An expected item with a key combination. It goes through look(), so it stays enabled and
// unticked, and only visibility can be varied.
DeskMenuItemLook keyed(const QString& title, const QString& shortcut, bool visible = true)
{
    DeskMenuItemLook item = look(title, visible);
    item.shortcut = shortcut;
    return item;
}

// The baseline for the item rows and the display order test. Only these two fields are set; the
// others keep the struct's own defaults, so a row that uses none also checks those defaults.
DeskStatusMenuState readyState()
{
    DeskStatusMenuState s;
    s.ready = true;
    s.updateTitle = QStringLiteral("检查更新…");
    return s;
}

} // namespace

namespace QTest {
// QCOMPARE prints both sides through this when they differ. It has to be a specialisation in
// namespace QTest, declared before the comparison that uses it.
template <> char* toString(const DeskMenuItemLook& look)
{
    // QtTest frees the returned text with delete[], and the UTF-8 bytes are a temporary that dies
    // with this statement, hence the qstrdup copy.
    return qstrdup(QStringLiteral("{%1, visible %2, enabled %3, checked %4, tip %5, keys %6}")
                       .arg(look.title)
                       .arg(look.visible)
                       .arg(look.enabled)
                       .arg(look.checked)
                       .arg(look.toolTip, look.shortcut)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// Qt Test runs the private slots as tests and pairs a slot with the _data slot of the same name,
// calling it once per row. An item row travels as change, key and expected look: the change edits
// a fresh baseline, the rules turn that state into looks, and the look under the key is compared.
class TestStatusMenuRules : public QObject {
    Q_OBJECT
private slots:
    void itemsFollowTheState_data();
    void itemsFollowTheState();
    void displayListKeepsScreenOrder();
    void statusTitle_data();
    void statusTitle();
};

// A key is an item's number, or a parent and an entry joined by a slash. The entry part often
// repeats a value from the state: idleSleep 60 ticks "13/60", activeToy "laser" ticks "7/laser",
// catDisplay 9 ticks "16/9".
void TestStatusMenuRules::itemsFollowTheState_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<DeskMenuItemLook>("expected");
    // Taking Change by type matters: each lambda below has a type of its own and is converted here
    // to the type of the column. The values must be streamed in the order of the addColumn calls.
    auto row = [](const char* name, Change change, const char* key, DeskMenuItemLook expected) {
        QTest::newRow(name) << change << QString::fromUtf8(key) << expected;
    };
    // Leaves the baseline as it is.
    const Change none = [](DeskStatusMenuState&) {};

    // Focus and the planner.
    row("plan without hot key", none, "20", look("今日计划…"));
    row(
        "plan with hot key", [](auto& s) { s.planHotKey = true; }, "20", keyed("今日计划…", "Ctrl+Alt+R"));
    // The shortcut follows the hot key flag and visibility follows the focus, independently: a
    // hidden item still carries its keys.
    row(
        "thought hidden without focus", [](auto& s) { s.thoughtHotKey = true; }, "27",
        keyed("暂存想法…", "Ctrl+Alt+J", false));
    row(
        "thought with hot key during focus", [](auto& s) { s.thoughtHotKey = s.focusRunning = true; }, "27",
        keyed("暂存想法…", "Ctrl+Alt+J"));
    row(
        "thought during focus", [](auto& s) { s.focusRunning = true; }, "27", look("暂存想法…"));
    row("props shown", none, "26", look("收起桌边道具"));
    // The title names what a click will do, so it flips with the state and the item is never
    // ticked in these two rows.
    row(
        "props put away", [](auto& s) { s.showsWorkProps = false; }, "26", look("显示桌边道具"));
    row(
        "quiet ticked", [](auto& s) { s.quiet = true; }, "21", look("免打扰", true, true, true));
    // Disabled but still visible, unlike the items that disappear when they do not apply.
    row(
        "vocabulary over full screen", [](auto& s) { s.hiddenForFullScreen = true; }, "22",
        look("背单词…", true, false));

    // Update.
    row(
        "update title", [](auto& s) { s.updateTitle = QStringLiteral("更新到 2.0…"); }, "102",
        look("更新到 2.0…"));

    // Visibility and the corner.
    row("hide after the first opening", none, "1", look("隐藏猫咪"));
    row(
        "show while hidden", [](auto& s) { s.hidden = true; }, "1", look("显示猫咪"));
    row("nobody tucked", none, "28", look("叫藏起来的猫咪出来", false));
    row(
        "tucked", [](auto& s) { s.catTucked = true; }, "28", look("叫藏起来的猫咪出来"));
    // Both flags are set: the tucked cat makes the item visible, and quiet then disables it
    // without hiding it.
    row(
        "tucked under do-not-disturb", [](auto& s) { s.catTucked = s.quiet = true; }, "28",
        look("叫藏起来的猫咪出来", true, false));

    // The page not ready: walking, sleeping, meowing, toys, keyboard and actions wait; the rest stays.
    const Change notReady = [](auto& s) { s.ready = false; };
    row("walk waits", notReady, "2", look("散步", true, false));
    row("sleep waits", notReady, "4", look("让栗糯睡觉", true, false));
    row("meow waits", notReady, "5", look("喵一声", true, false));
    row("toys wait", notReady, "7", look("逗猫玩具", true, false));
    row("keyboard waits", notReady, "12", look("键盘", true, false));
    row("actions wait", notReady, "6", look("更多动作", true, false));
    // Counterpart to the rows above: with the same state, item 1 stays enabled.
    row("hiding does not wait", notReady, "1", look("隐藏猫咪"));
    // A companion is present, so the page not being ready is the only thing left that can disable
    // the visit. The next row reverses this: ready, but no companion.
    row(
        "visit waits", [](auto& s) { s.ready = false, s.hasCompanions = true; }, "17",
        look("找伙伴玩", true, false));
    row("visit needs a companion", none, "17", look("找伙伴玩", true, false));
    row(
        "visit", [](auto& s) { s.hasCompanions = true; }, "17", look("找伙伴玩"));
    row(
        "walking", [](auto& s) { s.walking = true; }, "2", look("停下"));
    row(
        "asleep", [](auto& s) { s.awake = false; }, "4", look("叫醒栗糯"));

    // Switches.
    row("click-through off", none, "8", look("鼠标穿透"));
    row(
        "click-through on", [](auto& s) { s.clickThrough = true; }, "8", look("鼠标穿透", true, true, true));
    // The tick is the inverse of the flag: muted false gives a ticked sound item.
    row("sound while not muted", none, "9", look("音效", true, true, true));
    row(
        "muted", [](auto& s) { s.muted = true; }, "9", look("音效"));
    row(
        "login on", [](auto& s) { s.loginRegistered = true; }, "33",
        look("登录时启动 Mewlin", true, true, true));
    row("reload", none, "10", look("重新载入桌宠"));
    // A non-empty error changes the title and becomes the tool tip; the item stays enabled so the
    // reload can be tried.
    row(
        "reload after a failure", [](auto& s) { s.error = QStringLiteral("WebGL 不可用"); }, "10",
        look("渲染失败 · 重新载入", true, true, false, QStringLiteral("WebGL 不可用")));

    // Idle sleep: the stored delay is ticked.
    row(
        "idle 60 ticked", [](auto& s) { s.idleSleep = 60; }, "13/60", look("1 分钟", true, true, true));
    row(
        "idle 30 not ticked", [](auto& s) { s.idleSleep = 60; }, "13/30", look("30 秒"));
    // Zero is a choice of its own, not a missing value: it ticks the "off" entry.
    row(
        "idle off ticked", [](auto& s) { s.idleSleep = 0; }, "13/0", look("关闭", true, true, true));

    // Profession: only while worn and Reduce Motion is off.
    row("profession not worn", none, "6/profession", look("职业招牌动作", false));
    row(
        "profession worn", [](auto& s) { s.wearsProfession = true; }, "6/profession", look("职业招牌动作"));
    // wearsProfession is set as well, so that Reduce Motion alone accounts for the hidden item.
    row(
        "profession under Reduce Motion", [](auto& s) { s.wearsProfession = s.reduceMotion = true; },
        "6/profession", look("职业招牌动作", false));

    // Toys and keyboard skins.
    row(
        "active toy", [](auto& s) { s.activeToy = QStringLiteral("laser"); }, "7/laser",
        look("激光点", true, true, true));
    row(
        "other toy", [](auto& s) { s.activeToy = QStringLiteral("laser"); }, "7/bell", look("铃铛球"));
    row(
        "active skin", [](auto& s) { s.activeKeyboard = QStringLiteral("ice"); }, "12/ice",
        look("冰川蓝", true, true, true));

    // Keyboard following: the switch, the permission items only while permission is missing.
    const Change following = [](auto& s) { s.keyboardFollowing = DeskKeyFollowState::following; };
    const Change needsPermission = [](auto& s) { s.keyboardFollowing = DeskKeyFollowState::needsPermission; };
    row("follow off", none, "12/1", look("跟随实体键盘"));
    // With following off the status line has no text at all, so the expected title is empty and
    // the item is both hidden and disabled.
    row("follow off: no status", none, "12/3", look({}, false, false));
    row("following", following, "12/1", look("跟随实体键盘", true, true, true));
    // The expected text comes from detail() itself, so this row checks that the item shows that
    // text, not how it is worded.
    row("following: status", following, "12/3", look(detail(DeskKeyFollowState::following), true, false));
    row("following: no permission item", following, "12/4", look("申请输入监控权限", false));
    row("permission: request", needsPermission, "12/4", look("申请输入监控权限"));
    row("permission: settings", needsPermission, "12/2", look("打开输入监控…"));
    // permissionHelp() returns an optional; without a value the expected tip would be empty.
    row("permission: status with its help", needsPermission, "12/3",
        look(detail(DeskKeyFollowState::needsPermission), true, false, false,
             permissionHelp(DeskKeyFollowState::needsPermission).value_or(QString())));
    // The readout is shown word for word as a disabled line, there to be read and not clicked.
    row(
        "typing readout", [](auto& s) { s.typingReadout = QStringLiteral("今日 3 键 · 近一分钟 1 键"); },
        "12/5", look(QStringLiteral("今日 3 键 · 近一分钟 1 键"), true, false));

    // Streaming.
    row("capture closed: close disabled", none, "30/close", look("关闭直播画面", true, false));
    row(
        "capture open", [](auto& s) { s.captureMode = QStringLiteral("green"); }, "30/green",
        look("绿幕输出", true, true, true));
    row(
        "capture open: close", [](auto& s) { s.captureMode = QStringLiteral("green"); }, "30/close",
        look("关闭直播画面"));
    // The choice keeps its tick while the server is off; only the ability to change it goes away.
    row(
        "server off: only disabled", [](auto& s) { s.broadcastOnly = true; }, "30/302",
        look("仅直播显示", true, false, true));
    row("server off: copy stays", none, "30/301", look("复制 OBS 浏览器源地址"));
    row(
        "server on: stop", [](auto& s) { s.broadcasting = true; }, "30/303", look("停止浏览器源"));

    // Displays: hidden with one, the cat's display ticked with two.
    const Change oneDisplay = [](auto& s) { s.displays = {{7, QStringLiteral("HDMI-1")}}, s.catDisplay = 7; };
    // The cat is on the second entry, so a rule that ticked the first display would fail the two
    // rows on 16/9 and 16/7.
    const Change twoDisplays = [](auto& s) {
        s.displays = {{7, QStringLiteral("HDMI-1")}, {9, QStringLiteral("DP-2")}};
        s.catDisplay = 9;
    };
    row("one display", oneDisplay, "16", look("移到显示器", false));
    row("two displays", twoDisplays, "16", look("移到显示器"));
    row("cat's display", twoDisplays, "16/9", look("DP-2", true, true, true));
    row("other display", twoDisplays, "16/7", look("HDMI-1"));
}

// Runs once per row, each time from a new readyState(), so no row sees the edits of another.
void TestStatusMenuRules::itemsFollowTheState()
{
    QFETCH(Change, change);
    QFETCH(QString, key);
    QFETCH(DeskMenuItemLook, expected);
    DeskStatusMenuState state = readyState();
    change(state);
    const DeskStatusMenuLooks looks = deskStatusMenuLooks(state);
    // Checked first, because an absent key should fail with its name and not as a puzzling
    // difference between looks.
    QVERIFY2(looks.items.contains(key), qPrintable(key));
    QCOMPARE(looks.look(key), expected);
}

// The ids 9, 3, 7 are in neither rising nor falling order, so sorting by id in either direction
// would fail.
void TestStatusMenuRules::displayListKeepsScreenOrder()
{
    DeskStatusMenuState state = readyState();
    state.displays = {
        {9, QStringLiteral("DP-2")}, {3, QStringLiteral("eDP-1")}, {7, QStringLiteral("HDMI-1")}};
    // The parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(deskStatusMenuLooks(state).displayOrder, (QList<uint32_t>{9, 3, 7}));
}

// Covers the four combinations of focus text and update. The separator appears only when both
// parts exist, and the label changes with the update alone.
void TestStatusMenuRules::statusTitle_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::newRow("nothing") << "" << false << ""
                             << "Mewlin";
    QTest::newRow("update only") << "" << true << "更新 ↑"
                                 << "Mewlin 有新版本";
    QTest::newRow("focus only") << "专注 12:00" << false << "专注 12:00"
                                << "Mewlin";
    QTest::newRow("focus and update") << "专注 12:00" << true << "专注 12:00 · 更新 ↑"
                                      << "Mewlin 有新版本";
}

// The label function is not given the focus text, so a running timer cannot alter the label.
void TestStatusMenuRules::statusTitle()
{
    QFETCH(QString, focus);
    QFETCH(bool, update);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QCOMPARE(deskStatusTitle(focus, update), title);
    QCOMPARE(deskStatusLabel(update), label);
}

// The rules work on plain values, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestStatusMenuRules)
#include "tst_statusmenurules.moc"
