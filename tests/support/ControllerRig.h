// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "agents/AgentNotices.h"
#include "app/commands/CenterBindings.h"
#include "app/commands/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/hub/Termination.h"
#include "app/loop/DesktopLoop.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Workspace.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"
#include "society/PibbinCorner.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/FakeSoundPlayback.h"
#include "support/Fakes.h"

#include <QTemporaryDir>

#include <memory>

// A controller on fakes: a hand-moved clock, a seeded generator, a real
// preference file in a temporary folder, one 1920 x 1080 screen and fake web
// views. Preference values can be stored before `make()`. It includes every area's header, so tests
// reach the areas through the hub's accessors.
class ControllerRig {
public:
    explicit ControllerRig(uint64_t seed = 7);

    MewlinController& make();
    // make() and startDesktop().
    MewlinController& start();
    // The page reports "ready" and the calls made so far are forgotten.
    void ready();
    // Brings the awake main cat to `stage` as a nap goes: it is asked to sleep (automatically for an
    // automatic yawn) and falls asleep when the page reports the nap started.
    void nap(CatNap::Stage stage);
    // Tucks the main cat into the corner of the first screen; the page plays the exit motion to its end.
    void tuck();
    // Opens study mode as "背单词…" does (the page must be ready); true when it opened.
    bool study();

    FakeWebView* web() const { return webs.isEmpty() ? nullptr : webs.first(); }
    Preferences& prefs() { return *preferences; }
    // Stores `json` under `key` as the JSON data the records use.
    void storeJson(const QString& key, const QByteArray& json) { preferences->set(key, json); }

    QTemporaryDir dir;
    FakeClock clock;
    SystemRandom random;
    std::unique_ptr<Preferences> preferences;
    FakeScreens screens;
    Workspace workspace;
    FakeGlobalInput globalInput;
    FakeSecureInput secureInput;
    FakeWindowList windows;
    FakeAccessibilitySettings accessibility;
    FakeUrlOpener urls;
    FakeSoundPlayback sounds;
    FakeFilePanels files;
    QList<FakeWebView*> webs;
    HotKeys* hotKeys = nullptr; // none by default; set before make()
    std::unique_ptr<MewlinController> controller;
};
