// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DeskPibbinCornerItem;
class QMouseEvent;

// The view over an item's page that takes all of its mouse input: a press, a drag once the pointer has
// moved 4 points, else a click at the release point (item-local, y up); the right button and the
// accessibility show-menu action open the lamp's popover, the press action clicks.
class DeskPibbinCornerInput : public QWidget {
    Q_OBJECT
public:
    explicit DeskPibbinCornerInput(DeskPibbinCornerItem* item, QWidget* parent = nullptr);
    void press() const;
    bool showMenu() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<DeskPibbinCornerItem> item;
    std::optional<Point> start; // the screen mouse position at the press
    Point origin;               // the panel's origin at the press
};
