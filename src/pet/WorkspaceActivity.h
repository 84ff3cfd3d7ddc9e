// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class Workspace;

// Whether the desktop is awake: the system and the screens awake and the user session active, read from
// the workspace's events. A flip is told once; the hub tells it on as the desktop's asleep and awake
// moments.
class WorkspaceActivity : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceActivity(Workspace& workspace, QObject* parent = nullptr);

    bool active() const { return !systemAsleep && !screensAsleep && !sessionInactive; }

signals:
    void activeChanged(bool active);

private:
    // Sets one of the flags and tells a flip.
    void set(bool WorkspaceActivity::*flag, bool on);

    bool systemAsleep = false;
    bool screensAsleep = false;
    bool sessionInactive = false;
};
