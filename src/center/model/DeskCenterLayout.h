// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskCenterPage.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

// The control center's geometry in points: the side panels, the fine editor's columns and the live-cat
// stage inside the page area.
namespace DeskCenterLayout {

// The companion and quick-outfit panels for a page area `width` wide: 0.255 of it within 174…247.
double sidePanelWidth(double width);
// The studio's tabs "wardrobe" and "weekly" take the wider editor columns.
bool isWardrobeTab(const QString& tab);
double editorChoicesWidth(double width, const QString& tab);
double editorInspectorWidth(double width, const QString& tab);

struct Insets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
// The stage's insets inside the page area for the page, the editing flag and the studio's tab.
Insets stageInsets(double width, DeskCenterPage page, bool editing, const QString& tab);
// The stage's rectangle inside a page area of `area`, never smaller than 1×1.
QRectF stageRect(const QSizeF& area, DeskCenterPage page, bool editing, const QString& tab);

} // namespace DeskCenterLayout
