#pragma once

#include "platform/Workspace.h"

#include <QObject>
#include <QStringList>

#include <map>

class QSocketNotifier;
struct _XDisplay;

// Global input from the X server on a connection of its own: button presses anywhere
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
    double secondsSinceLastInput() const override;
    int pressedMouseButtons() const override;

    // Whether an input device is a tablet pen: its name has the word "pen", "stylus" or
    // "eraser", or one of its axes is labelled "Abs Pressure".
    static bool isPenDevice(const QString& name, const QStringList& axisLabels);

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
    void removeMonitor(quint64 id);
    quint64 addMonitor(std::function<void(const GlobalMouseDown&)> handler, bool allButtons);

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    int inputOpcode_ = -1; // XInput2; -1 without it
    bool hasIdleTime_ = false;
    QSocketNotifier* notifier_ = nullptr;
    std::map<quint64, std::function<void(const GlobalMouseDown&)>> monitors_;      // left and right
    std::map<quint64, std::function<void(const GlobalMouseDown&)>> pressMonitors_; // every button
    std::map<quint64, std::function<void()>> activityMonitors_;                    // any input
    quint64 nextMonitor_ = 1;
};
