// The main cat's panel: its creation and size, display changes, and its place on each display.
#include "app/panel/MainPanel.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "agents/AgentNotices.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/model/geometry/DeskCatCorner.h"
#include "app/model/geometry/DeskCatGround.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/model/geometry/ScreenPositions.h"
#include "app/model/page/PetResources.h"
#include "app/page/PetPage.h"
#include "app/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"

namespace {

// "position" holds one point, "displayPositions" maps each display's key to a place relative to
// that display, and "preferredDisplay" names the display of the last save that had a key.
const QString kPosition = QStringLiteral("position");
const QString kDisplayPositions = QStringLiteral("displayPositions");
const QString kPreferredDisplay = QStringLiteral("preferredDisplay");

// Half of the cat's unscaled base width: "position" stores the centre less this.
constexpr double kHalfBaseWidth = 178;

} // namespace

MainPanel::MainPanel(MewlinController& hub) : QObject(&hub), hub(hub), cat(hub.primaryCat())
{
    connect(&hub, &MewlinController::displaysChanged, this, &MainPanel::applicationDidChangeScreenParameters);
}

// An active keyboard replaces the whole size and wins over a toy, which changes the height only.
// The scale is applied last, to both sides.
Size MainPanel::baseSize() const
{
    Size size = petSize;
    if (hub.activities().activeKeyboard())
        size = keyboardSize;
    else if (hub.activities().activeToy())
        size.height = playHeight;
    const double scale = hub.records().preferences().scaleFactor();
    return {size.width * scale, size.height * scale};
}

void MainPanel::createPanel()
{
    const Size size = baseSize();
    const DeskPreferences& preferences = hub.records().preferences();
    cat.createPanel(size, preferences.name);
    // Read after createPanel(), which makes the window.
    DeskPetPanel* window = cat.panel();

    hub.mainCat().installInputCallbacks();

    // Place it: on the preferred display, else where the stored point lies, else on the main screen.
    Preferences* defaults = hub.defaults();
    // Either value may be missing, on a first start for instance; restorePosition() copes with an
    // empty point.
    const std::optional<Point> stored = ScreenPositions::storedPoint(defaults->object(kPosition));
    const std::optional<QString> preferred = defaults->string(kPreferredDisplay);
    const QList<ScreenInfo> screens = hub.services().screens->screens();
    const auto match = std::find_if(screens.cbegin(), screens.cend(), [&](const ScreenInfo& screen) {
        return displayKey(screen) == preferred;
    });
    if (match != screens.cend()) {
        restorePosition(*match, stored);
    } else {
        // The stored point picks the screen only when the preferred display is not connected. If
        // no screen is found at all, the window keeps the place it was created with.
        std::optional<ScreenInfo> screen = stored ? screenNearPoint(*stored) : std::nullopt;
        if (!screen)
            screen = hub.services().screens->mainScreen();
        if (screen)
            restorePosition(*screen, stored);
    }

    // The window has its place by now, and visibility is worked out before showingPet() is read,
    // so the panel comes forward only if it may be seen.
    hub.visibility().updateFullScreenVisibility();
    if (hub.visibility().showingPet())
        window->orderFront();

    cat.load();
    // The reminder card over the page and the input view, its QML engine started while the web engine
    // starts the page's renderer.
    hub.agents().attachReminder(cat.content());
}

void MainPanel::resizeOverlay(bool save)
{
    // While a vocabulary frame is set, the panel is not sized from baseSize(). savePosition() has
    // the same guard, so that temporary frame is not stored as the cat's place.
    if (hub.study().vocabularyFrame())
        return;
    hub.activities().closeCursorJump();
    const Size size = baseSize();
    DeskPetPanel* window = cat.panel();
    if (!window)
        return;
    const Rect current = window->frame();
    // Differences under one unit on both sides count as no change; the method then returns without
    // saving, even when save is true.
    if (std::abs(current.height() - size.height) < 1 && std::abs(current.width() - size.width) < 1)
        return;

    // A hidden cat must go on peeking out at its new size, so the origin is worked out from the
    // corner and not from the old centre. If no screen is found, the ordinary path below is taken.
    if (hub.corner().hiddenInCorner()) {
        if (const auto screen = screenNearPoint(current.center())) {
            window->setFrame(
                Rect(DeskCatCorner::peekOrigin(size, screen->frame, screen->visibleFrame), size));
            if (save)
                savePosition();
            return;
        }
    }

    // Keep the centre x and the bottom.
    Point origin{current.midX() - size.width / 2, current.minY()};
    // A panel at x 100 that grows from 200 to 300 wide keeps its centre at 200 and so moves to x
    // 50. The clamp pulls it back if that leaves the visible frame.
    if (const auto screen = screenNearPoint(current.center()))
        origin = clamp(origin, screen->visibleFrame, 0);
    window->setFrame(Rect(origin, size));
    // The screen is looked up again because the resize may have moved the centre. Without a ground
    // position the origin set above stands.
    if (const auto screen = screenNearPoint(window->frame().center())) {
        if (const auto ground = hub.ground().groundPosition(
                DeskCatProfile::primaryID, origin, screen->visibleFrame, DeskGroundMotion::placement()))
            window->setFrameOrigin(*ground);
    }
    if (save)
        savePosition();
}

void MainPanel::applicationDidChangeScreenParameters()
{
    if (!hub.desktopStarted())
        return;

    DeskPetPanel* window = cat.panel();
    const auto screen = window ? screenNearPoint(window->frame().center()) : std::nullopt;
    // With no panel or no screen there is nothing to place, but the list of displays still has to
    // be refreshed.
    if (!screen) {
        hub.bindings().updateControlDisplays();
        return;
    }
    hub.planner().workProp().reset();
    hub.mainCat().stopWalk(false);
    if (!hub.corner().hiddenInCorner()) {
        // The place saved for this display comes first; the window's present origin serves only as
        // the fallback.
        restorePosition(*screen, window->frame().origin);
    } else {
        // The running corner animation is finished before the window is set to the peek origin for
        // the changed screen frames.
        hub.corner().finishCornerAnimation();
        window->setFrameOrigin(
            DeskCatCorner::peekOrigin(window->frame().size, screen->frame, screen->visibleFrame));
    }
    hub.roster().repositionAfterDisplayChange();
    cat.page().send(QStringLiteral("separateWorkProps"), QJsonValue::Null);
    hub.visibility().updateFullScreenVisibility();
    hub.bindings().updateControlDisplays();
}

std::optional<uint32_t> MainPanel::displayID(const ScreenInfo& screen)
{
    // The number 0 means that the screen has no ID.
    if (screen.number == 0)
        return std::nullopt;
    return screen.number;
}

std::optional<QString> MainPanel::displayKey(const ScreenInfo& screen)
{
    // A key is given out only with an ID and a non-empty text. Callers that get none skip the
    // settings stored per display.
    if (!displayID(screen) || screen.key.isEmpty())
        return std::nullopt;
    return screen.key;
}

Point MainPanel::clamp(Point origin, const Rect& area, double margin) const
{
    // Uses the size the panel should have by baseSize(), not the window's present frame, so the
    // result also suits a panel about to be resized.
    return ScreenPositions::clamp(origin, area, margin, baseSize());
}

std::optional<ScreenInfo> MainPanel::screenNearPoint(Point point) const
{
    return ScreenPositions::screenNear(hub.services().screens->screens(), point);
}

// Tries three targets in turn: the place saved for this display, the caller's fallback, then a
// default near the lower right corner. Whichever is taken still passes through the ground search
// or the clamp below.
void MainPanel::restorePosition(const ScreenInfo& screen, std::optional<Point> fallback)
{
    DeskPetPanel* window = cat.panel();
    if (!window)
        return;
    const Rect& visible = screen.visibleFrame;
    const Size size = baseSize();
    // The ground search and the clamp use this drag area, while saved relative places are read
    // against the visible frame, just as savePosition() writes them.
    const Rect work = DeskCatCorner::dragArea(visible, size.width);

    std::optional<Point> target;
    if (const auto key = displayKey(screen)) {
        const QVariantMap positions = hub.defaults()->dictionary(kDisplayPositions).value_or(QVariantMap{});
        // A display without an entry, or with one that cannot be read, leaves target empty.
        if (const auto relative = ScreenPositions::storedPoint(positions.value(*key)))
            target = ScreenPositions::originForRelative(*relative, size, visible);
    }
    if (!target)
        target = fallback.value_or(Point{visible.maxX() - 0.925 * size.width, visible.minY() + 14});

    const Point origin =
        hub.ground()
            .groundPosition(DeskCatProfile::primaryID, *target, work, DeskGroundMotion::placement())
            .value_or(clamp(*target, work, 0));
    window->setFrameOrigin(origin);
}

void MainPanel::savePosition()
{
    DeskPetPanel* window = cat.panel();
    if (hub.study().vocabularyFrame() || !window)
        return;
    PetInputView* inputView = cat.input();
    Preferences* defaults = hub.defaults();
    const Rect frame = window->frame();
    // During a drag the input view may report an origin on the ground; it takes precedence over
    // the window's own origin.
    const std::optional<Point> ground = inputView ? inputView->dragGroundOrigin() : std::nullopt;
    const Rect rect(ground.value_or(frame.origin), frame.size);
    // A panel at x 100 and 400 wide has its centre at 300 and is stored as 122. At 356 wide the
    // stored x equals the panel's own x.
    defaults->set(kPosition, ScreenPositions::storedValue({rect.midX() - kHalfBaseWidth, rect.minY()}));

    const auto screen = screenNearPoint(rect.center());
    const auto key = screen ? displayKey(*screen) : std::nullopt;
    // The general position is already saved here; only the entries that need a display key are
    // left out.
    if (!key)
        return;
    // The whole map is read, changed and written back, so the places on other displays survive.
    QVariantMap positions = defaults->dictionary(kDisplayPositions).value_or(QVariantMap{});
    positions.insert(
        *key, ScreenPositions::storedValue(ScreenPositions::relativePosition(rect, screen->visibleFrame)));
    defaults->set(kDisplayPositions, positions);
    defaults->set(kPreferredDisplay, *key);
}

// The companion's counterpart of savePosition(): the place goes into its own record instead of the
// shared settings. Without a companion, a panel or a display key the earlier placement stays.
void MainPanel::savePlacement(DeskCompanion* companion)
{
    Panel* panel = companion ? companion->panel() : nullptr;
    if (!panel)
        return;
    const Rect frame = panel->frame();
    const Rect rect(companion->dragGroundOrigin().value_or(frame.origin), frame.size);
    const auto screen = screenNearPoint(rect.center());
    const auto key = screen ? displayKey(*screen) : std::nullopt;
    if (!key)
        return;
    const Point place = ScreenPositions::placementPosition(rect, screen->visibleFrame);
    DeskCatPlacement placement;
    placement.display = *key;
    placement.x = place.x;
    placement.y = place.y;
    hub.records().setPlacement(companion->profile().id, placement);
    // The record has changed by now; this call arranges for it to be saved.
    hub.bindings().scheduleCatSave();
}

void MainPanel::moveToDisplay(int tag)
{
    const QList<ScreenInfo> screens = hub.services().screens->screens();
    // The tag is an index into the present list of screens. It may be out of date once a display
    // is unplugged, so a value out of range is ignored.
    if (tag < 0 || tag >= screens.size())
        return;
    hub.mainCat().moveTo(screens.at(tag));
}

void MainPanel::movePet(Point to, Point mouse, const PetInputView::Drag& drag)
{
    // The pointer picks the screen, not the window, so the cat changes displays when the mouse
    // crosses over.
    const auto screen = screenNearPoint(mouse);
    DeskPetPanel* window = cat.panel();
    PetInputView* inputView = cat.input();
    if (!screen || !window || !inputView)
        return;
    const Rect& frame = screen->frame;
    const Rect& visible = screen->visibleFrame;
    const double scale = hub.records().preferences().scaleFactor();
    CornerHideOut& corner = hub.corner();

    if (drag.kind == PetInputView::Drag::Kind::air) {
        // Set or cleared on every move in the air, so pulling away from the corner before the
        // release cancels the drop.
        corner.setDrop(DeskCatCorner::acceptsDrop(mouse, to, frame, visible, scale) ? screen : std::nullopt);
        // The window itself stays put here; the page gets the data from holdPet() to show the
        // lifted cat.
        cat.page().send(QStringLiteral("dragPet"), inputView->holdPet(mouse, drag.velocity, scale, visible));
        return;
    }

    if (inputView->isReturning())
        hub.mainCat().stopWalk(false);
    const Size size = window->frame().size;
    const DeskCatCorner::GroundDrag ground =
        DeskCatCorner::groundDrag(to, drag.verticalOffset, mouse, frame, visible, size, scale);
    // If the ground search finds no place, the target is only kept within the drag area.
    const Point origin =
        hub.ground()
            .groundPosition(DeskCatProfile::primaryID, ground.target, ground.area, DeskGroundMotion::drag())
            .value_or(DeskCatGround::bounded(ground.target, size, ground.area));
    // Taken before the window moves, because groundPull() needs the old left edge beside the
    // wanted to.x.
    const double previousMinX = window->frame().minX();
    if (origin != window->frame().origin)
        window->setFrameOrigin(origin);
    cat.page().send(QStringLiteral("pullPet"), inputView->groundPull(previousMinX, to.x, drag.velocity.x));
    // Measured on the frame after the move, so the corner counts only once the window has really
    // got there, not when the pointer alone has.
    const bool reached =
        ground.corner && DeskCatCorner::reachedCorner(window->frame(), frame, visible, scale);
    corner.setDrop(reached ? screen : std::nullopt);
}
