// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/maincat/MainCatDesk.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"

#include <QPointer>

#include <functional>

class CatNap;
class CatWalker;
class QObject;

// What every cat answers, as the main cat does: a menu's commands (`DeskCatActions`) and what the cats'
// shared areas ask of it (`DeskCatCompany`). Its DeskCat hands these out.
class MainCatCommands : public DeskCatActions, public DeskCatCompany {
public:
    struct Shape {
        CatWalker* walker = nullptr;
        const CatNap* nap = nullptr;
        // What the main cat does itself: its walk and nap commands, a named action, and dropping its walk
        // record.
        std::function<void()> toggleWalk;
        std::function<void()> toggleSleep;
        std::function<void(const QString& name)> playAction;
        std::function<void()> dropWalk;
        // Its automatic nap begins; the user's last touch (uptime); a meal's preparations.
        std::function<void()> napAutomatically;
        std::function<double()> lastInteractionAt;
        std::function<void()> readyForFood;
    };

    // `owner` answers the callbacks that come later; once it is gone they do nothing.
    MainCatCommands(const MainCatDesk& desk, Shape shape, QObject* owner)
        : desk(desk), shape(std::move(shape)), owner(owner)
    {
    }

    void describe(PetMenuState& state) const override;
    std::optional<Rect> contextMenuHead() const override;
    std::optional<ScreenInfo> screen() const override;
    void stroke() override;
    void play(DeskToy toy) override;
    void toggleWalk() override { shape.toggleWalk(); }
    void toggleSleep() override { shape.toggleSleep(); }
    void meow() override;
    void reload() override;
    void playHat(bool flag) override;
    void playProfession() override;
    void giveNest(DeskNest nest) override;
    void moveTo(const ScreenInfo& screen) override;
    // Stores the name, nest, size and look in the preferences, then follows them on screen.
    void applyProfile(const DeskCatProfile& old, const DeskCatProfile& changed) override;

    bool onScreen() const override;
    void walkTo(const QString& action, Point destination, const Rect& area) override;
    void stopWalking() override;
    void savePlace() override;
    void joinWalk(const QJsonObject& payload, const Rect& area) override;
    void stopFollowWalk() override;
    const CatNap& nap() const override { return *shape.nap; }
    void wake() override;
    void napWhenIdle(double systemIdle, int delay, double at) override;
    bool mayIdle(Idle what) const override;
    bool mayBeWelcomed() const override;
    void feed(std::function<void()> started) override;
    bool playsWithDeskToy() const override { return true; }

private:
    const MainCatDesk& desk;
    Shape shape;
    QPointer<QObject> owner;
};
