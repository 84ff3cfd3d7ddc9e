// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QPointer>
#include <QRegion>
#include <QWindow>
#include <optional>

#include <QWidget>

// A floating borderless panel: translucent, above other windows, no taskbar
// entry, shown without taking focus. Its frame is in screen points.
class Compositor;

class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(const Size& size, QWidget* parent = nullptr);
    ~Panel() override;

    Rect frame() const;
    // A point in Qt's global pixels (an event's global position) in screen points.
    static Point screenPoint(const QPointF& global);
    void setFrame(const Rect& frame);
    void setFrameOrigin(const Point& origin);

    // Fills the panel with `content` (the panel takes it).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Shows the panel in front without activating it.
    void orderFront();
    // Hides the panel.
    void orderOut();

    // The window level: panels of a higher level stand in front of lower ones.
    // Our windows are restacked only when a level changes.
    int level() const { return level_; }
    void setLevel(int level);
    // Our panels, back to front.
    static QList<Panel*> stackingOrder();
    // A window that stands in front of every panel (a menu): raised again after panels are restacked or
    // ordered front, for as long as it exists.
    static void keepInFront(QWindow* window);

    // Lets every click through to the windows below, without re-creating the window.
    void setIgnoresMouseEvents(bool ignore);
    // Whether the window may take key focus, switched on the live window without re-creating it.
    void setAcceptsFocus(bool accepts);
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // While the panel takes the mouse, only this ellipse does (its bounding box in panel points, y up from
    // the panel's bottom): clicks elsewhere reach the windows below. None: the whole panel.
    void setInputEllipse(const std::optional<Rect>& box);
    // While the panel ignores the mouse, these ellipses (as the fallback shapes below) still take it: a
    // click that comes before the panel is told to take the mouse (the pointer jumped there) reaches it.
    // Empty: the panel lets every click through while it ignores the mouse.
    void setRestingInput(const QList<QList<double>>& ellipses);

    // The compositing manager watch every panel follows (none: windows are
    // taken to be translucent). Set once at start-up.
    static void setCompositor(Compositor* compositor);
    // Windows can be see-through: a compositing manager runs, or nobody watches for one.
    static bool translucent();
    // Without a compositing manager transparent parts are drawn black, so the
    // window is cut to these ellipses: [centre x, centre y, radius x, radius y]
    // in panel points, y up from the panel's bottom. With one, and while the
    // list is empty, the window keeps its full rectangle.
    void setCompositorFallbackShapes(const QList<QList<double>>& ellipses);
    // Rectangles (panel points, y up) that such a cut keeps besides the ellipses.
    void setCompositorFallbackRects(const QList<Rect>& rects);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyInputFlag();
    void applyInputShape();
    void applyShape();
    QRegion ellipsesRegion(const QList<QList<double>>& ellipses) const;
    bool takesRestingInput() const { return ignoresMouse_ && !restingInput_.isEmpty(); }
    static void restack();
    static void raiseWindowsInFront();

    QList<QList<double>> fallbackShapes_;
    QList<Rect> fallbackRects_;
    std::optional<Rect> inputEllipse_;
    QList<QList<double>> restingInput_;
    QPointer<QWindow> watchedWindow_;
    bool inputShapeResent_ = false; // since the window was last shown
    // The shape last given to this window: a new frame whose ellipses cover the same pixels sends nothing.
    QPointer<QWindow> shapedWindow_;
    QRegion appliedShape_;

    QWidget* content_ = nullptr;
    bool ignoresMouse_ = false;
    bool acceptsFocus_ = false;
    int level_ = 0;
    quint64 serial_ = 0; // creation order, to keep equal levels stable
};
