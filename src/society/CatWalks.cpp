// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's walks, followers and contact cues.
#include "society/CatWalks.h"

#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatDirectory.h"
#include "society/CatVisits.h"
#include "society/IdleRoutine.h"
#include "society/model/DeskRoutine.h"
#include "society/model/DeskWalkPlan.h"

#include <QJsonObject>

#include <cmath>

namespace {

// Width of the cat at scale 1. startWalk multiplies it by the preferences' scale factor and takes
// it off the right edge, since the room is measured from the panel's left edge.
constexpr double kCatWidth = 356;
constexpr double kKeyboardWidth = 444;
// Least room, at scale 1, that the wider side must offer for a walk of the idle routine; a walk
// from the menu needs kMenuRoom instead.
constexpr double kLocalRoom = 98;
constexpr double kMenuRoom = 145;
constexpr double kContactThrottle = 0.72;

} // namespace

CatWalks::CatWalks(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    connect(this->desk.routine, &IdleRoutine::shortWalkDue, this, [this] { startWalk(true); });
}

double CatWalks::now() const
{
    return desk.services.clock->uptime();
}

std::optional<ScreenInfo> CatWalks::screenNear(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}

void CatWalks::setFeedback(const QString& text)
{
    desk.records->settings()->setFeedback(text);
}

bool CatWalks::isFollowing(const QUuid& cat) const
{
    return desk.cats->isFollowing(cat);
}

std::optional<QUuid> CatWalks::leader(const QUuid& follower) const
{
    return desk.cats->leader(follower);
}

void CatWalks::forgetFollowers(const QUuid& follower)
{
    desk.cats->stopFollowing(follower);
}

// Measures the room on both sides of the panel and leaves the choice of side to the page, which
// gets both distances and the walk's token. The vocabulary is closed first, even when one of the
// checks below then calls the walk off.
void CatWalks::startWalk(bool local)
{
    desk.activities.study->closeVocabulary(true);
    CatWalker& main = *desk.mainCat;
    const DeskPetPanel* panel = desk.cat->panel();
    if (!desk.cat->page().isReady() || !main.isFree(CatHold::notShown | CatHold::walking) || !panel)
        return;
    const auto screen = screenNear(panel->frame().center());
    if (!screen)
        return;
    const double scale = desk.records->preferences().scaleFactor();
    // The drag area is taken with the keyboard's width while one is out, before it is put away.
    const Rect area = DeskCatCorner::dragArea(
        screen->visibleFrame, (main.isFree(CatHold::keyboard) ? kCatWidth : kKeyboardWidth) * scale);
    desk.activities.toys->clearToy();
    desk.activities.keyboard->clearKeyboard();

    // A local walk is capped on both sides; for a menu walk the cap is infinite, so the clamps
    // below merely turn negative room into 0.
    const double limit = local ? DeskRoutine::localWalkDistance * scale : INFINITY;
    const Rect frame = panel->frame();
    const double left = std::clamp(frame.minX() - area.minX(), 0.0, limit);
    // The cat's own width has to fit at the end of the walk. At scale 1, with an area from 0 to
    // 1000 and the panel at 200, left is 200 and right is 1000 - 356 - 200 = 444.
    const double right = std::clamp(area.maxX() - kCatWidth * scale - frame.minX(), 0.0, limit);
    // One side with enough room will do. When both are too narrow the walker is asked to schedule
    // a walk instead; the toy and the keyboard have been put away by then.
    if (std::max(left, right) < (local ? kLocalRoom : kMenuRoom) * scale) {
        main.scheduleWalk(false);
        return;
    }
    main.wake();
    // The walk is recorded before the page hears of it, because the message carries the token that
    // beginWalk returns.
    const int token =
        main.beginWalk(local ? QStringLiteral("localWalk") : QStringLiteral("walk"), frame.origin, area);
    desk.cat->page().send(QStringLiteral("walk"),
                          QJsonObject{{"left", left}, {"right", right}, {"token", token}, {"local", local}});
}

// Gathers the kittens that are free and on the leader's display, shuffles them, and gives them
// staggered places and start times beside her. Nothing happens while automatic visits are off,
// during a focus session, or when the leader is not a mother.
void CatWalks::inviteFollowers(const QUuid& leaderID, const DeskWalkPlan& plan)
{
    if (!desk.visits->automaticVisits() || !desk.mainCat->isFree(CatHold::focusActive))
        return;
    const QList<DeskCatProfile> cats = desk.records->settings()->cats();
    const auto leaderProfile = std::find_if(cats.cbegin(), cats.cend(),
                                            [&](const DeskCatProfile& cat) { return cat.id == leaderID; });
    if (leaderProfile == cats.cend() || leaderProfile->role != DeskCatRole::mother)
        return;
    const auto window = [this](const QUuid& cat) -> const DeskPetPanel* {
        const DeskCat* found = desk.cats->stack(cat);
        return found ? found->panel() : nullptr;
    };
    const DeskPetPanel* leaderWindow = window(leaderID);
    const auto screen = leaderWindow ? screenNear(leaderWindow->frame().center()) : std::nullopt;
    if (!screen)
        return;
    const Rect leaderFrame = leaderWindow->frame();
    const Rect& visible = screen->visibleFrame;

    QList<DeskCatProfile> candidates;
    for (const DeskCatProfile& cat : cats) {
        if (cat.role != DeskCatRole::kitten || !desk.routine->available(cat.id, false, false) ||
            desk.visits->isVisiting(cat.id))
            continue;
        const DeskPetPanel* panel = window(cat.id);
        // The leader's screen is known to be set here, so a kitten for which no screen is found
        // does not match.
        if (panel && screenNear(panel->frame().center()) == screen)
            candidates.append(cat);
    }
    if (candidates.isEmpty())
        return;
    // Shuffles from the end down, so a kitten's place beside the mother does not follow from its
    // position in the settings.
    for (qsizetype i = candidates.size() - 1; i > 0; --i)
        candidates.swapItemsAt(i, desk.services.random->uniformInt(0, int(i)));

    // Sizes are taken relative to a plan unit of 76. With unit 76, k is 1 and base 64, so the
    // kittens' centres lie 64, 108 and 152 from the mother's.
    const double k = plan.unit / 76;
    const double base = 30 * k + 34;
    // The kittens gather on the side where the plan leaves less room; a tie puts them on the left.
    const bool onLeft = plan.left <= plan.right;
    for (qsizetype n = 0; n < candidates.size(); ++n) {
        const DeskCatProfile& cat = candidates[n];
        const Rect frame = window(cat.id)->frame();
        const double gap = 44 * double(n) + base;
        double x = leaderFrame.midX() - frame.width() / 2 + (onLeft ? -gap : gap);
        // The inner max keeps the upper bound from falling below the lower one when the panel is
        // wider than the display, which std::clamp requires.
        x = std::clamp(x, visible.minX(), visible.minX() + std::max(visible.width() - frame.width(), 0.0));
        // Evens out the difference in size and shifts later kittens by 17. With k 1 and a factor
        // of 0.6 the first stands at +13.6 from the mother's minY, the second at -3.4.
        const double y = leaderFrame.minY() + (k - cat.factor()) * 34 - 17 * double(n);
        const Point target = DeskCatGround::bounded({x, y}, frame.size, visible);
        const double dx = target.x - frame.origin.x;
        const double dy = target.y - frame.origin.y;

        QJsonObject payload = plan.payload();
        // The random part is smaller than the step of 315, which keeps the starting order: the
        // first kitten waits 430 to 640, the second 745 to 955.
        payload.insert("delay", 430 + 315 * double(n) + desk.services.random->uniform(0, 210));
        // The way to the place beside the mother is capped, so a kitten 400 away is told to join
        // by 270 and does not cover the full distance.
        payload.insert("join", std::clamp(dx, -270.0, 270.0));
        payload.insert("joinY", std::clamp(dy, -115.0, 115.0));
        payload.insert("availableLeft", std::max(frame.minX() - visible.minX(), 0.0));
        payload.insert("availableRight", std::max(visible.maxX() - frame.maxX(), 0.0));
        desk.cats->follow(cat.id, leaderID);
        if (DeskCat* found = desk.cats->stack(cat.id))
            found->company()->joinWalk(payload, visible);
    }
    setFeedback(QStringLiteral("小崽崽跟着猫妈妈散步。"));
}

// The feedback line is shared with the visits, so it is emptied once the last follower is done and
// neither a visit nor a company scene is under way.
void CatWalks::finishFollowing(const QUuid& cat)
{
    desk.cats->stopFollowing(cat);
    if (!desk.cats->anyFollowing() && !desk.visits->visitDestination() && !desk.visits->greetingGuest())
        setFeedback(QString());
}

void CatWalks::stopFollowers(const QUuid& leaderID)
{
    // The followers are taken as a list of their own, because the loop removes them from the
    // record it was read from. With no followers the feedback line stays as it is.
    const QList<QUuid> stopping = desk.cats->followers(leaderID);
    if (stopping.isEmpty())
        return;
    for (const QUuid& cat : stopping) {
        // The record goes first: stopping the kitten's route can report its end, and by then it no
        // longer counts as a follower.
        desk.cats->stopFollowing(cat);
        if (DeskCat* found = desk.cats->stack(cat))
            found->company()->stopFollowWalk();
    }
    setFeedback(QString());
}

void CatWalks::routeEnded(const QUuid& cat, bool following)
{
    if (following)
        finishFollowing(cat);
    else
        stopFollowers(cat);
}

// Asks for a stack as well as a follow record, so a cat that is recorded as following but has no
// stack does not count.
bool CatWalks::anyFollowing() const
{
    const QList<DeskCatProfile> cats = desk.records->settings()->cats();
    return std::any_of(cats.cbegin(), cats.cend(), [this](const DeskCatProfile& cat) {
        return isFollowing(cat.id) && desk.cats->stack(cat.id);
    });
}

void CatWalks::forgetCat(const QUuid& cat)
{
    stopFollowers(cat);
    desk.cats->stopFollowing(cat);
    lastContactCue.remove(cat);
}

void CatWalks::groundContact(const QUuid& cat)
{
    const double at = now();
    // A dropped contact does not restart the wait: after a cue at 10.0 s, a contact at 10.5 is
    // dropped and one at 10.8 gets through. A cat without an entry is measured from uptime 0.
    if (at - lastContactCue.value(cat, 0) < kContactThrottle)
        return;
    lastContactCue.insert(cat, at);
    if (const DeskCat* found = desk.cats->stack(cat))
        found->page().send(QStringLiteral("collision"));
}
