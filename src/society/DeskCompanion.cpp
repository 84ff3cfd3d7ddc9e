// SPDX-License-Identifier: GPL-3.0-or-later
// A companion cat on its own DeskCat stack: its page's messages, corner, input, pointer play, routes,
// naps and commands.
#include "society/DeskCompanion.h"

#include "pet/cat/CatFlipbook.h"
#include "pet/cat/CatPlace.h"
#include "pet/cat/CatProfileChange.h"
#include "pet/cat/CatSleep.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Workspace.h"
#include "ui/model/PetContextMenuPlacement.h"
#include "ui/model/PetMenuState.h"

#include <QPointer>

#include <cmath>

using namespace BridgeFields;

namespace {

// Gaze: the pointer's offset from the panel centre in these units, sent while within the limit.
constexpr double kGazeX = 110;
constexpr double kGazeY = 105;
constexpr double kGazeLimit = 2.7;
// Least time in seconds between two rounds of gaze and cursor-toy messages; strokes and the pull
// pointer are not held back by it.
constexpr double kPointerInterval = 0.15;
// A placement moves the panel only by more than this.
constexpr double kMoveThreshold = 0.12;

// A sound the page asks for: its volume factor and cap.
struct SoundRule {
    const char16_t* name;
    double factor;
    double cap;
};
// The names a page may ask for; handleSound ignores a request for a name outside this table.
constexpr SoundRule kSounds[] = {
    {u"greet", 0.72, 0.44},
    {u"meow", 0.72, 0.44},
    {u"paw", 0.35, 0.25},
    {u"land", 0.35, 0.25},
};

QJsonObject xy(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

} // namespace

// What every cat answers, as a companion does: a menu's commands (`DeskCatActions`) and what the cats'
// shared areas ask of it (`DeskCatCompany`). The companion owns it and its DeskCat hands it out.
class DeskCompanion::Commands : public DeskCatActions, public DeskCatCompany {
public:
    explicit Commands(DeskCompanion& cat) : cat(cat) {}

    void describe(PetMenuState& state) const override;
    std::optional<Rect> contextMenuHead() const override;
    void stroke() override;
    // The kind of toy makes no difference to a companion: it answers with the same play bow.
    void play(DeskToy) override { cat.idleAction(QStringLiteral("playBow")); }
    void toggleWalk() override;
    void toggleSleep() override;
    void meow() override;
    void reload() override;
    void playHat(bool flag) override;
    void playProfession() override;
    // Asks for the profile with the nest (the companion's profileEdited).
    void giveNest(DeskNest nest) override;
    // Moves to the display, then tells the companion's moved.
    void moveTo(const ScreenInfo& screen) override;
    // The companion's apply; `old` is the profile it holds.
    void applyProfile(const DeskCatProfile&, const DeskCatProfile& changed) override { cat.apply(changed); }

    bool onScreen() const override;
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
    bool waitForCorner(std::function<void()> then) override
    {
        return cat.waitForCornerArrival(std::move(then));
    }
    bool readyForFood() override;
    bool stopToBeStroked(std::function<void()> then) override;
    void putOffWalk() override {}
    bool takeNote() override;
    bool playsWithDeskToy() const override { return false; }
    std::optional<ScreenInfo> screen() const override { return cat.screen(); }
    std::optional<DeskCatBody> groundBody(bool reservingLanding) const override
    {
        // A tucked cat takes up no ground. One on its way out of the corner counts only for a
        // caller that wants its landing place kept free.
        if (cat.isTucked() || (cat.isEmerging() && !reservingLanding))
            return std::nullopt;
        return cat.groundBody();
    }
    std::optional<Point> dragGroundOrigin() const override { return cat.dragGroundOrigin(); }

private:
    DeskCompanion& cat;
};

// Builds the stack and its panel, then the helpers for corner, drag and sleep, which reach back
// into the companion through callbacks. The page is loaded last, when its handlers, the input
// callbacks and the starting look are in place.
DeskCompanion::DeskCompanion(const DeskCatProfile& profile, Point origin, const DesktopServices& services,
                             QObject* parent)
    : QObject(parent), profile_(profile), services(services),
      sleepState({false, DeskRoutine::napDuration.lower, DeskRoutine::napDuration.upper}, services.random)
{
    // Creation counts as waking up: the wait for an automatic nap starts here, and idle actions
    // are held back for the first second.
    lastWakeAt = now();
    // The factory is copied into the callback, which therefore does not depend on the
    // constructor's parameter; without a factory the standard page view is made.
    const WebViewFactory make = services.makeWebView;
    stack = std::make_unique<DeskCat>(
        profile.id, services.clock,
        [make](QObject* owner) { return make ? make(owner) : makePetWebView(owner); }, nullptr,
        QStringLiteral("pet.html?companion=1"));
    // A companion's page reports no failure of its own: the main cat's texts are not shown for it.
    stack->page().handle(QStringLiteral("error"), {});
    stack->page().handle(QStringLiteral("studyRenderError"), {});
    stack->createPanel(size(profile), profile.displayName());
    stack->panel()->setFrame(Rect(origin, size(profile)));
    commands = std::make_unique<Commands>(*this);
    stack->setActions(commands.get());
    stack->setCompany(commands.get());
    // The corner and the drag below both move the panel through place(), but with different
    // motions: a placement here, a drag there.
    hideOut = std::make_unique<CatCorner>(
        *stack,
        CatCorner::Shape{
            .clock = services.clock,
            .random = services.random,
            .screenNear = [this](Point point) { return screenNear(point); },
            .scale = [this] { return factor(); },
            .place = [this](Point wanted,
                            const Rect& work) { place(wanted, work, DeskGroundMotion::placement()); },
            .held = [this] { return isDragging(); },
            .pressedMouseButtons =
                [this] {
                    // this-> names the member, since the constructor's parameter of the same name
                    // is gone by the time the corner calls this.
                    return this->services.globalInput ? this->services.globalInput->pressedMouseButtons() : 0;
                }});
    hold = std::make_unique<CatDrag>(
        *stack,
        CatDrag::Shape{.scale = [this] { return factor(); },
                       .screenNear = [this](Point point) { return screenNear(point); },
                       .place = [this](Point target,
                                       const Rect& area) { place(target, area, DeskGroundMotion::drag()); },
                       .stopReturn = [this] { stopMoving(false); }});
    // Works on the same sleepState that the companion reads for its own checks. A hidden or tucked
    // cat is not audible, and waking restarts the count in lastWakeAt.
    sleep = std::make_unique<CatSleep>(
        *stack, sleepState,
        CatSleep::Shape{.clock = services.clock,
                        .voice = {.yawn = 0.43, .wake = 0.43},
                        .audible = [this] { return shown() && !isTucked(); },
                        .play = [this](const QString& name, double volume) { playSound(name, volume, 1.0); },
                        .woke = [this](double at) { lastWakeAt = at; }});
    // Handlers and callbacks are set before load(), so the page's first messages find a receiver.
    installPageHandlers();
    installInputCallbacks();
    stack->flipbook().setStart(profile.look, profile.displayName(), profile.factor(), profile.nest);
    stack->load();
}

DeskCompanion::~DeskCompanion() = default;

// The panel keeps one shape and grows with the profile's factor: at 0.5 it measures 178 by 136.
Size DeskCompanion::size(const DeskCatProfile& profile)
{
    const double f = profile.factor();
    return {356 * f, 272 * f};
}

// Keeps the panel inside the area. If the area is smaller than the panel, the upper bound falls
// back to the area's lower edge: with an area from 0 to 300 and a width of 356, x becomes max(0,
// -56) = 0.
Point DeskCompanion::clamp(Point origin, Size size, const Rect& area)
{
    return {std::min(std::max(origin.x, area.minX()), std::max(area.minX(), area.maxX() - size.width)),
            std::min(std::max(origin.y, area.minY()), std::max(area.minY(), area.maxY() - size.height))};
}

DeskPetPanel* DeskCompanion::panel() const
{
    return stack->panel();
}

bool DeskCompanion::isReady() const
{
    return !closed && stack->page().isReady();
}

bool DeskCompanion::hatLoose() const
{
    return !stack->hatAreas().isEmpty();
}

std::optional<Point> DeskCompanion::dragGroundOrigin() const
{
    const PetInputView* input = stack->input();
    return input ? input->dragGroundOrigin() : std::nullopt;
}

const DeskCat::Corner& DeskCompanion::corner() const
{
    return stack->corner();
}

// Without a clock the time stands at 0, so waits measured with it do not run out by themselves.
double DeskCompanion::now() const
{
    return services.clock ? services.clock->uptime() : 0;
}

// Tells about the panel alone, so a cat tucked in its corner can still be shown; visible() also
// rules out the corner.
bool DeskCompanion::shown() const
{
    const DeskPetPanel* window = panel();
    return window && window->isVisible();
}

// The one way to the page for the companion's messages: after close() nothing is sent and the
// answer is false.
bool DeskCompanion::send(const QString& name, const QJsonValue& value)
{
    return !closed && stack->page().send(name, value);
}

std::optional<ScreenInfo> DeskCompanion::screenNear(Point point) const
{
    if (!services.screens)
        return std::nullopt;
    return ScreenPositions::screenNear(services.screens->screens(), point);
}

// --- Page bridge

void DeskCompanion::installPageHandlers()
{
    PetPage& page = stack->page();
    // A started page is given the companion's state; one that is loading or has failed has its
    // leftovers cleared by resetRenderer.
    connect(&page, &PetPage::started, this, &DeskCompanion::pageReady);
    connect(&page, &PetPage::loading, this, &DeskCompanion::resetRenderer);
    connect(&page, &PetPage::failed, this, &DeskCompanion::resetRenderer);
    connect(stack.get(), &DeskCat::frameReported, this, &DeskCompanion::handleFrame);
    connect(stack.get(), &DeskCat::cornerFinished, this, &DeskCompanion::finishCornerAnimation);
    page.handle(QStringLiteral("profileOptions"), [this](const QJsonObject& m) {
        // A message without the field counts as no profession, which also makes playProfession
        // refuse.
        wearingProfession = boolean(m, QStringLiteral("profession")).value_or(false);
        emit professionChanged(wearingProfession);
    });
    page.handle(QStringLiteral("walkStarted"), [this](const QJsonObject& m) {
        const auto t = integer(m, QStringLiteral("token"));
        // The token ties the message to the current route. If walk 4 was stopped and walk 5 has
        // begun, a late message from 4 is ignored.
        if (!route || !t || *t != route->token)
            return;
        if (const auto plan = DeskWalkPlan::fromBody(m))
            emit walkStarted(profile_.id, *plan);
    });
    page.handle(QStringLiteral("finished"), [this](const QJsonObject& m) { handleFinished(m); });
    page.handle(QStringLiteral("purr"), [this](const QJsonObject& m) {
        // A hidden or tucked cat reports level 0 whatever the page sends, so its purr does not go
        // on unseen.
        onPurr(visible() ? number(m, QStringLiteral("level")).value_or(0) : 0);
    });
    page.handle(QStringLiteral("bond"), [this](const QJsonObject& m) {
        if (visible())
            onBond(m);
    });
    page.handle(QStringLiteral("stepAside"), [this](const QJsonObject& m) {
        const auto side = integer(m, QStringLiteral("side"));
        // The page's wish to step aside is passed on when the cat is free for an idle action and
        // its hat is not lying loose.
        if (side && !hatLoose() && canStartIdleAction() && !focusRest)
            onStepAside(*side);
    });
    page.handle(QStringLiteral("sound"), [this](const QJsonObject& m) { handleSound(m); });
}

// A fresh page knows nothing of the cat, so the state kept here is sent anew: visibility, scale,
// look, nest, sleep and focus.
void DeskCompanion::pageReady()
{
    send(QStringLiteral("visible"), visible());
    send(QStringLiteral("scale"), factor());
    send(QStringLiteral("appearance"), stringMapJson(profile_.look.payload(profile_.displayName())));
    send(QStringLiteral("nest"), rawValue(profile_.nest));
    // The cat was asleep before this page existed, so it lies down without the animation.
    if (!sleepState.isAwake())
        send(QStringLiteral("nap"), QJsonObject{{QStringLiteral("animate"), false}});
    if (focusRest)
        send(QStringLiteral("focus"), true);
    // Told last, when the page has its state and can take further commands.
    readyChanged();
}

// The renderer ended or the page is loaded anew: nothing of the old page counts.
void DeskCompanion::resetRenderer()
{
    onPurr(0);
    strokeInput.reset();
    stack->clearShapes();
    cancelVisit(profile_.id);
    stopMoving(false);
}

// Carries two separate movements: the distance of a company scene, known by its own token, and the
// progress of the companion's route. A frame may hold either or both.
void DeskCompanion::handleFrame(const QJsonObject& body, bool hatsAppeared)
{
    // A hat on the ground ends the route. The route is empty after that, so the second half of
    // this method leaves the frame alone.
    if (hatsAppeared && route)
        stopMoving(false);
    const auto companyToken = integer(body, QStringLiteral("companyToken"));
    const auto companyDistance = finite(body, QStringLiteral("companyDistance"));
    if (companyToken && companyDistance)
        companyMoved(*companyToken, *companyDistance);

    const auto t = integer(body, QStringLiteral("token"));
    const auto distance = finite(body, QStringLiteral("distance"));
    if (!route || !t || *t != route->token || !distance || !visible())
        return;
    DeskPetPanel* window = panel();
    const auto screen = screenNear(window->frame().center());
    if (!screen)
        return;
    const DeskGroundMotion motion = DeskGroundMotion::route(route->token);
    // A plain walk runs level along the drag area. A walk to a destination or behind a leader may
    // also rise, and has the whole visible frame.
    if (!route->to && !route->following) {
        // The distance counts from the start of the route, not from the last frame, so a lost
        // frame causes no drift: from x 400, a distance of -50 gives 350.
        place({route->from.x + *distance, route->from.y},
              DeskCatCorner::dragArea(screen->visibleFrame, window->frame().width()), motion);
        return;
    }
    const double rise = number(body, QStringLiteral("rise")).value_or(0);
    // The reading above does not promise a finite number, and a position computed from an infinite
    // one could not be placed.
    if (!std::isfinite(rise))
        return;
    place({route->from.x + *distance, route->from.y + rise}, screen->visibleFrame, motion);
}

// Puts the cat on its final spot, clears the route, stores the place and then tells whoever waits
// for the end. A message for another token changes nothing.
void DeskCompanion::handleFinished(const QJsonObject& body)
{
    const auto t = integer(body, QStringLiteral("token"));
    if (!route || !t || *t != route->token)
        return;
    // A copy, because the route is cleared before its fields are read for the last time.
    const Route ended = *route;
    DeskPetPanel* window = panel();
    const auto screen = window ? screenNear(window->frame().center()) : std::nullopt;
    // A follow walk has no end point of its own, so the cat stays where the last frame put it.
    if (!ended.following && screen) {
        const DeskGroundMotion motion = DeskGroundMotion::route(ended.token);
        if (ended.to) {
            // Asks for the exact destination, which makes up for frames that stopped a little
            // short of it.
            place(*ended.to, screen->visibleFrame, motion);
        } else {
            // Where the page let the walk end, counted from its start; without the value the cat
            // is put back where it set out.
            const double stoppedAt = finite(body, QStringLiteral("stoppedAt")).value_or(0);
            place({ended.from.x + stoppedAt, ended.from.y},
                  DeskCatCorner::dragArea(screen->visibleFrame, window->frame().width()), motion);
        }
    }
    // Cleared before anyone is told, so a receiver that starts the next move at once does not have
    // its new route wiped here.
    route.reset();
    savePosition();
    if (ended.to)
        arrived(profile_.id);
    else if (ended.following)
        emit routeEnded(profile_.id, true);
}

void DeskCompanion::handleSound(const QJsonObject& body)
{
    if (!visible())
        return;
    const auto name = string(body, QStringLiteral("name"));
    const auto volume = finite(body, QStringLiteral("volume"));
    if (!name || !volume)
        return;
    for (const SoundRule& rule : kSounds) {
        // The page's volume is scaled and then capped: greet at 1.0 gives 0.72 and is cut to 0.44,
        // while paw at 0.5 gives 0.175 and stays below its cap. A negative volume becomes 0.
        if (*name == QStringView(rule.name)) {
            playSound(*name, std::min(std::max(*volume * rule.factor, 0.0), rule.cap), 1.0);
            return;
        }
    }
}

// The common path for routes, drags and placements. groundPosition may choose the spot, with the
// motion telling it what kind of move this is; without an answer the wish is just clamped to the
// area.
void DeskCompanion::place(Point origin, const Rect& area, const DeskGroundMotion& motion)
{
    DeskPetPanel* window = panel();
    if (!window)
        return;
    const Point target =
        groundPosition(origin, area, motion).value_or(clamp(origin, window->frame().size, area));
    // Small steps of a route are not lost, since the next frame is again compared with the panel
    // that stayed put.
    if (distance(target, window->frame().origin) > kMoveThreshold)
        window->setFrameOrigin(target);
}

void DeskCompanion::keepPlace(std::unique_ptr<CatPlace> place)
{
    storedPlace = std::move(place);
}

void DeskCompanion::savePosition()
{
    if (storedPlace)
        storedPlace->save(*stack);
}

// Ends the route, if there is one, and tells the page to stop in any case. With preservingDrag the
// cat's return from a drag is left running, and the page is told so.
void DeskCompanion::stopMoving(bool preservingDrag)
{
    if (!preservingDrag) {
        if (PetInputView* input = stack->input())
            input->finishReturn();
    }
    // Stopping also ends the wait after a note, so collectNote sets this time after calling here.
    noteUntil = 0;
    // The route is copied and cleared before the signal goes out; a receiver that calls back into
    // this method finds no route and causes no second signal.
    const std::optional<Route> ended = route;
    if (ended)
        savePosition();
    route.reset();
    send(QStringLiteral("stop"), preservingDrag);
    if (ended)
        emit routeEnded(profile_.id, ended->following);
}

// Takes over the new profile and lets CatProfileChange work out what differs. A closed companion
// only keeps the profile.
void DeskCompanion::apply(const DeskCatProfile& changed)
{
    // The new profile is in place before the change runs, so factor() already answers with the new
    // scale in the resize step.
    const DeskCatProfile old = std::exchange(profile_, changed);
    const CatProfileChange change{.resize = [this](const DeskCatProfile& resized) {
        DeskPetPanel* window = panel();
        stopMoving(false);
        const Rect frame = window->frame();
        const Size newSize = size(resized);
        // The cat grows or shrinks around its middle with its feet in place: a panel 356 wide at x
        // 100 has its middle at 278, and at 178 wide it starts at 189.
        Point origin{frame.midX() - newSize.width / 2, frame.minY()};
        const auto screen = screenNear(frame.center());
        const Rect area =
            screen ? DeskCatCorner::dragArea(screen->visibleFrame, newSize.width) : Rect(origin, newSize);
        // A cat in the open is kept inside the drag area; a tucked one gets the peeking spot for
        // its new size.
        if (screen && !isTucked())
            origin = clamp(origin, newSize, area);
        else if (screen)
            origin = DeskCatCorner::peekOrigin(newSize, screen->frame, screen->visibleFrame);
        window->setFrame(Rect(origin, newSize));
        // After the plain resize the position goes through place() once more, as that reads the
        // new size from the panel and asks groundPosition too.
        if (screen && !isTucked())
            place(origin, area, DeskGroundMotion::placement());
        savePosition();
    }};
    if (!closed)
        change.apply(*stack, old, changed);
}

// May be called more than once. From here on isReady() and send() say no, while the stack itself
// lives until the companion is destroyed.
void DeskCompanion::close()
{
    if (closed)
        return;
    if (DeskPetPanel* window = panel())
        window->orderOut();
    closed = true;
    stack->closePanel();
}

void DeskCompanion::reload()
{
    if (!closed)
        stack->page().reloadPet();
}

// --- Visibility and corner

bool DeskCompanion::visible() const
{
    return shown() && !isTucked();
}

bool DeskCompanion::isEmerging() const
{
    return hideOut->isEmerging();
}

// A tucked cat can be approached with the pointer while its page runs and the desktop wants cats
// shown.
bool DeskCompanion::canWatchCorner() const
{
    return isTucked() && isReady() && desktopVisible;
}

std::optional<ScreenInfo> DeskCompanion::screen() const
{
    const DeskPetPanel* window = panel();
    return window ? screenNear(window->frame().center()) : std::nullopt;
}

// What other cats have to keep clear of. Without a panel the origin and size keep their defaults.
DeskCatBody DeskCompanion::groundBody() const
{
    DeskCatBody body;
    if (const DeskPetPanel* window = panel()) {
        // During a drag the input may know a ground position that differs from the panel's origin;
        // that one counts first.
        body.origin = dragGroundOrigin().value_or(window->frame().origin);
        body.size = window->frame().size;
    }
    body.scale = factor();
    body.yaw = stack->heading();
    body.lying = stack->lying();
    body.lift = stack->lift();
    // The nest is part of the body only while the cat rests in one place, not while it moves.
    body.nest = profile_.nest != DeskNest::none && !isMoving();
    return body;
}

std::optional<Rect> DeskCompanion::contextMenuHead() const
{
    const DeskPetPanel* window = panel();
    if (!window || !window->isVisible())
        return std::nullopt;
    return PetMenuPlacement::headBounds(window->frame(), stack->hitAreas(), !corner().animation);
}

// Keeps the desktop's wish in desktopVisible even when it can't be carried out yet; leaveCorner
// reads it later.
void DeskCompanion::setVisible(bool visible)
{
    desktopVisible = visible;
    DeskPetPanel* window = panel();
    if (!window || closed)
        return;
    // A tucked cat is not shown or hidden here: hiding just brings a running corner animation to
    // its end.
    if (isTucked()) {
        if (!visible)
            finishCornerAnimation();
        return;
    }
    if (!window->isVisible()) {
        if (visible) {
            window->orderFront();
            send(QStringLiteral("visible"), true);
        }
        return;
    }
    if (visible)
        return;
    // Hiding winds everything down while the panel is still up: shapes, corner animation, purr,
    // stroke, visit and route. The page learns last that it is hidden.
    stack->clearShapes();
    clearCornerAnimation();
    onPurr(0);
    strokeInput.reset();
    cancelVisit(profile_.id);
    stopMoving(false);
    window->orderOut();
    send(QStringLiteral("visible"), false);
}

void DeskCompanion::finishCornerAnimation()
{
    hideOut->finish();
}

void DeskCompanion::clearCornerAnimation()
{
    hideOut->clear();
}

// Sends the cat into the corner of the given display. Sleep, purr and stroke end first, since a
// tucked cat is not petted; without a panel or random numbers nothing happens.
void DeskCompanion::tuck(const ScreenInfo& screen)
{
    if (!panel() || !services.random)
        return;
    setSleeping(false, false);
    onPurr(0);
    strokeInput.reset();
    cursorShowing = false;
    hideOut->tuckIn(screen);
}

void DeskCompanion::pollCorner(double at, Point mouse, bool allowed, bool ownsApproach)
{
    hideOut->poll(at, mouse, allowed, ownsApproach, isReady() && desktopVisible);
}

void DeskCompanion::leaveCorner(bool animated, DeskCatCorner::Reason reason)
{
    // When the corner is left at once there is no animation to bring the panel back, so its
    // visibility is set here to what the desktop asked for.
    if (hideOut->leave(
            animated, [this] { return desktopVisible && isReady(); }, reason) == CatCorner::Left::atOnce)
        setVisible(desktopVisible);
}

// Lets a command wait until the cat is out of its corner. True means the command is kept for the
// arrival and the caller must return; false means the caller goes on now. Commands pass
// themselves, and so start over with their checks when the cat has arrived.
bool DeskCompanion::waitForCornerArrival(std::function<void()> command)
{
    if (isTucked())
        leaveCorner(true, DeskCatCorner::Reason::recall);
    return hideOut->awaitArrival(std::move(command));
}

// Finds the display by the panel's middle after the screens have changed. A cat in the open keeps
// its position as far as the drag area allows; a tucked one moves to that display's peeking spot.
void DeskCompanion::repositionAfterDisplayChange()
{
    stopMoving(false);
    DeskPetPanel* window = panel();
    const auto screen = window ? screenNear(window->frame().center()) : std::nullopt;
    if (!screen)
        return;
    if (!isTucked()) {
        place(window->frame().origin, DeskCatCorner::dragArea(screen->visibleFrame, window->frame().width()),
              DeskGroundMotion::placement());
        return;
    }
    // The animation is finished first, so that it can't move the panel away from the new spot.
    finishCornerAnimation();
    window->setFrameOrigin(
        DeskCatCorner::peekOrigin(window->frame().size, screen->frame, screen->visibleFrame));
}

// --- Input

void DeskCompanion::installInputCallbacks()
{
    PetInputView* input = stack->input();
    if (!input)
        return;
    // The callbacks stay with the input view; the guarded pointer turns null with the companion,
    // and a late event is then ignored.
    const QPointer<DeskCompanion> self(this);
    input->propHit = [self](Point point) { return self && self->hatHit(point); };
    input->propEvent = [self](const QString& type, Point point) {
        if (!self)
            return;
        const PetInputView* view = self->stack->input();
        // The page counts y from the top, the view from the bottom: in a view 272 high, 200
        // becomes 72.
        self->send(QStringLiteral("hatInput"), QJsonObject{{QStringLiteral("type"), type},
                                                           {QStringLiteral("x"), point.x},
                                                           {QStringLiteral("y"), view->height() - point.y}});
    };
    input->pressed = [self](bool onProp) {
        if (self)
            self->pressed(onProp);
    };
    input->moved = [self](Point origin, Point mouse, const PetInputView::Drag& drag) {
        if (self)
            self->dragged(origin, mouse, drag);
    };
    input->released = [self](const PetInputView::Release& release) {
        if (self)
            self->released(release);
    };
    input->showMenu = [self](Point point) {
        if (!self)
            return;
        // A tucked cat comes out as the menu is asked for; the request itself does not wait for
        // its arrival.
        self->leaveCorner(true, DeskCatCorner::Reason::click);
        emit self->contextMenuRequested(point);
    };
    input->allowNoteDrops([self](const QString& text) { return self && self->receiveNote(text); });
}

bool DeskCompanion::hatHit(Point point) const
{
    return ScreenPositions::contains(point, stack->hatAreas(), 0);
}

void DeskCompanion::pressed(bool onProp)
{
    hold->press();
    // A press on the hat leaves the cat's visit and walk alone. A press on the cat ends both, but
    // keeps the state of the drag for what follows.
    if (!onProp) {
        cancelVisit(profile_.id);
        stopMoving(true);
    }
}

void DeskCompanion::dragged(Point origin, Point mouse, const PetInputView::Drag& drag)
{
    // A dragged cat leaves the corner without animation, because the hand already decides where
    // the panel is.
    leaveCorner(false, DeskCatCorner::Reason::recall);
    setSleeping(false, false);
    hold->move(origin, mouse, drag);
}

void DeskCompanion::released(const PetInputView::Release& release)
{
    using Kind = PetInputView::Release::Kind;
    // The hold ends before anything else, and every kind of release counts as attention from the
    // user.
    hold->letGo();
    onInteraction();
    switch (release.kind) {
    case Kind::click:
        // A click on a tucked cat calls it out; it is petted only when it is in the open.
        if (isTucked())
            leaveCorner(true, DeskCatCorner::Reason::click);
        else
            onPet(release.point);
        return;
    case Kind::touch:
    case Kind::prop:
        return;
    case Kind::movedOnGround:
    case Kind::lifted:
        break;
    }
    // Dropping may tuck the cat into a corner, so the place is saved afterwards and holds the
    // final position.
    hold->drop(release, [this](const ScreenInfo& screen) { tuck(screen); });
    savePosition();
}

// Tells whether a screen point lies on the cat or its loose hat, tested in panel coordinates.
bool DeskCompanion::hit(Point point) const
{
    const auto& motion = corner().animation;
    // A cat slipping into its corner can't be hit, but one that peeks or comes out can, even
    // though it still counts as tucked.
    if (motion && motion->motion == DeskCatCorner::Motion::enter)
        return false;
    const bool cornerShowing = motion && (motion->motion == DeskCatCorner::Motion::exit ||
                                          motion->motion == DeskCatCorner::Motion::peek);
    const DeskPetPanel* window = panel();
    if (!window || ((!shown() || isTucked()) && !cornerShowing))
        return false;
    const Rect frame = window->frame();
    if (!frame.contains(point))
        return false;
    const Point local{point.x - frame.minX(), point.y - frame.minY()};
    // Before the page has reported its shapes, a circle of 45 around the panel's middle stands in
    // for the cat.
    if (!isReady())
        return distance(local, Point{frame.width() / 2, frame.height() / 2}) < 45;
    return ScreenPositions::contains(local, stack->hatAreas(), 0) ||
           ScreenPositions::contains(local, stack->hitAreas(), 0);
}

// Turns the polled mouse position into messages for the page: the pull pointer, strokes, gaze and
// cursor toy. It first settles whether the panel takes mouse events.
void DeskCompanion::pointer(Point mouse, double time, bool enabled)
{
    DeskPetPanel* window = panel();
    if (!window || closed)
        return;
    // During a drag the panel keeps its mouse events even if the pointer has left the cat, or the
    // release would be missed.
    const bool ignore = !(enabled || isDragging());
    if (window->ignoresMouseEvents() != ignore)
        window->setIgnoresMouseEvents(ignore);
    if (isTucked() || isEmerging())
        return;
    const QString cursor = profile_.look.cursor;
    // With these two cursors a pass over the head is a stroke; other cursors act as a toy further
    // down.
    const bool plainCursor = cursor == u"system" || cursor == u"brush";
    const Rect frame = window->frame();
    const Point local{mouse.x - frame.minX(), mouse.y - frame.minY()};
    const bool ready = isReady();
    const bool isShown = window->isVisible();

    if (stack->followsPullPointer() && ready && isShown && !isDragging())
        send(QStringLiteral("pullPointer"), xy(local.x, local.y));

    const DeskCat::Areas& areas = stack->hitAreas();
    // Of the hit areas just the first two count for a stroke; mid() copes with a shorter list,
    // such as an empty one.
    const bool overHead = ScreenPositions::contains(local, areas.mid(0, 2), 0);
    const int buttons = services.globalInput ? services.globalInput->pressedMouseButtons() : 0;
    const PetInputView* input = stack->input();
    // Strokes go on with no button down, or with the single button value 1 while the press is on
    // the cat itself.
    const bool buttonsFree = buttons == 0 || (buttons == 1 && input && input->isPressingPet());
    if (enabled && plainCursor && ready && isShown && sleepState.isAwake() && !route && !focusRest &&
        overHead && buttonsFree && time >= noteUntil) {
        if (const auto sample = strokeInput.sample(local, frame.height(), time))
            send(QStringLiteral("stroke"), *sample);
    } else if (strokeInput.reset()) {
        // Sent when reset() answers true, so the page is not told about the end of a stroke on
        // each poll.
        send(QStringLiteral("stroke"), QJsonValue::Null);
    }

    // Gaze and cursor toy are for a waking cat and run at a slower pace than the strokes above.
    if (!isShown || !ready || !sleepState.isAwake() || time - lastPointer < kPointerInterval)
        return;
    const double f = factor();
    // Offset from the panel's middle in gaze units. At factor 1, a mouse 220 to the right gives
    // 2.0 and is sent; 330 gives 3.0, beyond the limit, and the page hears nothing.
    const Point rel{(mouse.x - frame.midX()) / (kGazeX * f), (mouse.y - frame.midY()) / (kGazeY * f)};
    if (std::abs(rel.x) < kGazeLimit && std::abs(rel.y) < kGazeLimit)
        send(QStringLiteral("pointer"), xy(rel.x, rel.y));
    // The toy's position is counted from the panel's top left, while its aim is the gaze offset
    // cut to between -1 and 1.
    if (enabled && !plainCursor && !route && !focusRest && frame.contains(mouse)) {
        send(QStringLiteral("cursorToy"),
             QJsonObject{{QStringLiteral("x"), mouse.x - frame.minX()},
                         {QStringLiteral("y"), frame.maxY() - mouse.y},
                         {QStringLiteral("aimX"), std::clamp(rel.x, -1.0, 1.0)},
                         {QStringLiteral("aimY"), std::clamp(rel.y, -1.0, 1.0)}});
        cursorShowing = true;
    } else if (cursorShowing) {
        // The flag makes this a single message when the toy goes away.
        send(QStringLiteral("cursorToy"), QJsonValue::Null);
        cursorShowing = false;
    }
    lastPointer = time;
}

// --- Sleep, routes and commands

void DeskCompanion::setSleeping(bool asleep, bool automatic)
{
    sleep->set(asleep, automatic);
}

// Polled with the system's idle time. It starts an automatic nap after the delay and ends it when
// the user is back; a cat that is hidden, tucked, held, walking or busy with a note is left as it
// is.
void DeskCompanion::napWhenIdle(double idle, int delay, double at)
{
    if (!shown() || isTucked() || isEmerging() || !isReady() || isDragging() || route || at < noteUntil)
        return;
    const std::optional<double> napEnds = sleepState.automaticEnd();
    if (!napEnds) {
        // A sleeping cat without an automatic end was put to sleep by hand, so it is not woken
        // here. A delay of 0 or less turns automatic naps off.
        if (!sleepState.isAwake() || delay <= 0)
            return;
        // Both the user's idle time and the cat's time awake must reach the delay: with a delay of
        // 300, an idle time of 400 and waking 200 s ago, the smaller value is 200 and the cat
        // stays up.
        if (std::min(at - lastWakeAt, idle) >= delay)
            setSleeping(true, true);
        return;
    }
    // An automatic nap ends when naps are switched off, when there was input within the last 2 s,
    // or when its time is up.
    if (delay <= 0 || idle < 2 || at >= *napEnds)
        setSleeping(false, false);
}

// Needs a panel; the callers check for one. The new token makes messages from earlier routes fail
// their comparison, and the current origin becomes the zero point for the page's distances.
void DeskCompanion::startRoute(std::optional<Point> to, bool following)
{
    ++token;
    route = Route{token, panel()->frame().origin, to, following};
}

void DeskCompanion::move(Point destination)
{
    if (!panel())
        return;
    // The old route is stopped and reported before the new one begins, since stopMoving would
    // otherwise clear the route just started.
    stopMoving(false);
    setSleeping(false, false);
    startRoute(destination, false);
    // The page gets the way to go, not screen coordinates: from (100, 20) to (400, 50) it is told
    // 300 and 30. handleFrame adds its progress to the start again.
    send(QStringLiteral("meet"), QJsonObject{{QStringLiteral("x"), destination.x - route->from.x},
                                             {QStringLiteral("y"), destination.y - route->from.y},
                                             {QStringLiteral("token"), token}});
}

void DeskCompanion::joinWalk(const QJsonObject& payload, const Rect&)
{
    if (!panel())
        return;
    stopMoving(false);
    setSleeping(false, false);
    startRoute(std::nullopt, true);
    // The payload is shared in form with other followers, so the companion adds its own token to a
    // copy; its frames are checked against that one.
    QJsonObject message = payload;
    message.insert(QStringLiteral("token"), token);
    send(QStringLiteral("follow"), message);
}

void DeskCompanion::toggleWalk()
{
    const QPointer<DeskCompanion> self(this);
    // For a tucked cat the same command runs again on arrival, if the companion still exists.
    if (waitForCornerArrival([self] {
            if (self)
                self->toggleWalk();
        }))
        return;
    if (!isReady())
        return;
    onInteraction();
    // Read before the visit is called off, as that may end the route; otherwise a cat stopped on
    // its way to a visit would set out on a new walk.
    const bool wasMoving = route.has_value();
    cancelVisit(profile_.id);
    // A plain walk is asked to settle and ends through the page's "finished" message, which says
    // where it stopped. A visit or follow walk is stopped at once.
    if (!wasMoving)
        startWalk(false);
    else if (route && !route->to && !route->following)
        send(QStringLiteral("settle"), true);
    else
        stopMoving(false);
}

// Offers the page the room on both sides of the panel and starts a plain route. The checks come
// before waking, so a sleeping cat without room sleeps on.
void DeskCompanion::startWalk(bool local)
{
    DeskPetPanel* window = panel();
    if (!window || !window->isVisible() || isTucked() || !isReady())
        return;
    const auto screen = screenNear(window->frame().center());
    if (!screen)
        return;
    const Rect frame = window->frame();
    const Rect area = DeskCatCorner::dragArea(screen->visibleFrame, frame.width());
    const double left = std::max(frame.minX() - area.minX(), 0.0);
    const double right = std::max(area.maxX() - frame.maxX(), 0.0);
    // One side must offer 115 times the factor. At factor 0.5 that is 57.5, so a cat with 40 on
    // the left and 60 on the right may walk.
    if (std::max(left, right) < 115 * factor())
        return;
    setSleeping(false, false);
    startRoute(std::nullopt, false);
    send(QStringLiteral("walk"), QJsonObject{{QStringLiteral("left"), left},
                                             {QStringLiteral("right"), right},
                                             {QStringLiteral("token"), token},
                                             {QStringLiteral("local"), local}});
}

// Moves the cat to another display in one step. It leaves the corner and ends its visit and route
// first, so none of them goes on from the old place.
void DeskCompanion::move(const ScreenInfo& screen)
{
    DeskPetPanel* window = panel();
    if (!window)
        return;
    leaveCorner(false, DeskCatCorner::Reason::recall);
    cancelVisit(profile_.id);
    stopMoving(false);
    const Rect& work = screen.visibleFrame;
    // The panel's right edge lands 98 from the right of the work area, 14 above its bottom: with a
    // right edge at 1920 and a width of 178, x is 1644.
    place({work.maxX() - window->frame().width() - 98, work.minY() + 14}, work,
          DeskGroundMotion::placement());
    savePosition();
}

void DeskCompanion::meow()
{
    const QPointer<DeskCompanion> self(this);
    if (waitForCornerArrival([self] {
            if (self)
                self->meow();
        }))
        return;
    if (!isReady())
        return;
    onInteraction();
    // Woken first, so that the meow is not played by a sleeping cat.
    setSleeping(false, false);
    send(QStringLiteral("action"), QStringLiteral("meow"));
    // This sound comes from here and not through the page's request, so the factors and caps of
    // kSounds don't apply. A kitten passes 1.08 in place of 1.0.
    playSound(QStringLiteral("meow"), 0.68, profile_.role == DeskCatRole::kitten ? 1.08 : 1.0);
}

void DeskCompanion::toggleSleep()
{
    const QPointer<DeskCompanion> self(this);
    if (waitForCornerArrival([self] {
            if (self)
                self->toggleSleep();
        }))
        return;
    if (!isReady())
        return;
    onInteraction();
    cancelVisit(profile_.id);
    // The route ends before sleep is switched, so the cat does not doze off in the middle of a
    // walk.
    stopMoving(false);
    sleep->toggle();
}

void DeskCompanion::playProfession()
{
    const bool reduceMotion = services.accessibility && services.accessibility->reduceMotion();
    // Checked before the corner is left: a cat without a profession, or with reduced motion, is
    // not called out for nothing. The checks run again when the command is repeated on arrival.
    if (!wearingProfession || !isReady() || reduceMotion)
        return;
    const QPointer<DeskCompanion> self(this);
    if (waitForCornerArrival([self] {
            if (self)
                self->playProfession();
        }))
        return;
    cancelVisit(profile_.id);
    stopMoving(false);
    onInteraction();
    setSleeping(false, false);
    send(QStringLiteral("action"), QStringLiteral("profession"));
}

void DeskCompanion::playHat(bool flag)
{
    send(QStringLiteral("playHat"), flag);
}

// Shows the cat taking a note and answers whether it could. A hidden, tucked, held or unready cat
// refuses before anything about it is changed.
bool DeskCompanion::collectNote()
{
    DeskPetPanel* window = panel();
    if (!shown() || isTucked() || !isReady() || isDragging())
        return false;
    stopMoving(false);
    setSleeping(false, false);
    // Set after stopMoving, which puts it back to 0. For 2.25 s strokes, automatic naps, idle
    // actions and feeding hold off.
    noteUntil = now() + 2.25;
    window->orderFront();
    send(QStringLiteral("remind"), QStringLiteral("takeNote"));
    return true;
}

void DeskCompanion::setFocusRest(bool resting)
{
    // A repeated call with the same state would stop a walk and send the page a second message, so
    // it ends here.
    if (focusRest == resting)
        return;
    focusRest = resting;
    if (resting) {
        stopMoving(false);
        // The toy is taken away at once, without waiting for the next pointer poll.
        if (cursorShowing) {
            send(QStringLiteral("cursorToy"), QJsonValue::Null);
            cursorShowing = false;
        }
    }
    send(QStringLiteral("focus"), resting);
}

void DeskCompanion::refreshWardrobe()
{
    send(QStringLiteral("refreshWardrobe"));
}

void DeskCompanion::idleAction(const QString& name)
{
    send(QStringLiteral("idleAction"), name);
}

// The common test for being free: in the open, awake, not held, not returning from a drag, without
// a route, focus rest or note, and awake for at least a second.
bool DeskCompanion::canStartIdleAction() const
{
    const PetInputView* input = stack->input();
    return shown() && !isTucked() && !isEmerging() && isReady() && !isDragging() &&
           !(input && input->isReturning()) && !route && sleepState.isAwake() && !focusRest &&
           now() >= noteUntil && now() - lastWakeAt >= 1;
}

bool DeskCompanion::canVisit() const
{
    // A loose hat keeps the cat from going on a visit, though it may still play an idle action
    // where it stands.
    return !hatLoose() && canStartIdleAction();
}

// --- The commands

void DeskCompanion::Commands::describe(PetMenuState& state) const
{
    state.ready = cat.isReady();
    state.hasHat = cat.cat().canTossHat();
    state.hatLoose = cat.hatLoose();
    // A cat at rest leaves the field as the caller filled it.
    if (cat.isMoving())
        state.motion = QStringLiteral("walk");
    state.sleeping = !cat.sleepState.isAwake();
    state.name = cat.profile().displayName();
    state.nest = cat.profile().nest;
}

std::optional<Rect> DeskCompanion::Commands::contextMenuHead() const
{
    return cat.contextMenuHead();
}

void DeskCompanion::Commands::stroke()
{
    cat.onStroke();
}

void DeskCompanion::Commands::toggleWalk()
{
    cat.toggleWalk();
}

void DeskCompanion::Commands::toggleSleep()
{
    cat.toggleSleep();
}

void DeskCompanion::Commands::meow()
{
    cat.meow();
}

void DeskCompanion::Commands::reload()
{
    cat.reload();
}

void DeskCompanion::Commands::playHat(bool flag)
{
    cat.playHat(flag);
}

void DeskCompanion::Commands::playProfession()
{
    cat.playProfession();
}

void DeskCompanion::Commands::giveNest(DeskNest nest)
{
    // The companion's own profile stays unchanged here. The edited copy goes out with the signal,
    // and the nest takes effect when the profile comes back through applyProfile.
    DeskCatProfile changed = cat.profile();
    changed.nest = nest;
    emit cat.profileEdited(changed);
}

void DeskCompanion::Commands::moveTo(const ScreenInfo& screen)
{
    cat.move(screen);
    emit cat.moved();
}

bool DeskCompanion::Commands::onScreen() const
{
    return cat.visible();
}

// The action's name and the area are not used: the page gets the "meet" message for any action,
// and handleFrame takes the area from the panel's current display.
void DeskCompanion::Commands::walkTo(const QString&, Point destination, const Rect&)
{
    cat.move(destination);
}

void DeskCompanion::Commands::stopWalking()
{
    cat.stopMoving(false);
}

void DeskCompanion::Commands::savePlace()
{
    cat.savePosition();
}

void DeskCompanion::Commands::joinWalk(const QJsonObject& payload, const Rect& area)
{
    cat.joinWalk(payload, area);
}

// Ends like another stop, but the route is marked as following, so routeEnded reports the end of a
// follow walk.
void DeskCompanion::Commands::stopFollowWalk()
{
    cat.stopMoving(false);
}

const CatNap& DeskCompanion::Commands::nap() const
{
    return cat.sleepState;
}

void DeskCompanion::Commands::wake()
{
    cat.setSleeping(false, false);
}

void DeskCompanion::Commands::napWhenIdle(double systemIdle, int delay, double at)
{
    cat.napWhenIdle(systemIdle, delay, at);
}

bool DeskCompanion::Commands::mayIdle(Idle what) const
{
    // Going away from its spot also requires that the hat is not lying loose; other idle play
    // doesn't.
    return what == Idle::away ? cat.canVisit() : cat.canStartIdleAction();
}

bool DeskCompanion::Commands::mayBeWelcomed() const
{
    return cat.canVisit();
}

// Looser than canStartIdleAction: a tucked, sleeping or walking cat may be chosen too, and
// readyForFood then deals with the corner, the sleep and the route.
bool DeskCompanion::Commands::mayBeFed() const
{
    const PetInputView* input = cat.stack->input();
    return cat.isReady() && cat.desktopVisible && !cat.isDragging() && !(input && input->isReturning()) &&
           !cat.focusRest && cat.now() >= cat.noteUntil;
}

bool DeskCompanion::Commands::readyForFood()
{
    // The food needs a cat in the open; it is not called out of its corner from here.
    if (!cat.shown() || cat.isTucked())
        return false;
    cat.cancelVisit(cat.profile_.id);
    // Calling off the visit may have ended the route already. Without one, stopMoving is skipped
    // and the page gets no needless stop.
    if (cat.route)
        cat.stopMoving(false);
    cat.setSleeping(false, false);
    return true;
}

// True means the stroke is put off: `then` runs when the cat has come out of its corner. False
// means the cat stands still and the caller strokes it now; `then` has been handed over and is not
// called from here.
bool DeskCompanion::Commands::stopToBeStroked(std::function<void()> then)
{
    if (cat.waitForCornerArrival(std::move(then)))
        return true;
    cat.cancelVisit(cat.profile_.id);
    cat.stopMoving(false);
    return false;
}

// The note is taken where the companion stands: a visit it is on is called off.
bool DeskCompanion::Commands::takeNote()
{
    // These checks come before the visit is called off, so a cat that can't take the note keeps
    // its visit.
    if (!cat.isReady() || !cat.visible() || cat.isDragging())
        return false;
    cat.cancelVisit(cat.profile_.id);
    return cat.collectNote();
}
