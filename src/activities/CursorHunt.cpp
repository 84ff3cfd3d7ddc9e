// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/CursorHunt.h"

#include "activities/KeyboardPlay.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/Coordinates.h"
#include "platform/CursorArtwork.h"
#include "platform/Workspace.h"

#include <QJsonObject>

using namespace BridgeFields;

namespace {

// A held cursor lasts this long.
constexpr double gripSeconds = 1.44;
// A catch counts within this distance (× scale) of the real pointer.
constexpr double catchReach = 11;
// A leap may grow the panel this far (× scale) to each side and upwards.
constexpr double jumpSideways = 185;
// Height is added at the top alone; cursorJumpBounds() keeps the bottom edge in place.
constexpr double jumpUp = 126;
// Closer than this (× scale) to home the cat sits instead of walking.
constexpr double homeReach = 12;
// The panel's base widths (× scale) with and without a desk keyboard.
constexpr double petWidth = 356;
// returnAfterCursorPlay() picks between the two widths so that the panel's right edge meets the
// work area's: with a keyboard, home lies 88 further left at scale 1.
constexpr double keyboardWidth = 444;

// A catch is refused in the head zone; the above and side zones get a viewport anchor in
// huntCursor().
const QString zoneHead = QStringLiteral("head");
const QString zoneAbove = QStringLiteral("above");
const QString zoneSide = QStringLiteral("side");

// A token the page chose: an integer of at least 1.
std::optional<int> token(const QJsonObject& body)
{
    const auto t = integer(body, QStringLiteral("token"));
    return t && *t > 0 ? t : std::nullopt;
}

} // namespace

// Three optional records hold the hunt: `sample` is the last point sent to the page, `grip` a
// catch in progress and `jumpFrame` the panel's frame before a leap. The page asks for catches and
// leaps with a token, which comes back in the reply and must match when the catch or leap ends.
CursorHunt::CursorHunt(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::displaysChanged, this, &CursorHunt::resetCursorHunt);
        connect(moments, &DeskMoments::quitting, this, &CursorHunt::resetCursorHunt);
    }
    installPageHandlers(this->desk.main.cat->page());
}

void CursorHunt::installPageHandlers(PetPage& page)
{
    // A page loaded anew holds no hunt.
    connect(&page, &PetPage::loading, this, &CursorHunt::resetCursorHunt);
    // Sent at each start, because a newly loaded page has not received the image.
    connect(&page, &PetPage::started, this, &CursorHunt::sendCursorArtwork);
    page.handle(QStringLiteral("cursorHuntCatch"), [this](const QJsonObject& m) { claimCursorCatch(m); });
    // A release with an old token must not end a newer catch. The page asked for it, so it gets no
    // cancel message back.
    page.handle(QStringLiteral("cursorHuntRelease"), [this](const QJsonObject& m) {
        const auto t = integer(m, QStringLiteral("token"));
        if (grip && t && *t == grip->token)
            releaseCursorCatch(false);
    });
    page.handle(QStringLiteral("cursorJumpViewport"),
                [this](const QJsonObject& m) { openCursorJumpViewport(m); });
    page.handle(QStringLiteral("cursorJumpLanded"),
                [this](const QJsonObject& m) { closeCursorJumpViewport(m); });
    page.handle(QStringLiteral("cursorHuntGoHome"), [this](const QJsonObject&) { returnAfterCursorPlay(); });
}

double CursorHunt::scale() const
{
    return desk.records->preferences().scaleFactor();
}

bool CursorHunt::usesSystemCursor() const
{
    return desk.records->appearance().cursor == u"system";
}

bool CursorHunt::canHuntSystemCursor() const
{
    // Without the global input service the mouse buttons count as not pressed.
    return desk.main.playmate().isFree(CatHoldSets::pointerPlay | CatHoldSets::cursorHunt) &&
           !desk.keyboard->activeKeyboard() && usesSystemCursor() &&
           !(desk.services.globalInput && desk.services.globalInput->pressedMouseButtons() != 0) &&
           !desk.keyboard->secureInputEnabled();
}

// Does nothing without a grip, so the page is not told to cancel a catch that is not held.
// `notify` is false where the page already knows or gets another message.
void CursorHunt::dropGrip(bool notify)
{
    if (!grip)
        return;
    grip.reset();
    if (PetInputView* input = desk.main.cat->input())
        input->showCursorHeld(false);
    if (notify)
        desk.main.cat->page().send(QStringLiteral("cancelCursorHunt"));
}

void CursorHunt::resetCursorHunt()
{
    dropGrip(false);
    if (sample) {
        sample.reset();
        // A point message without a payload ends the hunt on the page; it is sent only if a point
        // went out before.
        desk.main.cat->page().send(QStringLiteral("cursorHuntPoint"));
    }
}

void CursorHunt::releaseCursorCatch(bool notify)
{
    dropGrip(notify);
}

void CursorHunt::buttonPressed()
{
    // The order matters: resetCursorHunt() drops the grip silently, so run first it would keep the
    // cancel message from being sent.
    releaseCursorCatch(true);
    resetCursorHunt();
}

void CursorHunt::huntCursor(Point local, bool replaceable, const QString& zone)
{
    if (!replaceable)
        dropGrip(true);
    // Done before the early return below, so the held cursor is shown again even when the point
    // has not moved.
    PetInputView* input = desk.main.cat->input();
    if (grip && input)
        input->showCursorHeld(true);
    // Distance is measured from the last point sent, so slow movement adds up: after two steps of
    // 0.5 in one direction the second is 1.0 away and goes out.
    if (sample && sample->replaceable == replaceable && sample->zone == zone &&
        distance(sample->point, local) < 0.75)
        return;
    sample = Sample{local, replaceable, zone};

    const Panel* panel = desk.main.cat->panel();
    const Rect frame = panel ? panel->frame() : Rect();
    double anchor = 0;
    // During a leap the panel is already enlarged, so the anchor stays 0.
    if (!jumpFrame && (zone == zoneAbove || zone == zoneSide)) {
        if (const auto screen = desk.main.panel().screenNearPoint(frame.center())) {
            const Rect bounds = cursorJumpBounds(frame, screen->visibleFrame);
            // The share of the added width that lies on the left. With 100 free on the left and
            // plenty on the right at scale 1, it is 100 / (100 + 185), about 0.35. The test on the
            // widths avoids dividing by zero.
            if (bounds.width() > frame.width())
                anchor = (frame.minX() - bounds.minX()) / (bounds.width() - frame.width());
        }
    }
    desk.main.cat->page().send(QStringLiteral("cursorHuntPoint"),
                               QJsonObject{{"x", local.x},
                                           {"y", Coordinates::flipped(local, frame.height()).y},
                                           {"replaceable", replaceable},
                                           {"scale", scale()},
                                           {"zone", zone},
                                           {"viewportAnchorX", anchor}});
}

void CursorHunt::sendCursorArtwork()
{
    if (!desk.services.cursorArtwork)
        return;
    const std::optional<CursorImage> arrow = desk.services.cursorArtwork->arrow();
    if (!arrow || arrow->png.isEmpty())
        return;
    desk.main.cat->page().send(QStringLiteral("cursorHuntArtwork"),
                               QJsonObject{{"image", QStringLiteral("data:image/png;base64,") +
                                                         QString::fromLatin1(arrow->png.toBase64())},
                                           {"width", arrow->size.width},
                                           {"height", arrow->size.height},
                                           {"hotX", arrow->hotSpot.x},
                                           {"hotY", arrow->hotSpot.y}});
}

// A request with a valid token is always answered, refused unless every check passes; one without
// a valid token gets no reply.
void CursorHunt::claimCursorCatch(const QJsonObject& body)
{
    const auto t = token(body);
    if (!t)
        return;
    QJsonObject reply{{"token", *t}, {"accepted", false}};
    const Panel* panel = desk.main.cat->panel();
    const auto x = finite(body, QStringLiteral("x"));
    const auto y = finite(body, QStringLiteral("y"));
    // The conditions are checked again here, since they may have changed after the page got its
    // last point. An existing grip is never replaced.
    if (!grip && sample && sample->replaceable && sample->zone != zoneHead && panel &&
        canHuntSystemCursor() && !panel->ignoresMouseEvents() && x && y) {
        const Point m = desk.services.screens->pointerLocation();
        const Rect frame = panel->frame();
        // Page coordinates run down from the panel's top left: with minX 100 and maxY 400, a
        // pointer at (150, 260) becomes (50, 140).
        const Point caught{m.x - frame.minX(), frame.maxY() - m.y};
        // At scale 1 a claim 6 and 8 off is 10 away and counts; 9 and 8 off is about 12 and does
        // not.
        if (!(desk.services.moments && desk.services.moments->coversPointer(m)) && frame.contains(m) &&
            std::hypot(caught.x - *x, caught.y - *y) <= catchReach * scale()) {
            // Holds the end time, not the duration: a catch at uptime 100 ends at 101.44.
            grip = Grip{*t, m, desk.services.clock->uptime() + gripSeconds};
            if (PetInputView* input = desk.main.cat->input())
                input->showCursorHeld(true);
            reply.insert(QStringLiteral("accepted"), true);
            // The page gets the real pointer position, which can differ from the one it claimed.
            reply.insert(QStringLiteral("x"), caught.x);
            reply.insert(QStringLiteral("y"), caught.y);
        }
    }
    desk.main.cat->page().send(QStringLiteral("cursorHuntCapture"), reply);
}

Rect CursorHunt::cursorJumpBounds(const Rect& base, const Rect& work) const
{
    return cursorJumpBounds(base, work, scale());
}

// Each side grows by the free room up to its limit, and by 0 where the panel already passes the
// edge. At scale 1, with 100 free on the left, 500 on the right and 60 above, a panel 356 wide
// becomes 641 wide and 60 taller.
Rect CursorHunt::cursorJumpBounds(const Rect& base, const Rect& work, double scale)
{
    const double reach = jumpSideways * scale;
    const double left = std::clamp(base.minX() - work.minX(), 0.0, reach);
    const double right = std::clamp(work.maxX() - base.maxX(), 0.0, reach);
    const double top = std::clamp(work.maxY() - base.maxY(), 0.0, jumpUp * scale);
    return Rect(base.minX() - left, base.minY(), left + base.width() + right, base.height() + top);
}

void CursorHunt::openCursorJumpViewport(const QJsonObject& body)
{
    const auto t = token(body);
    if (!t)
        return;
    DeskPetPanel* panel = desk.main.cat->panel();
    // A leap already open, a hunt not allowed and a missing panel or screen all end in the same
    // refusal.
    const std::optional<ScreenInfo> screen = panel && !jumpFrame && canHuntSystemCursor()
                                                 ? desk.main.panel().screenNearPoint(panel->frame().center())
                                                 : std::nullopt;
    if (!screen) {
        desk.main.cat->page().send(QStringLiteral("cursorJumpViewport"),
                                   QJsonObject{{"token", *t}, {"accepted", false}});
        return;
    }
    const Rect base = panel->frame();
    const Rect work = screen->visibleFrame;
    jumpFrame = JumpFrame{*t, base};
    panel->setFrame(cursorJumpBounds(base, work));
    // What the window really got: a window manager may move or clamp it.
    const Rect f = panel->frame();
    // Growing to the left moves the panel's origin, so local points must move right to stay put on
    // the screen: from minX 300 to 115 the shift is 185, for the hit areas and the stored sample
    // alike.
    const double shift = base.minX() - f.minX();
    desk.main.cat->shiftHitAreas(shift);
    if (sample)
        sample->point.x += shift;
    const double top = f.height() - base.height();
    // `center` is the old panel's middle inside the new one; `minX` and `maxX` are how far the old
    // frame may travel. With a base at 300, 356 wide, and a work area from 0 to 1920, they are
    // -300 and 1264. The std::max keeps maxX from falling below minX in a narrow work area.
    desk.main.cat->page().send(
        QStringLiteral("cursorJumpViewport"),
        QJsonObject{{"token", *t},
                    {"accepted", true},
                    {"center", base.midX() - f.minX()},
                    {"width", f.width()},
                    {"height", f.height()},
                    {"shift", shift},
                    {"top", top},
                    {"minX", work.minX() - base.minX()},
                    {"maxX", std::max(work.minX(), work.maxX() - base.width()) - base.minX()},
                    {"headroom", top}});
}

void CursorHunt::closeCursorJumpViewport(const QJsonObject& body)
{
    const auto t = integer(body, QStringLiteral("token"));
    DeskPetPanel* panel = desk.main.cat->panel();
    if (!jumpFrame || !t || *t != jumpFrame->token)
        return;
    const Rect base = jumpFrame->base;
    // Cleared before the panel check, so the leap ends even if the panel is gone.
    jumpFrame.reset();
    if (!panel)
        return;
    // The landing offset counts from the frame before the leap; without one the cat returns to
    // where it took off.
    const double offset = finite(body, QStringLiteral("offset")).value_or(0);
    Point target{base.minX() + offset, base.minY()};
    const Rect v = panel->frame();
    if (const auto screen = desk.main.panel().screenNearPoint(v.center()))
        target = DeskCatGround::bounded(target, base.size, screen->visibleFrame);
    panel->setFrame(Rect(target, base.size));
    const Rect n = panel->frame();
    // The reverse of the opening shift: from minX 115 back to 300 it is -185. The frame is read
    // back first, as the window may not land exactly on the target.
    desk.main.cat->shiftHitAreas(v.minX() - n.minX());
    // The stored point belongs to the enlarged panel; without it the next huntCursor() call sends
    // a fresh one.
    sample.reset();
    desk.main.cat->page().send(QStringLiteral("cursorJumpRestored"),
                               QJsonObject{{"token", *t},
                                           {"offset", n.minX() - base.minX()},
                                           {"width", n.width()},
                                           {"height", n.height()},
                                           {"shift", v.minX() - n.minX()},
                                           {"top", n.height() - v.height()}});
    // A landing within 1 of the old place does not count as a move worth saving.
    if (std::abs(n.minX() - base.minX()) > 1)
        desk.main.panel().savePosition();
}

// Ends an open leap without the page, using its own token and no offset.
void CursorHunt::closeCursorJump()
{
    if (jumpFrame)
        closeCursorJumpViewport(QJsonObject{{QStringLiteral("token"), jumpFrame->token}});
}

void CursorHunt::returnAfterCursorPlay()
{
    const DeskPetPanel* panel = desk.main.cat->panel();
    CatPlaymate& cat = desk.main.playmate();
    if (!panel || !cat.availableForWalk() || jumpFrame || !cat.isFree(CatHoldSets::cursorHuntHome) ||
        desk.keyboard->keyboardPrivacy() || !usesSystemCursor())
        return;
    const Rect frame = panel->frame();
    const auto screen = desk.main.panel().screenNearPoint(frame.center());
    if (!screen)
        return;
    const Rect work = screen->visibleFrame;
    const double s = scale();
    const double width = s * (desk.keyboard->activeKeyboard() ? keyboardWidth : petWidth);
    // Home is the lower right corner, 14 above the bottom: with a right edge at 1920 and scale 1,
    // x is 1564, or 1476 with a keyboard, before clamping.
    const Point home = desk.main.panel().clamp(Point{work.maxX() - width, work.minY() + 14}, work, 0);
    const Point d = home - frame.origin;
    if (std::hypot(d.x, d.y) < homeReach * s) {
        desk.main.cat->page().send(QStringLiteral("idleAction"), QStringLiteral("sit"));
        return;
    }
    // The walk must begin first, because its token goes to the page with the distance to cover.
    const int walk = cat.beginWalk(QStringLiteral("retreat"), frame.origin, work);
    desk.main.cat->page().send(QStringLiteral("meet"),
                               QJsonObject{{"x", d.x}, {"y", d.y}, {"token", walk}, {"home", true}});
}
