// SPDX-License-Identifier: GPL-3.0-or-later
// The pibbin corner: its items, the main cat's visits to them and the lamp.
#include "society/PibbinCorner.h"

#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatGround.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "society/CatVisits.h"
#include "society/IdleRoutine.h"
#include "society/model/DeskCornerVisit.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace BridgeFields;

namespace {

// Desk items chosen in the preferences become windows near the main cat, and the cat walks over to
// play with them. The tick in updatePibbinCorner creates missing items, shows or hides them, ends
// visits that can no longer go on and, on routine ticks, may start a new one. A visit takes a
// token from the main cat, walks if needed and plays once playPibbinCornerVisit gets that token;
// the page's messages must carry the same id to count. The selection has to be read before the
// tick does anything, since an empty one ends it at once.
const QString kSelectionKey = QStringLiteral("pibbinCornerSelection");
const QString kPositionsKey = QStringLiteral("pibbinCornerPositions");
const QString kLampOnKey = QStringLiteral("pibbinCornerLampOn");
const QString kBrightnessKey = QStringLiteral("pibbinCornerLampBrightness");
const QString kTemperatureKey = QStringLiteral("pibbinCornerLampTemperature");
// The action of the main cat's walk to an item.
const QString kWalkAction = QStringLiteral("pibbinCorner");

// How far beyond its spot the cat's centre stands, and how far from it the walk may end.
double approachOffset(DeskCornerItem kind)
{
    switch (kind) {
    case DeskCornerItem::lamp:
        return 90;
    case DeskCornerItem::plant:
        return 66;
    case DeskCornerItem::aquarium:
        break;
    }
    return 74;
}

// Both distances grow with the cat's scale. On its exact target the cat's centre is off the spot
// by the approach offset, so at scale 1 the lamp leaves 16 units of slack (106 against 90), the
// aquarium 40 and the plant 36.
double arrivalTolerance(DeskCornerItem kind)
{
    switch (kind) {
    case DeskCornerItem::lamp:
        return 106;
    case DeskCornerItem::aquarium:
        return 114;
    case DeskCornerItem::plant:
        break;
    }
    return 102;
}

} // namespace

PibbinCorner::PibbinCorner(const Desk& desk, QObject* parent)
    : QObject(parent), desk(desk), itemServices{desk.services.clock, desk.services.screens,
                                                desk.services.accessibility, desk.services.makeWebView}
{
    installPageHandlers(desk.cat->page());
    // Without this service nothing here reads the switches at the start or closes the items at the
    // end; both then have to be called from outside.
    if (const DeskMoments* moments = desk.services.moments) {
        connect(moments, &DeskMoments::starting, this, &PibbinCorner::readSwitches);
        connect(moments, &DeskMoments::quitting, this, &PibbinCorner::closeCornerItems);
    }
}

PibbinCorner::~PibbinCorner()
{
    // The items are made without a parent, so this table owns them. setCornerItem takes an item
    // out before scheduling its deletion, which keeps it from being deleted twice.
    qDeleteAll(items);
}

std::optional<QString> PibbinCorner::walkAction() const
{
    const auto& patrol = desk.mainCat->patrol();
    return patrol ? std::optional<QString>(patrol->action) : std::nullopt;
}

void PibbinCorner::playSound(const QString& name, double volume)
{
    desk.activities.sounds->playSound(name, volume, false, 1, std::nullopt);
}

double PibbinCorner::uptime() const
{
    return itemServices.clock ? itemServices.clock->uptime() : 0;
}

void PibbinCorner::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("pibbinCornerDone"), [this](const QJsonObject& m) { handleDone(m); });
    page.handle(QStringLiteral("pibbinCornerLampPress"),
                [this](const QJsonObject& m) { handleLampPress(m); });
    page.handle(QStringLiteral("pibbinCornerContact"), [this](const QJsonObject& m) { handleContact(m); });
}

void PibbinCorner::readSwitches()
{
    Preferences* defaults = desk.services.defaults;
    // Clearing first lets a repeated read replace the selection instead of adding to it. Names
    // that match no item kind are skipped.
    selection.clear();
    for (const QString& raw : defaults->stringArray(kSelectionKey).value_or(QStringList{})) {
        if (const auto kind = fromRaw<DeskCornerItem>(raw))
            selection.insert(*kind);
    }
    DeskLampSettings stored;
    stored.on = defaults->boolValue(kLampOnKey).value_or(true);
    stored.brightness = defaults->doubleValue(kBrightnessKey).value_or(85);
    stored.temperature = defaults->doubleValue(kTemperatureKey).value_or(2700);
    // The lamp is held in normalized form, which setPibbinCornerLamp relies on when it compares
    // new settings with it.
    lamp = stored.normalized();
}

bool PibbinCorner::cornerItemShown() const
{
    return std::any_of(items.cbegin(), items.cend(),
                       [](const DeskPibbinCornerItem* item) { return item->isShown(); });
}

// --- The selection and the items

void PibbinCorner::setCornerItem(DeskCornerItem kind, bool shown)
{
    if (shown) {
        selection.insert(kind);
    } else {
        selection.remove(kind);
        // The visit ends while the item is still in the table, because ending it looks the
        // aquarium up there to stop its tracking.
        if (visit && visit->kind == kind)
            stopPibbinCornerVisit();
        if (DeskPibbinCornerItem* item = items.take(kind)) {
            item->close();
            // Deletion waits for the event loop, so a call that comes from inside one of the
            // item's own callbacks does not destroy it under its feet.
            item->deleteLater();
        }
    }
    QStringList stored;
    // Going through the kinds in their declared order gives a stable stored list; the set itself
    // has no fixed order.
    for (DeskCornerItem each : allCases<DeskCornerItem>()) {
        if (selection.contains(each))
            stored.append(rawValue(each));
    }
    desk.services.defaults->set(kSelectionKey, stored);
    // This overwrites the waiting time, so a visit that was due in 40 seconds may now come after
    // 2.5.
    if (shown)
        nextAt = uptime() + 2.5;
}

void PibbinCorner::loadPibbinCorner()
{
    // Returning without items is harmless to the schedule: the tick calls again while there are
    // fewer items than chosen kinds.
    const Panel* main = desk.cat->panel();
    if (!main || !itemServices.screens)
        return;
    const QList<ScreenInfo> screens = itemServices.screens->screens();
    const auto screen = ScreenPositions::screenNear(screens, main->frame().center());
    if (!screen)
        return;
    const Rect v = screen->visibleFrame;
    const QVariantMap positions = desk.services.defaults->dictionary(kPositionsKey).value_or(QVariantMap{});
    const Rect mainFrame = main->frame();
    // On a visible area from 0 to 1920, a cat centred at 1000 gives 650, and one centred at 1800
    // gives 1450, cut to 1390. The right limit is applied last, so it wins where the area is too
    // narrow for both.
    const double baseX = std::min(v.maxX() - 530, std::max(mainFrame.midX() - 350, v.minX() + 10));
    const QList<DeskCornerItem> kinds = allCases<DeskCornerItem>();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const DeskCornerItem kind = kinds[i];
        if (!selection.contains(kind) || items.contains(kind))
            continue;
        const Size size = DeskPibbinCornerItem::size(kind);
        std::optional<Point> origin;
        if (const auto stored = ScreenPositions::storedPoint(positions.value(rawValue(kind)))) {
            // Kept only while a screen still shows it; the tall lamp never rises above the visible top.
            const Point probe{stored->x + size.width * 0.5, stored->y + 80};
            // The probe sits at the item's middle, 80 above its stored origin. If no visible area
            // contains it, for example after a screen was unplugged, the item falls back to the
            // place beside the cat.
            for (const ScreenInfo& each : screens) {
                if (!each.visibleFrame.contains(probe))
                    continue;
                origin = *stored;
                // On a screen shorter than the lamp the inner maximum makes the bottom edge win,
                // so the lamp's foot stays visible.
                if (kind == DeskCornerItem::lamp)
                    origin->y = std::min(stored->y, std::max(each.visibleFrame.minY(),
                                                             each.visibleFrame.maxY() - size.height));
                break;
            }
        }
        // The slot follows the index among all kinds, not among the chosen ones, so a kind keeps
        // its place in the row whichever others are shown.
        if (!origin)
            origin = Point{baseX + double(i) * 160,
                           std::min(v.maxY() - size.height, std::max(v.minY() - 6, mainFrame.minY() + 8))};

        auto* item =
            new DeskPibbinCornerItem(kind, *origin, desk.records->preferences().scaleFactor(), itemServices);
        // The item's callbacks hold a guarded pointer, which turns null when the corner is
        // destroyed, and each checks it before use.
        const QPointer<PibbinCorner> self(this);
        item->onClick = [self, kind] {
            if (self)
                self->startPibbinCornerVisit(kind, true);
        };
        item->onMove = [self] {
            if (self)
                self->stopPibbinCornerVisit();
        };
        item->onSave = [self, kind](Point at) {
            if (!self)
                return;
            self->savePosition(kind, at);
            self->nextAt = self->uptime() + 2.5;
        };
        item->onSound = [self] {
            if (self)
                self->playSound(QStringLiteral("corner-water"), 0.22);
        };
        // Fish points matter during an aquarium visit once the cat has stopped walking. They are
        // made relative to the cat's panel: a point at 900, 400 with the panel's origin at 800,
        // 300 is sent as 100, 100.
        item->onFish = [self](Point point) {
            if (!self || !self->visit || self->visit->kind != DeskCornerItem::aquarium || self->walkAction())
                return;
            const Panel* panel = self->desk.cat->panel();
            if (!panel)
                return;
            const Point at = point - panel->frame().origin;
            self->desk.cat->page().send(QStringLiteral("pibbinCornerAim"),
                                        QJsonObject{{QStringLiteral("id"), self->visit->id},
                                                    {QStringLiteral("x"), at.x},
                                                    {QStringLiteral("y"), at.y}});
        };
        if (kind == DeskCornerItem::lamp) {
            item->onLampSwitch = [self] {
                if (!self)
                    return;
                DeskLampSettings switched = self->lamp;
                switched.on = !switched.on;
                self->setPibbinCornerLamp(switched);
            };
            item->onLampSettings = [self](const DeskLampSettings& settings) {
                if (self)
                    self->setPibbinCornerLamp(settings);
            };
            item->setLamp(lamp, false);
        }
        items.insert(kind, item);
    }
}

void PibbinCorner::savePosition(DeskCornerItem kind, Point origin)
{
    // The whole dictionary is read and written back, so the other items' positions survive.
    QVariantMap positions = desk.services.defaults->dictionary(kPositionsKey).value_or(QVariantMap{});
    positions.insert(rawValue(kind), QVariantList{origin.x, origin.y});
    desk.services.defaults->set(kPositionsKey, positions);
}

void PibbinCorner::closeCornerItems()
{
    // The items stay in the table after closing; the destructor deletes them.
    for (DeskPibbinCornerItem* item : std::as_const(items))
        item->close();
}

// --- The tick

void PibbinCorner::updatePibbinCorner(Point mouse, double time, bool routineTick)
{
    if (selection.isEmpty())
        return;
    const bool mayShow = desk.visibility->catsMayShow();
    // A smaller count means that some chosen kind has no item yet. Loading skips the existing
    // ones, so repeating it makes no duplicates.
    if (mayShow && items.size() < selection.size())
        loadPibbinCorner();
    if (!items.isEmpty()) {
        const double scale = desk.records->preferences().scaleFactor();
        // The items take the mouse while clicks reach the cats, no menu is open and no window covers them.
        const bool acceptsMouse = desk.mainCat->isFree(CatHold::clickThrough | CatHold::menuOpen) &&
                                  !(desk.services.moments && desk.services.moments->coversPointer(mouse));
        const QList<ScreenInfo> screens =
            itemServices.screens ? itemServices.screens->screens() : QList<ScreenInfo>{};
        for (DeskPibbinCornerItem* item : std::as_const(items)) {
            item->setCatScale(scale);
            // Full screen is judged on the item's own screen, which need not be the cat's.
            const auto screen = ScreenPositions::screenNear(screens, item->panel()->frame().center());
            const bool show = mayShow && selection.contains(item->kind) &&
                              !(screen && desk.visibility->hidesForFullScreenOn(*screen));
            item->update(show, mouse, acceptsMouse);
        }
    }

    // This check runs on every call that gets here, not just on routine ticks, so a visit ends
    // promptly when its item vanishes, the planner needs the cat or the deadline passes. The
    // deadline also covers a page that never reports back.
    if (visit) {
        const DeskPibbinCornerItem* item = items.value(visit->kind);
        if (!desk.visibility->showingPet() || !mayShow || !item || !item->isReady() ||
            desk.planner->busy(CatHoldSets::plannerForCorner) || time >= visit->deadline)
            stopPibbinCornerVisit();
    }

    if (!routineTick || !mayShow)
        return;
    automaticVisit(time);
}

void PibbinCorner::automaticVisit(double time)
{
    if (time < nextAt || !desk.mainCat->isFree(CatHoldSets::pibbinCornerWait))
        return;
    // Dragging any one item holds back visits to all of them.
    if (std::any_of(items.cbegin(), items.cend(),
                    [](const DeskPibbinCornerItem* i) { return i->isDragging(); }))
        return;
    QList<DeskCornerItem> candidates;
    QList<double> draws;
    for (DeskCornerItem kind : allCases<DeskCornerItem>()) {
        if (selection.contains(kind)) {
            candidates.append(kind);
            // One draw per candidate, appended together, keeps both lists matched by index.
            draws.append(desk.services.random->uniform(0, 1));
        }
    }
    const int hour = itemServices.clock->now().toLocalTime().time().hour();
    // The first kind that can start wins, and starting sets the next time itself. If every kind is
    // refused, the line after the loop waits two seconds before trying again.
    for (DeskCornerItem kind : cornerVisitOrder(candidates, last, hour, draws)) {
        if (startPibbinCornerVisit(kind, false))
            return;
    }
    nextAt = time + 2;
}

// --- Visits

bool PibbinCorner::startPibbinCornerVisit(DeskCornerItem kind, bool manual)
{
    if (!selection.contains(kind))
        return false;
    DeskPibbinCornerItem* item = items.value(kind);
    Panel* main = desk.cat->panel();
    if (!item || !item->isReady() || item->isDragging() || !main || !itemServices.screens)
        return false;
    const auto screen = ScreenPositions::screenNear(itemServices.screens->screens(), main->frame().center());
    // The item's ground point must lie on the cat's own screen; a visit does not cross to another
    // one.
    if (!screen || !screen->frame.contains(item->ground()))
        return false;
    if (desk.visits->isVisiting(desk.cat->id()))
        return false;
    // A manual request ends the running visit and wakes the cat before the availability check, so
    // neither stands in its way. This has happened even if a later check refuses the new visit.
    if (manual) {
        stopPibbinCornerVisit();
        desk.mainCat->wake();
    }
    PetPage& page = desk.cat->page();
    // `manual` lets a click cut a running idle action short, while an automatic visit waits for it
    // to finish. The last argument asks for an action that takes the cat away from its place.
    if (desk.activities.keyboard->keyboardPrivacy() ||
        !desk.routine->available(desk.cat->id(), manual, false) || !page.isReady())
        return false;

    const double scale = desk.records->preferences().scaleFactor();
    const Rect frame = main->frame();
    const Point start = frame.origin;
    const Rect v = screen->visibleFrame;
    const double w = frame.width();
    const Point ground = item->ground();
    // Side 1 puts the cat to the left of the item and -1 to the right. The side facing the cat is
    // tried first, so that it need not walk past the item.
    const QList<int> sides = ground.x >= frame.midX() ? QList<int>{1, -1} : QList<int>{-1, 1};
    std::optional<std::pair<int, Point>> chosen;
    for (int side : sides) {
        const Point spot = item->destination(side);
        // The offset places the cat's centre and half the panel's width turns that into an origin:
        // for the lamp at scale 1, with the spot at 1000, side 1 and a width of 300, x is 1000 -
        // 90 - 150 = 760 and the centre stands at 910.
        const Point target{spot.x - approachOffset(kind) * side * scale - w * 0.5, ground.y - 36 * scale};
        Point reachable;
        // The ground decides where the cat can stand; without an answer the target is clamped into
        // the visible area. The inner maximum keeps the upper limit from falling below the lower
        // one on a small screen.
        if (const auto placed =
                desk.ground->groundPosition(desk.cat->id(), target, v, DeskGroundMotion::placement()))
            reachable = *placed;
        else
            reachable = {std::min(std::max(target.x, v.minX()), std::max(v.minX(), v.maxX() - 356 * scale)),
                         std::min(std::max(target.y, v.minY()), std::max(v.minY(), v.maxY() - 272 * scale))};
        // A side whose place was pushed 37 scaled units or more from the target is given up, and
        // the other one is tried.
        if (distance(reachable, target) < 37 * scale) {
            chosen = std::pair<int, Point>{side, reachable};
            break;
        }
    }
    if (!chosen)
        return false;
    const Point d = chosen->second - start;
    const double length = std::hypot(d.x, d.y);
    // Automatic visits stay near, while a click may send the cat any distance on its screen. The
    // floor keeps small cats from being too limited: at scale 0.5 the limit is 476, not 340.
    if (!manual && length >= 680 * std::max(scale, 0.7))
        return false;

    const int token = desk.mainCat->takeGeneration();
    // The estimated walking time extends both the deadline and the wait: 650 units at scale 1 take
    // 10 seconds, so the visit may last 38 and the next automatic one comes 36 to 52 seconds from
    // now.
    const double walk = length / std::max(65 * scale, 20.0);
    // The visit must be stored before the short-distance branch, because playPibbinCornerVisit
    // returns at once unless the token matches it.
    visit = Visit{token, kind, chosen->first, uptime() + 28 + walk};
    last = kind;
    nextAt = uptime() + desk.services.random->uniform(26, 42) + walk;
    // This starts the routine's quiet time and voids a pending gesture callback, so ordinary walks
    // and gestures do not cut into the visit.
    desk.routine->deferRoutine(desk.cat->id());
    if (length < 12) {
        playPibbinCornerVisit(token);
    } else {
        // The action name marks the walk as the corner's own, which stopPibbinCornerVisit checks
        // to decide whether there is a walk to stop.
        desk.mainCat->startPatrol({token, start, v, kWalkAction});
        page.send(QStringLiteral("meet"), QJsonObject{{QStringLiteral("x"), d.x},
                                                      {QStringLiteral("y"), d.y},
                                                      {QStringLiteral("token"), token},
                                                      {QStringLiteral("ornament"), true}});
    }
    return true;
}

void PibbinCorner::playPibbinCornerVisit(int token)
{
    // A late arrival from a replaced or ended visit carries an old token and is ignored.
    if (!visit || visit->id != token)
        return;
    DeskPibbinCornerItem* item = items.value(visit->kind);
    const Panel* main = desk.cat->panel();
    if (!item || !item->isReady() || !main)
        return;
    const double scale = desk.records->preferences().scaleFactor();
    const Rect frame = main->frame();
    const Point spot = item->destination(visit->side);
    // The cat may have ended up elsewhere, or the item may have moved. The height difference is
    // zero on the target: with the ground at 50 and scale 1 the target is 14, and panel bottoms
    // from -26 to 54 are accepted.
    if (std::abs(spot.x - frame.midX()) > arrivalTolerance(visit->kind) * scale ||
        std::abs((item->ground().y - frame.minY()) - 36 * scale) > 40 * scale) {
        stopPibbinCornerVisit();
        return;
    }
    desk.cat->page().send(QStringLiteral("pibbinCornerVisit"),
                          QJsonObject{{QStringLiteral("id"), token},
                                      {QStringLiteral("kind"), rawValue(visit->kind)},
                                      {QStringLiteral("side"), visit->side},
                                      {QStringLiteral("x"), spot.x - frame.minX()},
                                      {QStringLiteral("y"), spot.y - frame.minY()},
                                      {QStringLiteral("lamp"), lamp.message()}});
    if (visit->kind == DeskCornerItem::aquarium)
        item->track(true);
}

void PibbinCorner::stopPibbinCornerVisit()
{
    if (!visit)
        return;
    // The visit is cleared first, so a drop triggered by stopping the walk finds nothing left to
    // do. A cat still walking is stopped; otherwise the page gets a null visit to end the scene.
    dropPibbinCornerVisit();
    if (walkAction() == kWalkAction)
        desk.mainCat->stopWalk(false);
    else
        desk.cat->page().send(QStringLiteral("pibbinCornerVisit"), QJsonValue::Null);
}

void PibbinCorner::dropPibbinCornerVisit()
{
    if (!visit)
        return;
    visit.reset();
    // Tracking is switched off whatever kind was visited, so no caller has to know whether it was
    // on.
    if (DeskPibbinCornerItem* aquarium = items.value(DeskCornerItem::aquarium))
        aquarium->track(false);
}

bool PibbinCorner::isRunning(const QJsonObject& message) const
{
    const auto id = integer(message, QStringLiteral("id"));
    // A message without an id, or with that of an earlier visit, does not count.
    return visit && id && *id == visit->id;
}

void PibbinCorner::handleDone(const QJsonObject& message)
{
    if (!isRunning(message))
        return;
    // The page has finished on its own, so the visit is dropped without the null message that
    // stopping would send.
    dropPibbinCornerVisit();
    desk.mainCat->scheduleWalk(false);
}

void PibbinCorner::handleLampPress(const QJsonObject& message)
{
    // isRunning comes first because it proves that `visit` holds a value before the kind is read.
    if (!isRunning(message) || visit->kind != DeskCornerItem::lamp)
        return;
    DeskLampSettings switched = lamp;
    switched.on = !switched.on;
    setPibbinCornerLamp(switched);
}

void PibbinCorner::handleContact(const QJsonObject& message)
{
    const auto side = number(message, QStringLiteral("side"));
    if (!isRunning(message) || visit->kind != DeskCornerItem::plant || !side)
        return;
    if (DeskPibbinCornerItem* plant = items.value(DeskCornerItem::plant))
        plant->touch(*side);
    playSound(QStringLiteral("corner-leaf"), 0.23);
}

// --- The lamp

void PibbinCorner::setPibbinCornerLamp(const DeskLampSettings& settings)
{
    DeskPibbinCornerItem* item = items.value(DeskCornerItem::lamp);
    if (!selection.contains(DeskCornerItem::lamp) || !item || !item->isReady())
        return;
    const DeskLampSettings changed = settings.normalized();
    // Both sides are normalized, so settings that differ only before normalizing cause no write,
    // message or sound.
    if (changed == lamp)
        return;
    const bool switched = changed.on != lamp.on;
    // Each key is written just when its own value changed, so moving one slider leaves the others'
    // stored values alone.
    if (switched)
        desk.services.defaults->set(kLampOnKey, changed.on);
    if (changed.brightness != lamp.brightness)
        desk.services.defaults->set(kBrightnessKey, changed.brightness);
    if (changed.temperature != lamp.temperature)
        desk.services.defaults->set(kTemperatureKey, changed.temperature);
    lamp = changed;
    item->setLamp(changed, switched);
    // The page hears of the change even without a visit; a lamp visit that starts later gets the
    // current state in its own message.
    desk.cat->page().send(QStringLiteral("pibbinCornerLampSettings"), changed.message());
    if (switched)
        playSound(QStringLiteral("corner-switch"), 0.22);
}
