#pragma once

// The vocabulary the context menu, the status menu and the control center speak with the controller.

#include "app/model/records/DeskCatRecords.h"
#include "planner/model/DeskReminderMotion.h"
#include "settings/model/DeskNeighbourTypes.h"

#include <QString>

#include <cstdint>
#include <variant>

// A one-shot action; the raw value is the motion the cat's page plays.
enum class PetAction { stretch, sit, jump, rollover, run };

inline QString rawValue(PetAction action)
{
    switch (action) {
    case PetAction::stretch:
        return QStringLiteral("stretch");
    case PetAction::sit:
        return QStringLiteral("sit");
    case PetAction::jump:
        return QStringLiteral("jump");
    case PetAction::rollover:
        return QStringLiteral("rollover");
    case PetAction::run:
        return QStringLiteral("run");
    }
    return {};
}

inline QString title(PetAction action)
{
    switch (action) {
    case PetAction::stretch:
        return QStringLiteral("伸懒腰");
    case PetAction::sit:
        return QStringLiteral("蹲坐");
    case PetAction::jump:
        return QStringLiteral("跳一下");
    case PetAction::rollover:
        return QStringLiteral("打个滚");
    case PetAction::run:
        return QStringLiteral("奔跑");
    }
    return {};
}

inline QString symbol(PetAction action)
{
    switch (action) {
    case PetAction::stretch:
        return QStringLiteral("arrow.up.left.and.arrow.down.right");
    case PetAction::sit:
        return QStringLiteral("pawprint");
    case PetAction::jump:
        return QStringLiteral("arrow.up");
    case PetAction::rollover:
        return QStringLiteral("arrow.clockwise");
    case PetAction::run:
        return QStringLiteral("hare");
    }
    return {};
}

template <> inline QList<PetAction> allCases<PetAction>()
{
    return {PetAction::stretch, PetAction::sit, PetAction::jump, PetAction::rollover, PetAction::run};
}

// The skins of the desk keyboard; the raw value is stored under "deskKeyboardSkin".
enum class DeskKeyboardSkin { amber, ice, dusk };

inline QString rawValue(DeskKeyboardSkin skin)
{
    switch (skin) {
    case DeskKeyboardSkin::amber:
        return QStringLiteral("amber");
    case DeskKeyboardSkin::ice:
        return QStringLiteral("ice");
    case DeskKeyboardSkin::dusk:
        return QStringLiteral("dusk");
    }
    return {};
}

inline QString title(DeskKeyboardSkin skin)
{
    switch (skin) {
    case DeskKeyboardSkin::amber:
        return QStringLiteral("奶油琥珀");
    case DeskKeyboardSkin::ice:
        return QStringLiteral("冰川蓝");
    case DeskKeyboardSkin::dusk:
        return QStringLiteral("暮紫灰");
    }
    return {};
}

template <> inline QList<DeskKeyboardSkin> allCases<DeskKeyboardSkin>()
{
    return {DeskKeyboardSkin::amber, DeskKeyboardSkin::ice, DeskKeyboardSkin::dusk};
}

// One display a cat can be moved to.
struct PetMenuDisplay {
    uint32_t id = 0; // the display number
    QString name;
    bool current = false; // the cat stands on this display

    bool operator==(const PetMenuDisplay&) const = default;
};

// A command of a menu tile or a control-center control. The kinds up to moveToDisplay carry a value:
// toy DeskToy, action PetAction, performance QString, playHat bool, keyboard DeskKeyboardSkin, nest DeskNest,
// startFocus int (minutes), previewReminder DeskReminderMotion, idleSleep DeskIdleSleep, moveToDisplay
// uint32_t (a PetMenuDisplay id).
struct PetMenuCommand {
    enum class Kind {
        toy,
        action,
        performance,
        playHat,
        keyboard,
        nest,
        startFocus,
        previewReminder,
        idleSleep,
        moveToDisplay,
        stroke,
        walk,
        sleep,
        meow,
        clearToy,
        stopPerformance,
        clearKeyboard,
        followKeyboard,
        openKeyboardPermissions,
        requestKeyboardPermission,
        desktopPreferences,
        appearance,
        controlCenter,
        pauseFocus,
        endFocus,
        takeFocusBreak,
        extendFocus,
        today,
        waterSettings,
        memos,
        vocabulary,
        toggleQuiet,
        toggleAutomaticWalk,
        toggleClickThrough,
        toggleSound,
        hide,
        visit,
        reload,
        quit,
    };
    using Value = std::variant<std::monostate, DeskToy, PetAction, QString, bool, DeskKeyboardSkin, DeskNest,
                               int, DeskReminderMotion, DeskIdleSleep, uint32_t>;

    Kind kind;
    Value value;
};
