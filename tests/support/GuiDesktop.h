#pragma once

#include "app/cat/DeskCat.h"
#include "app/hub/MewlinController.h"
#include "app/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/QtScreens.h"

#include <QStringList>
#include <QTemporaryDir>

class SoundPlayback;

// The controller on the real engine, its stand-in page, the real screens and a fresh preference file.
struct GuiDesktop {
    QTemporaryDir dir;
    SystemClock clock;
    SystemRandom random{3};
    Preferences prefs{dir.path() + QStringLiteral("/preferences.json")};
    QtScreens screens;
    MewlinController controller;

    // `sounds` plays the effect sounds; silent without one.
    explicit GuiDesktop(SoundPlayback* sounds = nullptr);
    // Starts the desktop and waits for the page's "ready".
    bool start();
};

class WebView;

// The names of the calls the page has received, read from the page itself; empty when it does not answer.
QStringList receivedCalls(WebView* web);

// Runs xdotool with `commands` while the application keeps handling events; true when it succeeded.
bool xdotool(const QStringList& commands);
