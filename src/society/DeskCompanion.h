// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/DesktopServices.h"
#include "pet/cat/CatCorner.h"
#include "pet/cat/CatDrag.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatBody.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/panel/PetInputView.h"
#include "platform/Screens.h"
#include "society/model/DeskRoutine.h"
#include "society/model/DeskStrokeInput.h"
#include "society/model/DeskWalkPlan.h"

#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class CatPlace;
class CatSleep;
class DeskPetPanel;
class PetPage;

// A companion cat: one more DeskCat stack (panel, page in companion mode, input view, body and corner)
// with what a companion does on its own: the page's messages, the corner hide-out, hit testing and pointer
// play, routes, naps and the menu's commands. It reports to its owner only through the callbacks and
// signals below.
// What the desktop loop, the ground update and quitting read or call is virtual, so a test double can
// stand in.
class DeskCompanion : public QObject {
    Q_OBJECT
public:
    // Made with its panel at `origin`, not shown; the page starts loading.
    DeskCompanion(const DeskCatProfile& profile, Point origin, const DesktopServices& services,
                  QObject* parent = nullptr);
    ~DeskCompanion() override;

    // The panel size of a profile: 356 x 272 times its size factor.
    static Size size(const DeskCatProfile& profile);
    // The origin that keeps a window of `size` inside `area` (at its left or bottom edge when too big).
    static Point clamp(Point origin, Size size, const Rect& area);

    const DeskCatProfile& profile() const { return profile_; }
    DeskCat& cat() const { return *stack; }
    DeskPetPanel* panel() const;

    virtual bool isReady() const;
    virtual bool isMoving() const { return route.has_value(); }
    bool isDragging() const { return hold->isHeld(); }
    // The ground origin while a drag or a fall is in progress.
    virtual std::optional<Point> dragGroundOrigin() const;

    // The body, corner and input.
    virtual bool visible() const;
    virtual bool isTucked() const { return corner().tucked.has_value(); }
    virtual bool isEmerging() const;
    virtual bool canWatchCorner() const;
    virtual std::optional<ScreenInfo> screen() const;
    virtual DeskCatBody groundBody() const;
    virtual bool hit(Point point) const;
    virtual void setVisible(bool visible);
    // The corner tick: `allowed` says corner behaviour may run; `ownsApproach` that this cat answers the
    // pointer approaching the corner.
    virtual void pollCorner(double at, Point mouse, bool allowed, bool ownsApproach);
    void leaveCorner(bool animated, DeskCatCorner::Reason reason = DeskCatCorner::Reason::recall);
    void repositionAfterDisplayChange();
    // The pointer tick; `enabled` when the desktop found this cat under the pointer.
    virtual void pointer(Point mouse, double time, bool enabled);

    // Profile edits and closing.
    virtual void apply(const DeskCatProfile& changed);
    virtual void close();

    // Motion and commands; a menu's commands and what the cats' shared areas ask reach it through its
    // DeskCat's actions() and company().
    void move(Point destination);
    virtual void move(const ScreenInfo& screen);
    void setFocusRest(bool resting);
    void refreshWardrobe();
    virtual void idleAction(const QString& name);

    // Its stored place is kept by `place` from now on; without one it is not kept.
    void keepPlace(std::unique_ptr<CatPlace> place);

    // The owner's callbacks; each default does nothing (receiveNote answers false, groundPosition none).
    std::function<bool(const QString&)> receiveNote = [](const QString&) { return false; };
    std::function<void(const QUuid&)> cancelVisit = [](const QUuid&) {};
    std::function<void(const QUuid&)> arrived = [](const QUuid&) {};
    std::function<void(int, double)> companyMoved = [](int, double) {};
    std::function<void()> readyChanged = [] {};
    std::function<void()> onInteraction = [] {};
    // Petted from a menu, or by a click (at the point, when it has one).
    std::function<void()> onStroke = [] {};
    std::function<void(const std::optional<Point>&)> onPet = [](const std::optional<Point>&) {};
    std::function<void(const QJsonObject&)> onBond = [](const QJsonObject&) {};
    std::function<void(int)> onStepAside = [](int) {};
    std::function<void(double)> onPurr = [](double) {};
    std::function<void(const QString&, double, double)> playSound = [](const QString&, double, double) {};
    std::function<std::optional<Point>(Point, const Rect&, const DeskGroundMotion&)> groundPosition =
        [](Point, const Rect&, const DeskGroundMotion&) { return std::optional<Point>(); };

signals:
    // A command changed the profile; the settings take it as the user's edit.
    void profileEdited(const DeskCatProfile& profile);
    void moved();
    // The user asked for the cat's menu at `point`.
    void contextMenuRequested(Point point);
    // The cat's walk started on its page; its route ended (a follow walk when `following`).
    void walkStarted(const QUuid& cat, const DeskWalkPlan& plan);
    void routeEnded(const QUuid& cat, bool following);
    // The page reports whether the cat wears its profession's outfit.
    void professionChanged(bool wearing);

protected:
    // What its commands run; a test double records them instead.
    // The head box in screen points; none while the panel is hidden.
    virtual std::optional<Rect> contextMenuHead() const;
    virtual void reload();
    virtual void toggleWalk();
    virtual void toggleSleep();
    virtual void meow();
    virtual void playHat(bool flag);
    virtual void playProfession();

private:
    // Its DeskCatActions and DeskCatCompany, handed out by its DeskCat.
    class Commands;

    // Follows a leader's walk as `payload` lays it out.
    void joinWalk(const QJsonObject& payload, const Rect& area);
    // The automatic nap: `idle` system idle seconds, `delay` the idle-sleep setting in seconds (0: never).
    void napWhenIdle(double idle, int delay, double at);
    // Stops, wakes and takes the note out of the user's hand: 2.25 s in which it plays nothing else.
    bool collectNote();

    // The movement under way: a meeting (with `to`), a free walk, or following another cat's walk.
    struct Route {
        int token = 0;
        Point from;
        std::optional<Point> to;
        bool following = false;
    };

    const DeskCat::Corner& corner() const;
    double now() const;
    double factor() const { return profile_.factor(); }
    bool shown() const;
    bool send(const QString& name, const QJsonValue& value = QJsonValue::Null);
    void installPageHandlers();
    void installInputCallbacks();
    void pageReady();
    void resetRenderer();
    void handleFrame(const QJsonObject& body, bool hatsAppeared);
    void handleFinished(const QJsonObject& body);
    void handleSound(const QJsonObject& body);
    void place(Point origin, const Rect& area, const DeskGroundMotion& motion);
    void savePosition();
    std::optional<ScreenInfo> screenNear(Point point) const;
    void setSleeping(bool asleep, bool automatic);
    void startRoute(std::optional<Point> to, bool following);

    // Corner.
    void finishCornerAnimation();
    void clearCornerAnimation();
    bool waitForCornerArrival(std::function<void()> command);
    void tuck(const ScreenInfo& screen);

    // Input.
    void pressed(bool onProp);
    void dragged(Point origin, Point mouse, const PetInputView::Drag& drag);
    void released(const PetInputView::Release& release);
    bool hatHit(Point point) const;
    bool hatLoose() const;
    void stopMoving(bool preservingDrag);
    void startWalk(bool local);
    bool canStartIdleAction() const;
    bool canVisit() const;

    DeskCatProfile profile_;
    DesktopServices services;
    std::unique_ptr<DeskCat> stack;
    std::unique_ptr<CatDrag> hold;
    std::unique_ptr<CatCorner> hideOut;
    std::unique_ptr<Commands> commands;
    std::unique_ptr<CatPlace> storedPlace;
    std::unique_ptr<CatSleep> sleep;
    bool wearingProfession = false;
    bool desktopVisible = false;
    CatNap sleepState;
    double lastWakeAt = 0;
    bool focusRest = false;
    double noteUntil = 0;
    double lastPointer = -INFINITY;
    bool cursorShowing = false;
    DeskStrokeInput strokeInput;
    std::optional<Route> route;
    int token = 0;
    bool closed = false;
};
