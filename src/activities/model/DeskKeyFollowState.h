// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <optional>

// The keyboard-following state shown by the menus.
enum class DeskKeyFollowState {
    off,
    needsPermission,
    waitingForKeyboard,
    waitingForKey,
    following,
    pausedForSecureInput,
    unavailable,
};

// The state's name as the views read it ("off", "waitingForKey", ...).
QString rawValue(DeskKeyFollowState state);
// True for every state but off.
bool isSelected(DeskKeyFollowState state);
// The status line of the state.
QString detail(DeskKeyFollowState state);
// Help text, only while permission is missing.
std::optional<QString> permissionHelp(DeskKeyFollowState state);
template <> QList<DeskKeyFollowState> allCases<DeskKeyFollowState>();
