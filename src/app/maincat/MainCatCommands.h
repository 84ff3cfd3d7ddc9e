// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/cat/CatSleep.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "society/DeskSociety.h"

#include <QPointer>

#include <functional>

class CatRecordStore;
class CatWalks;
class CornerHideOut;
class DeskCat;
class MainCatCalls;
class MainCatState;
class MainPanel;
class PlannerHooks;
class QObject;
class Visibility;
struct DesktopServices;

// What every cat answers, as the main cat does: a menu's commands (`DeskCatActions`) and what the cats'
// shared areas ask of it (`DeskCatCompany`), each command's work done here: its naps, its walk switched,
// a meal, a profile applied, its body on the ground. Its DeskCat hands these out.
class MainCatCommands : public DeskCatActions, public DeskCatCompany {
public:
    // What the commands use; the main cat hands it in from its own.
    struct Desk {
        DeskCat* cat = nullptr;
        MainCatState* state = nullptr;
        const DesktopServices* platform = nullptr;
        CatRecordStore* records = nullptr; // its name, nest, size and look
        MainPanel* panel = nullptr;
        CornerHideOut* corner = nullptr;
        Visibility* visibility = nullptr;
        DeskActivities activities;
        DeskSociety society; // strokes, the idle routine, visits
        CatWalks* walks = nullptr;
        PlannerHooks* planner = nullptr; // a reminder motion keeps idle gestures back
        MainCatCalls* calls = nullptr;   // a meal's preparations
    };

    // `owner` answers the callbacks that come later; once it is gone they do nothing.
    MainCatCommands(Desk desk, QObject* owner);

    // A nap begins (automatic or asked for) or ends: the page, the sounds and the next walk follow.
    void setSleeping(bool sleeping, bool automatic);

    void describe(PetMenuState& state) const override;
    std::optional<Rect> contextMenuHead() const override;
    void stroke() override;
    void play(DeskToy toy) override;
    // Out of the corner first; a visit is cancelled, a follow stopped, a walk settled, or a walk begins.
    void toggleWalk() override;
    // Out of the corner, study and hiding first; then asleep or awake.
    void toggleSleep() override;
    void meow() override;
    void reload() override;
    void playHat(bool flag) override;
    void playProfession() override;
    void giveNest(DeskNest nest) override;
    void moveTo(const ScreenInfo& screen) override;
    // Stores the name, nest, size and look in the preferences, then follows them on screen.
    void applyProfile(const DeskCatProfile& old, const DeskCatProfile& changed) override;

    bool onScreen() const override;
    std::optional<ScreenInfo> screen() const override;
    void walkTo(const QString& action, Point destination, const Rect& area) override;
    void stopWalking() override;
    void savePlace() override;
    void joinWalk(const QJsonObject& payload, const Rect& area) override;
    void stopFollowWalk() override;
    const CatNap& nap() const override;
    void wake() override;
    void napWhenIdle(double systemIdle, int delay, double at) override;
    bool mayIdle(Idle what) const override;
    bool mayBeWelcomed() const override;
    bool mayBeFed() const override;
    bool waitForCorner(std::function<void()> then) override;
    bool readyForFood() override;
    bool stopToBeStroked(std::function<void()> then) override;
    void putOffWalk() override;
    bool takeNote() override;
    bool playsWithDeskToy() const override { return true; }
    std::optional<DeskCatBody> groundBody(bool reservingLanding) const override;
    std::optional<Point> dragGroundOrigin() const override;

private:
    CatSleep::Shape sleepShape();

    Desk desk;
    QPointer<QObject> owner;
    CatSleep sleep;
};
