// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

struct TabletEvent;

// System events the desktop follows.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void willSleep();
    void didWake();
    void screensDidSleep();
    void screensDidWake();
    void sessionDidResignActive();
    void sessionDidBecomeActive();
    void clockDidChange();
    void timeZoneDidChange();
    void dayChanged();
    void activeSpaceDidChange();
    void didActivateApplication();
};

// One mouse-down anywhere on the desktop.
struct GlobalMouseDown {
    int button = 0;           // 0 left, 1 any other
    Point location;           // screen points
    bool tabletPoint = false; // sent by a tablet pen
    // For button-press monitors only: the innermost window under the pointer (a native window id), 0 when
    // unknown.
    quint64 window = 0;
};

// Listen-only global input. A monitor lives as long as its handle.
class GlobalInput {
public:
    virtual ~GlobalInput() = default;
    // Null when no monitor can be installed.
    virtual std::shared_ptr<void>
    addMouseDownMonitor(std::function<void(const GlobalMouseDown&)> handler) = 0;
    // Every button press anywhere, in this application too: left, right and the other buttons (not wheel
    // steps), with the window under the pointer. Null when no monitor can be installed.
    virtual std::shared_ptr<void> addButtonPressMonitor(std::function<void(const GlobalMouseDown&)> handler)
    {
        (void)handler;
        return nullptr;
    }
    // Called on input of any kind anywhere (pointer motion, keys, buttons) while the monitor is held. Null
    // when input cannot be watched.
    virtual std::shared_ptr<void> addActivityMonitor(std::function<void()> handler)
    {
        (void)handler;
        return nullptr;
    }
    // Raw key presses and releases anywhere, by evdev code (the X key code minus 8), while the monitor is
    // held; `devicesChanged` when a keyboard went away (its held keys are forgotten without releases).
    // Null when keys cannot be watched.
    virtual std::shared_ptr<void> addKeyMonitor(std::function<void(int code, bool pressed)> handler,
                                                std::function<void()> devicesChanged = {})
    {
        (void)handler;
        (void)devicesChanged;
        return nullptr;
    }
    // Tablet pen events while the monitor is held: motion and buttons of pen devices (with their pressure)
    // and their proximity where the system reports it; plain mouse events as well while `watchPlainMouse`
    // is on. Null when pens cannot be watched.
    virtual std::shared_ptr<void> addTabletMonitor(std::function<void(const TabletEvent&)> handler)
    {
        (void)handler;
        return nullptr;
    }
    // Plain mouse events for the tablet monitors: wanted only while a pen sample exists.
    virtual void watchPlainMouse(bool on) { (void)on; }
    // The keys down now, by evdev code, as the server lists them.
    virtual QList<int> keysDown() const { return {}; }
    // False once the connection that delivers the monitors' input is lost.
    virtual bool connected() const { return false; }
    // Seconds since the last input event of any kind, system-wide.
    virtual double secondsSinceLastInput() const = 0;
    // The mouse buttons held down now, system-wide: bit 0 left, bit 1 right, bit 2 middle.
    virtual int pressedMouseButtons() const = 0;
};
