// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/DeskTabletMonitor.h"

#include "platform/Clock.h"
#include "platform/TabletEvents.h"
#include "platform/Workspace.h"

#include <QPointer>

DeskTabletMonitor::DeskTabletMonitor(GlobalInput* input, const Clock* clock, QObject* parent)
    : QObject(parent), input(input), clock(clock)
{
}

void DeskTabletMonitor::start()
{
    if (monitor || !input || !clock)
        return;
    QPointer<DeskTabletMonitor> self(this);
    monitor = input->addTabletMonitor([self](const TabletEvent& event) {
        if (self)
            self->receive(event);
    });
}

void DeskTabletMonitor::stop()
{
    monitor.reset();
    reset();
}

void DeskTabletMonitor::reset()
{
    pen.reset();
    watchMouse();
}

std::optional<DeskTabletSample> DeskTabletMonitor::current(double at)
{
    const bool had = pen.hasSample();
    std::optional<DeskTabletSample> sample = pen.current(at);
    if (had && !sample)
        watchMouse();
    return sample;
}

void DeskTabletMonitor::receive(const TabletEvent& event)
{
    pen.receive(event, clock->uptime());
    watchMouse();
}

// Plain mouse events matter only while a pen sample exists.
void DeskTabletMonitor::watchMouse()
{
    if (monitor && input)
        input->watchPlainMouse(pen.hasSample());
}
