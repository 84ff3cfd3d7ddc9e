// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/DeskMoments.h"

#include "pet/WorkspaceActivity.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

// Relays the platform's signals as the desktop's own by connecting signal to signal, and keeps the
// connections in one list so that quitting cuts them together. Either argument may be null, which
// leaves out its signals. Call it once per run: a second call before quitting adds a second set,
// and each moment would be told twice.
void DeskMoments::watch(Screens* screens, Workspace* workspace)
{
    if (screens)
        observers << connect(screens, &Screens::screensChanged, this, &DeskMoments::displaysChanged);
    if (workspace) {
        observers << connect(new WorkspaceActivity(*workspace, this), &WorkspaceActivity::activeChanged, this,
                             &DeskMoments::activeChanged);
        for (auto signal :
             {&Workspace::didWake, &Workspace::screensDidWake, &Workspace::sessionDidBecomeActive,
              &Workspace::clockDidChange, &Workspace::timeZoneDidChange, &Workspace::dayChanged})
            observers << connect(workspace, signal, this, &DeskMoments::dayChanged);
        for (auto signal : {&Workspace::activeSpaceDidChange, &Workspace::didActivateApplication})
            observers << connect(workspace, signal, this, &DeskMoments::applicationChanged);
    }
    // Quitting lets go of the platform; connected now, after every area made before the start.
    observers << connect(this, &DeskMoments::quitting, this, [this] {
        // The list also holds the connection that runs this lambda, so it runs once for a watch()
        // call.
        for (const QMetaObject::Connection& observer : std::as_const(observers))
            disconnect(observer);
        observers.clear();
    });
}
