#pragma once

#include "activities/DeskTabletMonitor.h"
#include "activities/model/DeskTabletSample.h"
#include "platform/Geometry.h"

#include <QObject>

#include <functional>
#include <optional>

class CaptureStreaming;
class CatPlaymate;
class Clock;
class DeskCat;
class GlobalInput;
class Preferences;
class SecureInput;

// The tablet pen beside the main cat: its samples go to the page and the capture window.
class TabletPen : public QObject {
    Q_OBJECT
public:
    // What the pen uses of the desktop.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its page
        CaptureStreaming* capture = nullptr;
        // The frame of the display nearest a point (the cat's panel's frame without one).
        std::function<Rect(Point)> displayFrame;
        // The page may show the pen: the cat is shown and not studying.
        std::function<bool()> penShown;
        const SecureInput* secure = nullptr; // never secure without it
        // The main cat notes a pen press and wakes (made after the pen).
        std::function<CatPlaymate&()> mainCat;
        GlobalInput* input = nullptr; // the pens; none are seen without it
        const Clock* clock = nullptr;
        Preferences* defaults = nullptr;
        // The switch changed: its mirrors follow.
        std::function<void(bool follows)> followingChanged;
    };

    explicit TabletPen(Desk desk, QObject* parent = nullptr);

    // "followTablet" (default on); the monitor starts when followed.
    void readSwitch(Preferences* defaults);
    bool followsTablet() const { return followTablet; }
    // Flips and stores the switch, then starts or stops the monitor.
    void toggleTabletFollowing();
    bool monitorStarted() const { return tablet.isStarted(); }
    // A pen sample was sent to the page and not yet withdrawn.
    bool remembersTablet() const { return lastTablet.has_value(); }
    // The desktop loop's step: sends the pen to the page; true while a pen is near.
    bool pollTablet(double at, Point mouse);
    // The page (re)started.
    void pageStarted() { lastTablet.reset(); }
    // The session went inactive: the pen is let go.
    void sessionInactive();
    void stop() { tablet.stop(); }

private:
    Desk desk;
    DeskTabletMonitor tablet;
    bool followTablet = true;
    std::optional<DeskTabletSample> lastTablet;
    Rect lastTabletDisplay;
};
