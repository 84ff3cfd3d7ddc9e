// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskCenterLayout.h"

#include <algorithm>

namespace DeskCenterLayout {

namespace {

// The upper bound is applied last, so it would win if the bounds ever crossed; the callers here
// pass fixed pairs in rising order.
double clamp(double x, double low, double high)
{
    return std::min(std::max(x, low), high);
}

} // namespace

double sidePanelWidth(double width)
{
    // A width of 800 gives 204; the 174 floor holds below about 682 and the 247 ceiling from about
    // 969.
    return clamp(width * 0.255, 174, 247);
}

bool isWardrobeTab(const QString& tab)
{
    return tab == u"wardrobe" || tab == u"weekly";
}

double editorChoicesWidth(double width, const QString& tab)
{
    // At a width of 1000 a wardrobe tab gets 202, while another tab's 170 is cut to 168.
    return isWardrobeTab(tab) ? clamp(width * 0.202, 176, 211) : clamp(width * 0.17, 132, 168);
}

double editorInspectorWidth(double width, const QString& tab)
{
    return isWardrobeTab(tab) ? clamp(width * 0.27, 222, 292) : clamp(width * 0.27, 196, 258);
}

Insets stageInsets(double width, DeskCenterPage page, bool editing, const QString& tab)
{
    const double panel = sidePanelWidth(width);
    Insets insets;
    if (editing) {
        insets.left = editorChoicesWidth(width, tab) + 30;
        insets.top = 62;
    } else if (page == DeskCenterPage::outfit) {
        insets.left = 20;
        insets.top = 61;
    } else {
        insets.left = panel + 30;
        insets.top = 58;
    }
    insets.right = (editing ? editorInspectorWidth(width, tab) : panel) + 30;
    insets.bottom = editing ? 78 : 18;
    return insets;
}

QRectF stageRect(const QSizeF& area, DeskCenterPage page, bool editing, const QString& tab)
{
    const Insets insets = stageInsets(area.width(), page, editing, tab);
    // The floor of 1 keeps the rectangle from turning empty or negative when the insets exceed the
    // area. A 1000×700 companion page has 277 on both sides, 58 above and 18 below, leaving
    // 446×624.
    const double width = std::max(area.width() - insets.left - insets.right, 1.0);
    const double height = std::max(area.height() - insets.top - insets.bottom, 1.0);
    return {insets.left, insets.top, width, height};
}

} // namespace DeskCenterLayout
