// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ControllerRig.h"

// Assembles a controller from the rig's own members and brings it to states that tests commonly
// start from. The constructor prepares the preferences and the screen, make() wires everything
// together and start() runs the desktop. ready(), nap() and tuck() then speak for the page through
// the first web view, so the controller must have created one by then.
ControllerRig::ControllerRig(uint64_t seed) : random(seed)
{
    preferences = std::make_unique<Preferences>(dir.path() + QStringLiteral("/preferences.json"));
    screens.setScreens({makeScreen(1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050))});
}

MewlinController& ControllerRig::make()
{
    // The services point into the rig. The controller is the rig's last member and so is destroyed
    // first, while these are still alive.
    DesktopServices services;
    services.clock = &clock;
    services.random = &random;
    services.defaults = preferences.get();
    services.screens = &screens;
    services.workspace = &workspace;
    services.globalInput = &globalInput;
    services.secureInput = &secureInput;
    services.windows = &windows;
    services.accessibility = &accessibility;
    services.urls = &urls;
    services.sounds = &sounds;
    services.files = &files;
    services.hotKeys = hotKeys;
    services.makeWebView = [this](QObject* parent) {
        auto* view = new FakeWebView(parent);
        webs.append(view);
        return view;
    };
    controller = std::make_unique<MewlinController>(services);
    return *controller;
}

MewlinController& ControllerRig::start()
{
    // An earlier make() is reused, so whatever a test changed on that controller beforehand is
    // kept.
    MewlinController& c = controller ? *controller : make();
    c.startDesktop();
    return c;
}

void ControllerRig::ready()
{
    web()->post(QJsonObject{{"type", "ready"}});
    web()->scripts.clear();
}

void ControllerRig::nap(CatNap::Stage stage)
{
    using Kind = CatNap::Stage::Kind;
    if (stage.kind == Kind::awake)
        return;
    MainCat& cat = controller->mainCat();
    MainCatState& state = controller->mainCatState();
    cat.setSleeping(true, stage.automatic);
    // The token is read after the sleep request above. Any stage other than asleep ends without
    // this report.
    if (stage.kind == Kind::asleep)
        web()->post({{"type", "napStarted"}, {"token", state.nap().token()}});
}

bool ControllerRig::study()
{
    controller->study().openVocabulary(false);
    return controller->study().vocabularyFrame().has_value();
}

void ControllerRig::tuck()
{
    CornerHideOut& corner = controller->corner();
    corner.tuckCat(screens.list.first());
    // The report must carry the id of the running animation; with no animation there is nothing to
    // finish.
    if (corner.animation())
        web()->post({{"type", "cornerFinished"}, {"id", corner.animation()->id}});
}
