// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TabletEvents.h"
#include "platform/Workspace.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

class QSocketNotifier;
struct _XDisplay;

// Global input from the X server on a connection of its own: button presses and keys anywhere
// (XInput2 raw events on the root window), idle time (XScreenSaver) and the
// buttons held (the core pointer). Without a display there are no monitors and
// every answer is 0.
class X11GlobalInput final : public QObject, public GlobalInput {
    Q_OBJECT
public:
    explicit X11GlobalInput(QObject* parent = nullptr);
    ~X11GlobalInput() override;

    std::shared_ptr<void> addMouseDownMonitor(std::function<void(const GlobalMouseDown&)> handler) override;
    std::shared_ptr<void> addButtonPressMonitor(std::function<void(const GlobalMouseDown&)> handler) override;
    std::shared_ptr<void> addActivityMonitor(std::function<void()> handler) override;
    std::shared_ptr<void> addKeyMonitor(std::function<void(int code, bool pressed)> handler,
                                        std::function<void()> devicesChanged) override;
    std::shared_ptr<void> addTabletMonitor(std::function<void(const TabletEvent&)> handler) override;
    void watchPlainMouse(bool on) override;
    QList<int> keysDown() const override;
    bool connected() const override { return display_ && !lost_; }
    double secondsSinceLastInput() const override;
    int pressedMouseButtons() const override;

    // Whether an input device is a tablet pen: its name has the word "pen", "stylus" or
    // "eraser", or one of its axes is labelled "Abs Pressure".
    static bool isPenDevice(const QString& name, const QStringList& axisLabels);

    // Hands a pen event to the tablet monitors as if the server had sent it, at the pointer's place now.
    // For test rigs: Xvfb has no tablet.
    void deliverTabletEvent(TabletEvent event);

private:
    struct Monitor;

    void readEvents();
    void readEventsLater() const;
    void mouseDown(int button, int sourceDevice);
    void buttonPress(int button, int sourceDevice);
    unsigned long windowUnderPointer() const;
    bool isPen(int device) const;
    void selectEvents();
    void activity();
    void key(int code, bool pressed);
    void keyboardsChanged();
    void connectionLost();
    void removeMonitor(quint64 id);
    void readPens();
    void watchProximity();
    void closeProximity();
    void readProximity();
    void tabletEvent(int type, int device, int source, int button, const TabletPenDevice* pen,
                     double pressure);
    void dispatchTablet(const TabletEvent& event);
    quint64 addMonitor(std::function<void(const GlobalMouseDown&)> handler, bool allButtons);

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    int inputOpcode_ = -1; // XInput2; -1 without it
    bool hasIdleTime_ = false;
    QSocketNotifier* notifier_ = nullptr;
    std::map<quint64, std::function<void(const GlobalMouseDown&)>> monitors_;      // left and right
    std::map<quint64, std::function<void(const GlobalMouseDown&)>> pressMonitors_; // every button
    std::map<quint64, std::function<void()>> activityMonitors_;                    // any input
    struct KeyMonitor {
        std::function<void(int, bool)> key;
        std::function<void()> devicesChanged;
    };
    std::map<quint64, KeyMonitor> keyMonitors_;
    std::map<quint64, std::function<void(const TabletEvent&)>> tabletMonitors_;
    std::map<int, TabletPenDevice> pens_; // by device id, classified when the device list changes
    std::set<int> selectedPens_;          // the devices whose raw events are selected
    std::map<int, double> penPressure_;   // the last pressure of each pen
    bool plainMouse_ = false;
    // XInput 1 proximity of the pens, on a connection of its own (XInput 2 has none).
    _XDisplay* proximityDisplay_ = nullptr;
    QSocketNotifier* proximityNotifier_ = nullptr;
    std::vector<void*> proximityDevices_; // the pens opened there
    int proximityIn_ = -1;
    int proximityOut_ = -1;
    bool lost_ = false;
    quint64 nextMonitor_ = 1;
};
