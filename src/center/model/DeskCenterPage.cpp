// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskCenterPage.h"

// Maps the pages to their fixed texts and to their place in the tab bar, holding no state. tab()
// folds the two sub-pages into their parents and symbol() goes through it, while showsCat() and
// sceneName() test the page itself: cats sits under companion, yet shows no live cat and reports
// the home scene. A new page needs its own case in rawValue() and an entry in allCases(); the
// switches with a default accept it silently.
QString rawValue(DeskCenterPage page)
{
    switch (page) {
    case DeskCenterPage::companion:
        return QStringLiteral("陪伴");
    case DeskCenterPage::tasks:
        return QStringLiteral("任务提醒");
    case DeskCenterPage::focus:
        return QStringLiteral("专注");
    case DeskCenterPage::outfit:
        return QStringLiteral("装扮");
    case DeskCenterPage::settings:
        return QStringLiteral("设置");
    case DeskCenterPage::cats:
        return QStringLiteral("猫咪资料");
    case DeskCenterPage::integration:
        return QStringLiteral("AI 任务联动");
    }
    return {};
}

template <> QList<DeskCenterPage> allCases<DeskCenterPage>()
{
    return {DeskCenterPage::companion,  DeskCenterPage::tasks,    DeskCenterPage::focus,
            DeskCenterPage::outfit,     DeskCenterPage::settings, DeskCenterPage::cats,
            DeskCenterPage::integration};
}

QString symbol(DeskCenterPage page)
{
    // The page is folded to its tab first, so cats gets "house", and integration reaches the
    // default together with settings.
    switch (tab(page)) {
    case DeskCenterPage::companion:
        return QStringLiteral("house");
    case DeskCenterPage::tasks:
        return QStringLiteral("bell");
    case DeskCenterPage::focus:
        return QStringLiteral("timer");
    case DeskCenterPage::outfit:
        return QStringLiteral("pawprint");
    default:
        return QStringLiteral("gearshape");
    }
}

DeskCenterPage tab(DeskCenterPage page)
{
    switch (page) {
    case DeskCenterPage::cats:
        return DeskCenterPage::companion;
    case DeskCenterPage::integration:
        return DeskCenterPage::settings;
    default:
        return page;
    }
}

QList<DeskCenterPage> centerTabs()
{
    return {DeskCenterPage::companion, DeskCenterPage::tasks, DeskCenterPage::focus, DeskCenterPage::outfit,
            DeskCenterPage::settings};
}

bool showsCat(DeskCenterPage page)
{
    return page == DeskCenterPage::companion || page == DeskCenterPage::outfit;
}

QString sceneName(DeskCenterPage page)
{
    switch (page) {
    case DeskCenterPage::outfit:
        return QStringLiteral("outfit");
    case DeskCenterPage::companion:
        return QStringLiteral("companion");
    default:
        return QStringLiteral("home");
    }
}
