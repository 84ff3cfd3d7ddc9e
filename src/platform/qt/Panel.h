#pragma once

#include "platform/Geometry.h"

#include <QWidget>

// A floating borderless panel: translucent, above other windows, no taskbar
// entry, shown without taking focus. Its frame is in screen points.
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

    // Lets every click through to the windows below, without re-creating the window.
    void setIgnoresMouseEvents(bool ignore);
    // Whether the window may take key focus, switched on the live window without re-creating it.
    void setAcceptsFocus(bool accepts);
    bool ignoresMouseEvents() const { return ignoresMouse_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyInputFlag();
    static void restack();

    QWidget* content_ = nullptr;
    bool ignoresMouse_ = false;
    int level_ = 0;
    quint64 serial_ = 0;  // creation order, to keep equal levels stable
};
