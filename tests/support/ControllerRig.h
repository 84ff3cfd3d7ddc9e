#pragma once

#include "app/hub/MewlinController.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Workspace.h"
#include "support/Fakes.h"

#include <QTemporaryDir>

#include <memory>

// A controller on fakes: a hand-moved clock, a seeded generator, a real
// preference file in a temporary folder, one 1920 x 1080 screen and fake web
// views. Preference values can be stored before `make()`.
class ControllerRig {
public:
    explicit ControllerRig(uint64_t seed = 7);

    MewlinController& make();
    // make() and startDesktop().
    MewlinController& start();
    // The page reports "ready" and the calls made so far are forgotten.
    void ready();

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
    QList<FakeWebView*> webs;
    std::unique_ptr<MewlinController> controller;
};
