// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/hub/MewlinController.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/QtScreens.h"

#include <QStringList>
#include <QTemporaryDir>

class HotKeys;
class QQuickItem;
class QUuid;
class SoundPlayback;
enum class DeskCenterPage;

// The system's clock moved on by `shift` seconds of wall time.
class ShiftedClock final : public Clock {
public:
    double uptime() const override { return system.uptime(); }
    QDateTime now() const override { return system.now().addMSecs(qint64(shift * 1000)); }

    double shift = 0;

private:
    SystemClock system;
};

// The controller on the real engine, its stand-in page, the real screens and a fresh preference file.
struct GuiDesktop {
    QTemporaryDir dir;
    SystemClock clock;
    ShiftedClock planClock; // the plan store's, moved by tests
    SystemRandom random{3};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QtScreens screens;
    MewlinController controller;

    // `sounds` plays the effect sounds; silent without one. `hotKeys` registers the global hot keys; none
    // without.
    explicit GuiDesktop(SoundPlayback* sounds = nullptr, HotKeys* hotKeys = nullptr);
    // Starts the desktop and waits for the page's "ready".
    bool start();
};

// What opening the control window waits for: the window shown and exposed on X with its tab bar, and
// with `studio` also the studio page ready (each window loads its own).
enum class ControlWindowWait { shown, studio };

// Opens the control window on `page` for `cat` by the route every menu takes
// (`CenterBindings::openControlCenter`) and waits for it; its root view, or null (with a warning) when it did
// not come within the time.
QQuickItem* openControlWindow(GuiDesktop& desktop, const QUuid& cat, DeskCenterPage page,
                              ControlWindowWait wait = ControlWindowWait::studio);
// Waits for the control window a command opened; its root view, or null (with a warning).
QQuickItem* awaitControlWindow(GuiDesktop& desktop, ControlWindowWait wait = ControlWindowWait::studio);

class WebView;

// The names of the calls the page has received, read from the page itself; empty when it does not answer.
QStringList receivedCalls(WebView* web);

// Runs xdotool with `commands` while the application keeps handling events; true when it succeeded.
bool xdotool(const QStringList& commands);
