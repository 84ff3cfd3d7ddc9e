// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskKeyFollowState.h"

// Turns a keyboard-following state into what a view shows or stores: a stable name, a selected
// flag, a Chinese status line and optional help. The functions are free-standing and share no
// state, so they can be called in any order. Both switches list the enumerators without a default,
// which lets a compiler warn when a new one has no case.
QString rawValue(DeskKeyFollowState state)
{
    switch (state) {
    case DeskKeyFollowState::off:
        return QStringLiteral("off");
    case DeskKeyFollowState::needsPermission:
        return QStringLiteral("needsPermission");
    case DeskKeyFollowState::waitingForKeyboard:
        return QStringLiteral("waitingForKeyboard");
    case DeskKeyFollowState::waitingForKey:
        return QStringLiteral("waitingForKey");
    case DeskKeyFollowState::following:
        return QStringLiteral("following");
    case DeskKeyFollowState::pausedForSecureInput:
        return QStringLiteral("pausedForSecureInput");
    case DeskKeyFollowState::unavailable:
        return QStringLiteral("unavailable");
    }
    // Reached only by a value outside the enumerators, such as a bad cast; the caller then gets a
    // null string.
    return {};
}

bool isSelected(DeskKeyFollowState state)
{
    // The waiting, paused and failed states count as selected too, so this does not tell whether
    // keys are arriving.
    return state != DeskKeyFollowState::off;
}

QString detail(DeskKeyFollowState state)
{
    switch (state) {
    case DeskKeyFollowState::off:
        return QStringLiteral("可直接点键帽，让栗糯按一按");
    case DeskKeyFollowState::needsPermission:
        return QStringLiteral("此版本尚未获得输入监控权限");
    case DeskKeyFollowState::waitingForKeyboard:
        return QStringLiteral("选一款键盘后开始跟随");
    case DeskKeyFollowState::waitingForKey:
        return QStringLiteral("等待实体按键，可在其他应用试打一个字母");
    case DeskKeyFollowState::following:
        return QStringLiteral("已收到实体按键，正在跟随");
    case DeskKeyFollowState::pausedForSecureInput:
        return QStringLiteral("安全输入中 · 已暂停键盘跟随");
    case DeskKeyFollowState::unavailable:
        return QStringLiteral("监听启动失败，请退出后重新打开 Mewlin");
    }
    return {};
}

std::optional<QString> permissionHelp(DeskKeyFollowState state)
{
    if (state != DeskKeyFollowState::needsPermission)
        return std::nullopt;
    return QStringLiteral("已开启仍无效时，移除旧条目，用 ＋ 添加当前的 Mewlin.app。");
}

template <> QList<DeskKeyFollowState> allCases<DeskKeyFollowState>()
{
    // Kept by hand in declaration order; a new enumerator is missing from this list until it is
    // added here.
    return {DeskKeyFollowState::off,
            DeskKeyFollowState::needsPermission,
            DeskKeyFollowState::waitingForKeyboard,
            DeskKeyFollowState::waitingForKey,
            DeskKeyFollowState::following,
            DeskKeyFollowState::pausedForSecureInput,
            DeskKeyFollowState::unavailable};
}
