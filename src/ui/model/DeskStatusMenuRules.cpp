// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/DeskStatusMenuRules.h"

#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskVocabularyOptions.h"
#include "ui/model/PetMenuVocabulary.h"

namespace {

// Works out, from a snapshot of the state, how the status menu's items look, and touches no real
// menu. Each look starts from one of two small builders, the plain one giving a visible, enabled,
// unchecked item, and single fields are then changed where the state asks for it. The looks are
// collected in a map under the items' tags, with the order of the displays kept beside them.
// Nothing is remembered between calls, so a caller passes the full state each time. The text and
// label of the status item itself are made separately from the focus text and the update flag.
DeskMenuItemLook titled(const QString& title)
{
    DeskMenuItemLook look;
    look.title = title;
    return look;
}

// The check mark and the enabled state are independent: "仅直播显示" can be ticked and greyed at once,
// when the option is on but nothing is broadcasting.
DeskMenuItemLook checkable(const QString& title, bool checked, bool enabled = true)
{
    DeskMenuItemLook look;
    look.title = title;
    look.checked = checked;
    look.enabled = enabled;
    return look;
}

} // namespace

DeskStatusMenuLooks deskStatusMenuLooks(const DeskStatusMenuState& s)
{
    DeskStatusMenuLooks looks;
    // Indexing creates a missing entry with the default look, and assigning a look replaces all
    // its fields. So each item is assigned first and adjusted afterwards; the other order would
    // lose the adjustment.
    auto& items = looks.items;

    items[QStringLiteral("102")] = titled(s.updateTitle);
    items[QStringLiteral("20")] = titled(QStringLiteral("今日计划…"));
    if (s.planHotKey)
        items[QStringLiteral("20")].shortcut = QStringLiteral("Ctrl+Alt+R");
    items[QStringLiteral("21")] = checkable(QStringLiteral("免打扰"), s.quiet);
    items[QStringLiteral("22")] = titled(QStringLiteral("背单词…"));
    items[QStringLiteral("22")].enabled = s.ready && !s.hiddenForFullScreen;
    items[QStringLiteral("26")] =
        titled(s.showsWorkProps ? QStringLiteral("收起桌边道具") : QStringLiteral("显示桌边道具"));
    DeskMenuItemLook thought = titled(QStringLiteral("暂存想法…"));
    if (s.thoughtHotKey)
        thought.shortcut = QStringLiteral("Ctrl+Alt+J");
    // The item appears only while a focus session runs; its shortcut depends on the hot key alone.
    thought.visible = s.focusRunning;
    items[QStringLiteral("27")] = thought;

    items[QStringLiteral("1")] = titled(s.hidden ? QStringLiteral("显示猫咪") : QStringLiteral("隐藏猫咪"));
    DeskMenuItemLook call = titled(QStringLiteral("叫藏起来的猫咪出来"));
    call.visible = s.catTucked;
    // Quiet mode greys the call but leaves it visible as long as a cat is tucked away.
    call.enabled = !s.quiet;
    items[QStringLiteral("28")] = call;
    items[QStringLiteral("29")] = checkable(QStringLiteral("跟随数位笔"), s.followsTablet);
    items[QStringLiteral("33")] = checkable(QStringLiteral("登录时启动 Mewlin"), s.loginRegistered);

    items[QStringLiteral("2")] = titled(s.walking ? QStringLiteral("停下") : QStringLiteral("散步"));
    items[QStringLiteral("3")] = checkable(QStringLiteral("自动散步"), s.automatic);
    items[QStringLiteral("4")] = titled(s.awake ? QStringLiteral("让栗糯睡觉") : QStringLiteral("叫醒栗糯"));
    items[QStringLiteral("8")] = checkable(QStringLiteral("鼠标穿透"), s.clickThrough);
    // The tick means sound is on, so it is the inverse of `muted`.
    items[QStringLiteral("9")] = checkable(QStringLiteral("音效"), !s.muted);
    DeskMenuItemLook reload =
        titled(s.error ? QStringLiteral("渲染失败 · 重新载入") : QStringLiteral("重新载入桌宠"));
    // The title tests whether an error is present, not its text, so an empty error still shows the
    // failure title, with an empty tooltip.
    reload.toolTip = s.error.value_or(QString());
    items[QStringLiteral("10")] = reload;
    items[QStringLiteral("17")] = titled(QStringLiteral("找伙伴玩"));
    items[QStringLiteral("17")].enabled = s.ready && s.hasCompanions;

    // Walking, sleeping, meowing, toys, keyboard skins and actions wait for the page.
    items[QStringLiteral("5")] = titled(QStringLiteral("喵一声"));
    items[QStringLiteral("6")] = titled(QStringLiteral("更多动作"));
    items[QStringLiteral("7")] = titled(QStringLiteral("逗猫玩具"));
    items[QStringLiteral("12")] = titled(QStringLiteral("键盘"));
    // Runs after these six looks are assigned, since it changes only `enabled`.
    for (const char* tag : {"2", "4", "5", "6", "7", "12"})
        items[QString::fromLatin1(tag)].enabled = s.ready;

    // Streaming: the mode items and the close item follow the capture window, the server items its URL.
    for (DeskCaptureMode mode : allCases<DeskCaptureMode>())
        items[QStringLiteral("30/") + rawValue(mode)] =
            checkable(title(mode), s.captureMode == rawValue(mode));
    items[QStringLiteral("30/close")] = titled(QStringLiteral("关闭直播画面"));
    // With no capture window the optional is empty and equals no raw value, so no mode is ticked
    // and there is nothing to close.
    items[QStringLiteral("30/close")].enabled = s.captureMode.has_value();
    items[QStringLiteral("30/301")] = titled(QStringLiteral("复制 OBS 浏览器源地址"));
    items[QStringLiteral("30/302")] =
        checkable(QStringLiteral("仅直播显示"), s.broadcastOnly, s.broadcasting);
    items[QStringLiteral("30/303")] = titled(QStringLiteral("停止浏览器源"));
    items[QStringLiteral("30/303")].enabled = s.broadcasting;

    // Keyboard following: the switch, the permission items while permission is missing, the follow state's
    // line (its help as the tooltip) and the typing readout.
    const std::optional<QString> help = permissionHelp(s.keyboardFollowing);
    items[QStringLiteral("12/1")] =
        checkable(QStringLiteral("跟随实体键盘"), isSelected(s.keyboardFollowing));
    items[QStringLiteral("12/2")] = titled(QStringLiteral("打开输入监控…"));
    // Both permission items and the status line's tooltip depend on the same `help`, so they come
    // and go together.
    items[QStringLiteral("12/2")].visible = help.has_value();
    items[QStringLiteral("12/4")] = titled(QStringLiteral("申请输入监控权限"));
    items[QStringLiteral("12/4")].visible = help.has_value();
    DeskMenuItemLook statusLine =
        titled(s.keyboardFollowing == DeskKeyFollowState::off ? QString() : detail(s.keyboardFollowing));
    statusLine.visible = s.keyboardFollowing != DeskKeyFollowState::off;
    // The status line and the typing readout below only inform, so they are never enabled.
    statusLine.enabled = false;
    statusLine.toolTip = help.value_or(QString());
    items[QStringLiteral("12/3")] = statusLine;
    DeskMenuItemLook readout = titled(s.typingReadout);
    readout.enabled = false;
    items[QStringLiteral("12/5")] = readout;

    DeskMenuItemLook profession = titled(QStringLiteral("职业招牌动作"));
    // Reduced motion hides this action altogether instead of greying it.
    profession.visible = s.wearsProfession && !s.reduceMotion;
    items[QStringLiteral("6/profession")] = profession;
    for (DeskToy toy : allCases<DeskToy>())
        items[QStringLiteral("7/") + rawValue(toy)] = checkable(title(toy), s.activeToy == rawValue(toy));
    for (DeskKeyboardSkin skin : allCases<DeskKeyboardSkin>())
        items[QStringLiteral("12/") + rawValue(skin)] =
            checkable(title(skin), s.activeKeyboard == rawValue(skin));
    // The key holds the delay's number. A state value that matches no delay leaves all of them
    // unticked.
    for (DeskIdleSleep delay : allCases<DeskIdleSleep>())
        items[QStringLiteral("13/") + QString::number(rawValue(delay))] =
            checkable(title(delay), s.idleSleep == rawValue(delay));

    // Displays, by number; the list shows only with two or more.
    for (const DeskStatusMenuState::Display& display : s.displays) {
        items[QStringLiteral("16/") + QString::number(display.number)] =
            checkable(display.name, s.catDisplay == display.number);
        // The map sorts its keys as text, "16/10" before "16/2", so the screen order has to be
        // kept in this list.
        looks.displayOrder.append(display.number);
    }
    items[QStringLiteral("16")] = titled(QStringLiteral("移到显示器"));
    // With one display its entry is still filled in; only the parent item is hidden.
    items[QStringLiteral("16")].visible = s.displays.size() >= 2;
    return looks;
}

QString deskStatusTitle(const QString& focusStatus, bool updateAvailable)
{
    if (!updateAvailable)
        return focusStatus;
    // The separator is used only after a focus text: "25:00" becomes "25:00 · 更新 ↑", an empty text
    // just "更新 ↑".
    return focusStatus.isEmpty() ? QStringLiteral("更新 ↑") : focusStatus + QStringLiteral(" · 更新 ↑");
}

QString deskStatusLabel(bool updateAvailable)
{
    return updateAvailable ? QStringLiteral("Mewlin 有新版本") : QStringLiteral("Mewlin");
}
