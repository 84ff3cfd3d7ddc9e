// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/ToyPlay.h"

#include "activities/CursorHunt.h"
#include "activities/KeyboardPlay.h"
#include "activities/TabletPen.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Coordinates.h"
#include "platform/Workspace.h"

#include <QJsonObject>
#include <QPointer>

namespace {

// The reach around the head and body (× scale) that counts as near the cat.
constexpr double nearPadding = 57;
// The toy cursor is aimed again after a move of this many points.
constexpr double aimStep = 0.6;

// Within `padding` of the head or body: the first two areas the page reports.
bool inHeadOrBody(Point p, const QList<QList<double>>& areas, double padding)
{
    // The min keeps the loop in bounds when the page has reported fewer than two areas; an empty
    // list gives false.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, areas.size()); ++i) {
        const QList<double>& area = areas[i];
        // An area is centre x, centre y, half width and half height. One with a missing number or
        // no extent is skipped, since with a padding of 0 it would divide by zero below.
        if (area.size() != 4 || !(area[2] > 0) || !(area[3] > 0))
            continue;
        // An ellipse test with both half axes widened by `padding`. With a half width of 60 and
        // padding 57, a point 100 to the right of the centre gives 100 / 117 = 0.85 and is inside;
        // with padding 0 it gives 1.67 and is outside.
        const double dx = (p.x - area[0]) / (area[2] + padding);
        const double dy = (p.y - area[1]) / (area[3] + padding);
        if (dx * dx + dy * dy <= 1)
            return true;
    }
    return false;
}

} // namespace

ToyPlay::ToyPlay(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    // The parameter `desk` hides the member and has already been moved from, so the body must go
    // through `this->desk`.
    if (const DeskMoments* moments = this->desk.services.moments)
        connect(moments, &DeskMoments::quitting, this, &ToyPlay::stop);
    // A reloaded page holds no toy.
    if (this->desk.main.cat)
        connect(&this->desk.main.cat->page(), &PetPage::loading, this, &ToyPlay::clearToy);
}

void ToyPlay::monitorMouseClicks()
{
    if (!desk.services.globalInput)
        return;
    // The returned handle keeps the monitor and stop() drops it. The callback holds a QPointer, so
    // an event that comes after this object is gone does nothing.
    mouseClickMonitor = desk.services.globalInput->addMouseDownMonitor(
        [self = QPointer<ToyPlay>(this)](const GlobalMouseDown& event) {
            if (!self)
                return;
            // This comes before the pen check, so a pen click resets the hunt too.
            self->desk.cursorHunt->buttonPressed();
            if (self->desk.tablet->followsTablet() && event.tabletPoint)
                return; // pen clicks are not mouse clicks
            // Buttons other than 0 fold into 1. Passing false for `onPet` leaves it to
            // playMouseClick() to check that the click fell near the cat.
            self->playMouseClick(event.button == 0 ? 0 : 1, event.location, false);
        });
}

void ToyPlay::dropCursorToy()
{
    // The page is told only when a toy cursor is out, so updatePointerPlay() can call this on
    // every update without repeating the message.
    if (cursorToyPoint) {
        cursorToyPoint.reset();
        desk.main.cat->page().send(QStringLiteral("cursorToy"), QJsonValue::Null);
    }
}

void ToyPlay::penNearby()
{
    if (cursorToyPoint) {
        cursorToyPoint.reset();
        desk.main.cat->page().send(QStringLiteral("cursorToy"));
    }
    // endStroke() returns early while the flag is down. Raising it first makes resetStroke() run
    // even when no sample went out from here.
    stroking = true; // whatever the page was sent, it hears the end
    endStroke();
}

void ToyPlay::showDesktopActivity(const DeskActivityReport::Result& r, Point mouse, bool hunting)
{
    // Waking does not depend on `send`: an active user ends the automatic yawn even when the page
    // gets no message.
    if (r.active)
        desk.main.playmate().wakeFromAutomaticYawn();
    if (r.send) {
        QJsonObject payload{{QStringLiteral("activity"), r.active}, {QStringLiteral("hunting"), hunting}};
        const Panel* panel = desk.main.cat->panel();
        // `mouse` is in screen points, so the panel's origin is taken off before nearPet().
        // Without a move, or away from the cat while not hunting, the message goes out without x
        // and y.
        if (r.moved && panel && (nearPet(mouse - panel->frame().origin) || hunting)) {
            const Point d = DeskActivityReport::pointerDirection(mouse, panel->frame(), scale());
            payload.insert(QStringLiteral("x"), d.x);
            payload.insert(QStringLiteral("y"), d.y);
        }
        desk.main.cat->page().send(QStringLiteral("pointer"), payload);
    }
}

bool ToyPlay::canPlayWithPointer() const
{
    return desk.main.playmate().isFree(CatHoldSets::pointerPlay);
}

double ToyPlay::scale() const
{
    return desk.records->preferences().scaleFactor();
}

bool ToyPlay::nearPet(Point local) const
{
    // The reach grows with the cat: at scale 1.5 it is 57 × 1.5 = 85.5 points.
    return inHeadOrBody(local, desk.main.cat->hitAreas(), nearPadding * scale());
}

void ToyPlay::pickToy(DeskToy picked)
{
    CatPlaymate& cat = desk.main.playmate();
    // A true result leaves the pick to the callback, which runs pickToy() again from the top with
    // the same toy. Nothing below may happen before that.
    if (cat.waitForCornerArrival([self = QPointer<ToyPlay>(this), picked] {
            if (self)
                self->pickToy(picked);
        }))
        return;
    cat.callOut();
    PetPage& page = desk.main.cat->page();
    // The cat has been called out by now, but with no page to show the toy, `toy` keeps its
    // earlier value.
    if (!page.isReady())
        return;
    cat.comeToToy();
    // Set before the resize, so whatever asks activeToy() during it sees the new toy.
    toy = picked;
    desk.main.panel().resizeOverlay(true);
    page.send(QStringLiteral("toy"), rawValue(picked));
}

void ToyPlay::clearToy()
{
    if (!toy)
        return;
    // Emptied before the signal, so a slot finds no active toy and a nested clearToy() returns at
    // once.
    toy.reset();
    emit toyPutAway();
    desk.main.cat->clearToyAreas();
    desk.main.cat->page().send(QStringLiteral("toy"), QJsonValue::Null);
    desk.main.panel().resizeOverlay(true);
    desk.main.playmate().scheduleWalk(false);
}

bool ToyPlay::strokeCursor() const
{
    // These two cursors pet the cat; with any other, the pointer becomes a toy cursor near the
    // cat.
    const QString& cursor = desk.records->appearance().cursor;
    return cursor == u"system" || cursor == u"brush";
}

void ToyPlay::endStroke()
{
    // Only strokes sent from here are ever under way.
    if (!stroking)
        return;
    stroking = false;
    // The flag is already down here; the page hears of the end only when resetStroke() returns
    // true.
    if (desk.main.playmate().resetStroke())
        desk.main.cat->page().send(QStringLiteral("stroke"));
}

void ToyPlay::updatePointerPlay(Point p, Point mouse, double at, bool canTouch, bool onHead)
{
    const Panel* panel = desk.main.cat->panel();
    // The pointer is off the cat with nothing under way: nothing to end.
    if (!panel || (panel->ignoresMouseEvents() && !cursorToyPoint && !stroking))
        return;
    bool pettable = false;
    bool aimed = false;
    CatPlaymate& cat = desk.main.playmate();
    // When one of these conditions fails, `pettable` and `aimed` stay false, and the code below
    // puts the toy cursor away and ends the stroke.
    if (!panel->ignoresMouseEvents() && cat.isFree(CatHold::clickThrough) && canPlayWithPointer() &&
        !(desk.services.moments && desk.services.moments->coversPointer(mouse))) {
        const Rect frame = panel->frame();
        if (!cat.isFree(CatHold::held) || strokeCursor()) {
            pettable = canTouch;
        } else if (nearPet(p) && Rect(0, 0, frame.width(), frame.height()).contains(p)) {
            // A toy cursor: aimed at the head.
            const QList<QList<double>>& areas = desk.main.cat->hitAreas();
            // The distance is taken from the last point sent, not the last point seen, so slow
            // movement adds up: two steps of 0.4 in one direction make 0.8 and are sent.
            if ((!cursorToyPoint || distance(*cursorToyPoint, p) >= aimStep) && !areas.isEmpty() &&
                areas[0].size() == 4 && areas[0][2] > 0 && areas[0][3] > 0) {
                const QList<double>& head = areas[0];
                cursorToyPoint = p;
                // The aim is the offset from the head's centre in half extents. With the centre at
                // x 150 and a half width of 50, x 175 gives 0.5 and x 260 gives 2.2, clamped to 1.
                // Only `y` is flipped; `aimY` uses the unflipped value.
                desk.main.cat->page().send(
                    QStringLiteral("cursorToy"),
                    QJsonObject{{"x", p.x},
                                {"y", Coordinates::flipped(p, frame.height()).y},
                                {"aimX", std::clamp((p.x - head[0]) / head[2], -1.0, 1.0)},
                                {"aimY", std::clamp((p.y - head[1]) / head[3], -1.0, 1.0)}});
            }
            // Set outside the block above, so a pointer resting near the cat keeps its toy cursor
            // though nothing new is sent.
            aimed = true;
            pettable = canTouch;
        } else {
            pettable = canTouch;
        }
    }
    if (!aimed)
        dropCursorToy();
    // Padding 0 means that petting needs the head or body itself, not the wider reach used for the
    // toy cursor.
    if (pettable && !desk.keyboard->activeKeyboard() && cat.isFree(CatHold::visiting) && strokeCursor() &&
        (onHead || inHeadOrBody(p, desk.main.cat->hitAreas(), 0))) {
        // Without a sample nothing is sent, but the return below still leaves the current stroke
        // open.
        if (std::optional<QJsonObject> sample = cat.strokeSample(p, panel->frame().height(), at)) {
            sample->insert(QStringLiteral("head"), onHead);
            stroking = true;
            desk.main.cat->page().send(QStringLiteral("stroke"), *sample);
        }
        return;
    }
    endStroke();
}

void ToyPlay::playMouseClick(int button, Point at, bool onPet)
{
    const Panel* panel = desk.main.cat->panel();
    if (!panel || !desk.main.playmate().isFree(CatHold::held) || !canPlayWithPointer())
        return;
    const Point local = at - panel->frame().origin;
    // A click already known to be on the pet skips both checks. Any other must be near the cat and
    // outside the keyboard area, which is compared in panel coordinates.
    if (!onPet) {
        const std::optional<Rect>& keys = desk.main.playmate().keyboardArea();
        if (!nearPet(local) || (keys && keys->contains(local)))
            return;
    }
    desk.main.cat->page().send(QStringLiteral("mousePlay"), button);
}
