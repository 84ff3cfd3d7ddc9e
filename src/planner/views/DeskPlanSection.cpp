// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanSection.h"

#include "planner/views/DeskTaskNotice.h"

namespace DeskPlanSections {

QString title(DeskPlanSection section)
{
    switch (section) {
    case DeskPlanSection::tasks:
        return QStringLiteral("待办");
    case DeskPlanSection::water:
        return QStringLiteral("喝水提醒");
    case DeskPlanSection::countdowns:
        return QStringLiteral("倒计时");
    case DeskPlanSection::memos:
        return QStringLiteral("备忘录");
    }
    return {};
}

std::optional<DeskPlanSection> fromRaw(const QString& raw)
{
    // The displayed title doubles as the raw value, and the match is exact: "倒计时" gives
    // `countdowns`, while a changed or padded text gives none. Rewording a title therefore makes
    // raw values in the old wording unknown.
    for (const DeskPlanSection section : all)
        if (title(section) == raw)
            return section;
    return std::nullopt;
}

QString symbol(DeskPlanSection section)
{
    switch (section) {
    case DeskPlanSection::tasks:
        return QStringLiteral("checklist");
    case DeskPlanSection::water:
        // Water and countdowns take their symbols from the notices, so a change there shows in the
        // sidebar too.
        return DeskTaskNotice::symbol(DeskPlanNotice::Kind::water);
    case DeskPlanSection::countdowns:
        return DeskTaskNotice::symbol(DeskPlanNotice::Kind::countdown);
    case DeskPlanSection::memos:
        return QStringLiteral("note.text");
    }
    return {};
}

DeskTheme::Pair tint(DeskPlanSection section)
{
    switch (section) {
    case DeskPlanSection::tasks:
        // Tasks follow the theme's selection ink, while the other sections carry fixed colours of
        // their own.
        return DeskTheme::pair(DeskTheme::Role::selectionInk);
    case DeskPlanSection::water:
        return {0x117C83, 0x56D7DC};
    case DeskPlanSection::countdowns:
        return {0xB05B10, 0xFFAE64};
    case DeskPlanSection::memos:
        return {0x7952A5, 0xC8AEF4};
    }
    // Reached only by a value outside the enum, and gives an empty pair. With no default case, the
    // compiler can warn about a new section that lacks a tint.
    return {};
}

} // namespace DeskPlanSections
