// Where the main cat stands on which display: display identity, the stored
// positions, moving to a display and moving under the pointer.
#include "app/model/geometry/DeskCatGround.h"
#include "app/hub/MewlinController.h"
#include "app/model/geometry/ScreenPositions.h"
#include "platform/Preferences.h"

namespace {

// Keeps the spot where the primary cat's panel stands and moves that panel while it is dragged. A
// save writes the spot in two forms: as a point under one key, and as a point relative to the
// display's visible frame in a map keyed by display. A restore reads only the map, then falls back
// to its caller's point or a default. Restoring and ground dragging both ask groundPosition for an
// origin and bound the wanted point themselves only when it gives none. Companions' spots go into
// placements instead.
const QString kPosition = QStringLiteral("position");
const QString kDisplayPositions = QStringLiteral("displayPositions");
const QString kPreferredDisplay = QStringLiteral("preferredDisplay");

// Half of the cat's unscaled base width: "position" stores the centre less this.
constexpr double kHalfBaseWidth = 178;

} // namespace

std::optional<uint32_t> MewlinController::displayID(const ScreenInfo& screen)
{
    // Number 0 counts as no display, so displayKey gives nothing for it either.
    if (screen.number == 0)
        return std::nullopt;
    return screen.number;
}

std::optional<QString> MewlinController::displayKey(const ScreenInfo& screen)
{
    if (!displayID(screen) || screen.key.isEmpty())
        return std::nullopt;
    return screen.key;
}

Point MewlinController::clamp(Point origin, const Rect& area, double margin) const
{
    return ScreenPositions::clamp(origin, area, margin, baseSize());
}

void MewlinController::restorePosition(const ScreenInfo& screen, std::optional<Point> fallback)
{
    if (!panel)
        return;
    const Rect& visible = screen.visibleFrame;
    const Size size = baseSize();
    const Rect work = DeskCatCorner::dragArea(visible, size.width);

    std::optional<Point> target;
    if (const auto key = displayKey(screen)) {
        const QVariantMap positions = defaults->dictionary(kDisplayPositions).value_or(QVariantMap{});
        if (const auto relative = ScreenPositions::storedPoint(positions.value(*key)))
            target = ScreenPositions::originForRelative(*relative, size, visible);
    }
    // With a width of 400 and maxX at 1920 the default x is 1920 - 370 = 1550, which leaves 30
    // past the right edge before the grounding below.
    if (!target)
        target = fallback.value_or(Point{visible.maxX() - 0.925 * size.width, visible.minY() + 14});

    const Point origin =
        groundPosition(DeskCatProfile::primaryID, *target, work, DeskGroundMotion::placement())
            .value_or(clamp(*target, work, 0));
    panel->setFrameOrigin(origin);
}

void MewlinController::savePosition()
{
    // Nothing is stored while vocabularyFrame is set, which is why moveToDisplay closes the
    // vocabulary before its first save.
    if (vocabularyFrame || !panel)
        return;
    const Rect frame = panel->frame();
    const std::optional<Point> ground = input ? input->dragGroundOrigin() : std::nullopt;
    const Rect rect(ground.value_or(frame.origin), frame.size);
    // Taking the centre makes the stored x independent of the panel's width: midX 278 gives 100 at
    // any scale.
    defaults->set(kPosition, ScreenPositions::storedValue({rect.midX() - kHalfBaseWidth, rect.minY()}));

    const auto screen = screenNearPoint(rect.center());
    const auto key = screen ? displayKey(*screen) : std::nullopt;
    // Without a display key the point above is still stored; the map and the preferred display
    // stay as they were.
    if (!key)
        return;
    // The whole map is read, one entry replaced and the map written back, so the other displays
    // keep theirs.
    QVariantMap positions = defaults->dictionary(kDisplayPositions).value_or(QVariantMap{});
    positions.insert(
        *key, ScreenPositions::storedValue(ScreenPositions::relativePosition(rect, screen->visibleFrame)));
    defaults->set(kDisplayPositions, positions);
    defaults->set(kPreferredDisplay, *key);
}

void MewlinController::savePlacement(DeskCompanion* companion)
{
    Panel* window = companion ? companion->panel() : nullptr;
    if (!window)
        return;
    const Rect frame = window->frame();
    const Rect rect(companion->dragGroundOrigin.value_or(frame.origin), frame.size);
    const auto screen = screenNearPoint(rect.center());
    const auto key = screen ? displayKey(*screen) : std::nullopt;
    if (!key)
        return;
    const Point place = ScreenPositions::placementPosition(rect, screen->visibleFrame);
    DeskCatPlacement placement;
    placement.display = *key;
    placement.x = place.x;
    placement.y = place.y;
    placements.insert(companion->profile.id, placement);
    scheduleCatSave();
}

void MewlinController::moveToDisplay(int tag)
{
    const QList<ScreenInfo> screens = services.screens->screens();
    if (tag < 0 || tag >= screens.size())
        return;
    // The order matters: special states end first, the first save records the spot on the old
    // display, and the second records the restored one and makes the new display preferred.
    closeVocabulary(true);
    leaveCorner(false, DeskCatCorner::Reason::recall);
    stopWalk(false);
    savePosition();
    restorePosition(screens.at(tag), std::nullopt);
    savePosition();
    updateFullScreenVisibility();
}

void MewlinController::movePet(Point to, Point mouse, const PetInputView::Drag& drag)
{
    // The pointer picks the display, not the panel, so a drag changes display when the pointer
    // does.
    const auto screen = screenNearPoint(mouse);
    if (!screen || !panel || !input)
        return;
    const Rect& frame = screen->frame;
    const Rect& visible = screen->visibleFrame;
    const double scale = preferences.scaleFactor();

    if (drag.kind == PetInputView::Drag::Kind::air) {
        cornerDrop = DeskCatCorner::acceptsDrop(mouse, to, frame, visible, scale) ? screen : std::nullopt;
        send(QStringLiteral("dragPet"), input->holdPet(mouse, drag.velocity, scale, visible));
        return;
    }

    if (input->isReturning())
        stopWalk(false);
    const Size size = panel->frame().size;
    const DeskCatCorner::GroundDrag ground =
        DeskCatCorner::groundDrag(to, drag.verticalOffset, mouse, frame, visible, size, scale);
    const Point origin =
        groundPosition(DeskCatProfile::primaryID, ground.target, ground.area, DeskGroundMotion::drag())
            .value_or(DeskCatGround::bounded(ground.target, size, ground.area));
    // Read before the panel moves, since groundPull takes the old x together with the wanted one.
    const double previousMinX = panel->frame().minX();
    if (origin != panel->frame().origin)
        panel->setFrameOrigin(origin);
    send(QStringLiteral("pullPet"), input->groundPull(previousMinX, to.x, drag.velocity.x));
    // Asks for the frame again after the move: what counts is where the panel landed, not where
    // the drag wanted it.
    const bool reached = ground.corner && DeskCatCorner::reachedCorner(panel->frame(), frame, visible, scale);
    cornerDrop = reached ? screen : std::nullopt;
}
