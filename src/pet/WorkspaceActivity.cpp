// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/WorkspaceActivity.h"

#include "platform/Workspace.h"

// Turns six workspace signals into three flags through a table that pairs each signal with the
// flag it changes and the value it sets. Each connection copies its flag and value, because the
// table is gone once the constructor returns. All of them end in set(), which decides whether a
// flip is told.
WorkspaceActivity::WorkspaceActivity(Workspace& workspace, QObject* parent) : QObject(parent)
{
    const struct {
        void (Workspace::*signal)();
        bool WorkspaceActivity::*flag;
        bool on;
    } events[] = {
        {&Workspace::willSleep, &WorkspaceActivity::systemAsleep, true},
        {&Workspace::didWake, &WorkspaceActivity::systemAsleep, false},
        {&Workspace::screensDidSleep, &WorkspaceActivity::screensAsleep, true},
        {&Workspace::screensDidWake, &WorkspaceActivity::screensAsleep, false},
        {&Workspace::sessionDidResignActive, &WorkspaceActivity::sessionInactive, true},
        {&Workspace::sessionDidBecomeActive, &WorkspaceActivity::sessionInactive, false},
    };
    for (const auto& event : events)
        connect(&workspace, event.signal, this, [this, flag = event.flag, on = event.on] { set(flag, on); });
}

// Compares active() before and after the change: if the system and then the screens go to sleep,
// only the first is told, and only the later of the two wakings is told as active.
void WorkspaceActivity::set(bool WorkspaceActivity::*flag, bool on)
{
    const bool was = active();
    this->*flag = on;
    if (active() != was)
        emit activeChanged(active());
}
