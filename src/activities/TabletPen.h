// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskTabletMonitor.h"
#include "activities/model/DeskTabletSample.h"
#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"
#include "platform/Geometry.h"

#include <QObject>

#include <optional>

class CaptureStreaming;
class Preferences;

// The tablet pen beside the main cat: its samples go to the page and the capture window.
class TabletPen : public QObject {
    Q_OBJECT
public:
    // What the pen uses of the desktop.
    struct Desk {
        // The main cat: its page, noting a pen press and waking, the frame of the display nearest a point
        // (the panel's without one), and whether it is shown outside a study (the page may show the pen).
        MainCatRoles main;
        // The pens (`globalInput`, none seen without it), the clock, the defaults and secure input (never on
        // without it).
        DesktopServices services;
        CaptureStreaming* capture = nullptr;
    };

    explicit TabletPen(Desk desk, QObject* parent = nullptr);

    // "followTablet" (default on); the monitor starts when followed.
    void readSwitch(Preferences* defaults);
    bool followsTablet() const { return followTablet; }
    // Flips and stores the switch, then starts or stops the monitor.
    void toggleTabletFollowing();
    // A pen sample was sent to the page and not yet withdrawn.
    bool remembersTablet() const { return lastTablet.has_value(); }
    // The desktop loop's step: sends the pen to the page; true while a pen is near.
    bool pollTablet(double at, Point mouse);
    // The session went inactive: the pen is let go.
    void sessionInactive();
    void stop() { tablet.stop(); }

signals:
    // The switch was read or flipped: its mirrors follow.
    void followingChanged(bool follows);

private:
    Desk desk;
    DeskTabletMonitor tablet;
    bool followTablet = true;
    std::optional<DeskTabletSample> lastTablet;
    Rect lastTabletDisplay;
};
