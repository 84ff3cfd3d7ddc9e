// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QList>
#include <QString>

// The pages of the control center; the raw value is the page's title.
enum class DeskCenterPage { companion, tasks, focus, outfit, settings, cats, integration };
QString rawValue(DeskCenterPage page);
template <> QList<DeskCenterPage> allCases<DeskCenterPage>();
// The symbol name shown for the page; a sub-page shares its tab's.
QString symbol(DeskCenterPage page);
// The tab the page is shown under: cats under companion, integration under settings.
DeskCenterPage tab(DeskCenterPage page);
// The pages of the tab bar, in order.
QList<DeskCenterPage> centerTabs();
// The live cat of the studio is visible on the page.
bool showsCat(DeskCenterPage page);
// The scene the studio page is told: "outfit", "companion" or "home".
QString sceneName(DeskCenterPage page);
