// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/GuiDesktop.h"

#include <QPoint>
#include <QQuickItem>

// Finding and clicking the items of a real view for gui tests.

// The item named `name` at or below `root`, depth first; null when none is.
inline QQuickItem* namedItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = namedItem(child, name))
            return found;
    return nullptr;
}

// The item's centre on the screen.
inline QPoint centre(QQuickItem* item)
{
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A real click of `button` at a screen point.
inline bool click(const QPoint& at, const char* button = "1")
{
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", button});
}
