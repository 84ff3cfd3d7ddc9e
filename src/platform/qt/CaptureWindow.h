// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A window a streaming tool can pick and capture: borderless, of normal level, on every desktop, off the
// taskbar and the pager, never taking focus, see-through (a 32-bit visual) unless given a background
// colour. Its whole surface drags it; the content gets no mouse. Its frame is in screen points.
class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    CaptureWindow(const QString& title, const Size& size);

    Rect frame() const;
    void setFrame(const Rect& frame);
    // Fills the window with `content` (the window takes it); the content never receives the mouse.
    void setContent(QWidget* content);
    // An opaque background, or none for a clear one.
    void setBackground(const std::optional<QColor>& color);
    // Shows the window in front without activating it.
    void orderFront();

signals:
    // The user moved the window (its new frame).
    void moved(const Rect& frame);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* content_ = nullptr;
    std::optional<QColor> background_;
};
