// SPDX-License-Identifier: GPL-3.0-or-later
// A cat held, dragged and let go.
#include "pet/cat/CatDrag.h"

#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"

// Follows a drag move by move and settles it on release. move() either hangs the cat from the
// pointer or pulls its panel along the ground, and each time works out anew whether letting go
// there would tuck it in. drop() uses the last such answer, which goes before the kind of release.
// The held flag is separate: neither method changes it, so the caller pairs press() with letGo().
CatDrag::CatDrag(DeskCat& cat, Shape shape) : cat(cat), shape(std::move(shape)) {}

void CatDrag::move(Point origin, Point mouse, const PetInputView::Drag& drag)
{
    const auto screen = shape.screenNear(mouse);
    DeskPetPanel* window = cat.panel();
    PetInputView* input = cat.input();
    if (!screen || !window || !input)
        return;
    const Rect& frame = screen->frame;
    const Rect& visible = screen->visibleFrame;
    const double scale = shape.scale();
    if (drag.kind == PetInputView::Drag::Kind::air) {
        // Set again on each move, so dragging the cat away from the corner takes back an earlier
        // offer.
        corner = DeskCatCorner::acceptsDrop(mouse, origin, frame, visible, scale) ? screen : std::nullopt;
        cat.page().send(QStringLiteral("dragPet"), input->holdPet(mouse, drag.velocity, scale, visible));
        return;
    }
    if (input->isReturning())
        shape.stopReturn();
    const DeskCatCorner::GroundDrag ground = DeskCatCorner::groundDrag(
        origin, drag.verticalOffset, mouse, frame, visible, window->frame().size, scale);
    // Read before place() moves the panel, so groundPull() gets the edge from before this step.
    const double previousMinX = window->frame().minX();
    shape.place(ground.target, ground.area);
    cat.page().send(QStringLiteral("pullPet"), input->groundPull(previousMinX, origin.x, drag.velocity.x));
    // Aiming at the corner is not enough. place() may stop the panel short of the target, so the
    // frame it really has is tested as well.
    const bool reached =
        ground.corner && DeskCatCorner::reachedCorner(window->frame(), frame, visible, scale);
    corner = reached ? screen : std::nullopt;
}

void CatDrag::drop(const PetInputView::Release& release, const std::function<void(const ScreenInfo&)>& tuck)
{
    using Kind = PetInputView::Release::Kind;
    PetInputView* input = cat.input();
    // The exchange empties the mark as it is read, so a later release cannot tuck the cat in by an
    // old one.
    if (const auto screen = std::exchange(corner, std::nullopt)) {
        tuck(*screen);
    } else if (release.kind == Kind::lifted) {
        if (input) {
            // The landing callback may run after the cat is gone, so it holds a guarded pointer
            // and then sends nothing.
            const QPointer<DeskCat> self(&cat);
            const QJsonObject fall = input->dropToGround([self](int landing) {
                if (self)
                    self->page().send(QStringLiteral("dragGrounded"), landing);
            });
            cat.page().send(QStringLiteral("dropPet"), fall);
        }
    } else {
        // A release without a point is sent as 0, 0.
        const Point p = release.point.value_or(Point{});
        cat.page().send(QStringLiteral("releasePull"),
                        QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}});
    }
}
