// The main cat's panel: its creation and size, display changes, and its place on each display.
#include "app/maincat/MainPanel.h"

#include "activities/CursorHunt.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "agents/AgentNotices.h"
#include "app/hub/CatRecordStore.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Preferences.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString kPosition = QStringLiteral("position");
const QString kDisplayPositions = QStringLiteral("displayPositions");
const QString kPreferredDisplay = QStringLiteral("preferredDisplay");

// Half of the cat's unscaled base width: "position" stores the centre less this.
constexpr double kHalfBaseWidth = 178;

// After the page says it is ready, its first frame is still on its way.
constexpr int kReminderDelayMilliseconds = 500;

} // namespace

MainPanel::MainPanel(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), cat(*this->desk.cat)
{
}

Size MainPanel::baseSize() const
{
    Size size = petSize;
    if (desk.activities.keyboard->activeKeyboard())
        size = keyboardSize;
    else if (desk.activities.toys->activeToy())
        size.height = playHeight;
    const double scale = desk.records->preferences().scaleFactor();
    return {size.width * scale, size.height * scale};
}

void MainPanel::createPanel()
{
    const Size size = baseSize();
    const DeskPreferences& preferences = desk.records->preferences();
    cat.createPanel(size, preferences.name);
    DeskPetPanel* window = cat.panel();

    emit panelCreated();

    // Place it: on the preferred display, else where the stored point lies, else on the main screen.
    Preferences* defaults = desk.services.defaults;
    const std::optional<Point> stored = ScreenPositions::storedPoint(defaults->object(kPosition));
    const std::optional<QString> preferred = defaults->string(kPreferredDisplay);
    const QList<ScreenInfo> screens = desk.services.screens->screens();
    const auto match = std::find_if(screens.cbegin(), screens.cend(), [&](const ScreenInfo& screen) {
        return displayKey(screen) == preferred;
    });
    if (match != screens.cend()) {
        restorePosition(*match, stored);
    } else {
        std::optional<ScreenInfo> screen = stored ? screenNearPoint(*stored) : std::nullopt;
        if (!screen)
            screen = desk.services.screens->mainScreen();
        if (screen)
            restorePosition(*screen, stored);
    }

    desk.visibility->updateFullScreenVisibility();
    if (desk.visibility->showingPet())
        window->orderFront();

    cat.load();
    // The reminder card over the page and the input view once the cat is drawn: until then the page's
    // loading and first frame need the main thread, and the card's QML engine would hold it.
    const QPointer<QWidget> content(cat.content());
    connect(
        &cat.page(), &PetPage::started, this,
        [this, content] {
            QTimer::singleShot(kReminderDelayMilliseconds, this, [this, content] {
                if (content && content == cat.content())
                    desk.agents->attachReminder(content);
            });
        },
        Qt::SingleShotConnection);
}

void MainPanel::resizeOverlay(bool save)
{
    if (desk.activities.study->vocabularyFrame())
        return;
    desk.activities.cursorHunt->closeCursorJump();
    const Size size = baseSize();
    DeskPetPanel* window = cat.panel();
    if (!window)
        return;
    const Rect current = window->frame();
    if (std::abs(current.height() - size.height) < 1 && std::abs(current.width() - size.width) < 1)
        return;

    if (desk.corner->hiddenInCorner()) {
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
    if (const auto screen = screenNearPoint(current.center()))
        origin = clamp(origin, screen->visibleFrame, 0);
    window->setFrame(Rect(origin, size));
    if (const auto screen = screenNearPoint(window->frame().center())) {
        if (const auto ground = desk.ground->groundPosition(cat.id(), origin, screen->visibleFrame,
                                                            DeskGroundMotion::placement()))
            window->setFrameOrigin(*ground);
    }
    if (save)
        savePosition();
}

void MainPanel::applicationDidChangeScreenParameters()
{
    if (!desk.started())
        return;

    DeskPetPanel* window = cat.panel();
    const auto screen = window ? screenNearPoint(window->frame().center()) : std::nullopt;
    if (!screen) {
        emit displaysApplied();
        return;
    }
    desk.planner->workProp().reset();
    emit displaysChanging();
    if (!desk.corner->hiddenInCorner()) {
        restorePosition(*screen, window->frame().origin);
    } else {
        desk.corner->finishCornerAnimation();
        window->setFrameOrigin(
            DeskCatCorner::peekOrigin(window->frame().size, screen->frame, screen->visibleFrame));
    }
    desk.roster->repositionAfterDisplayChange();
    cat.page().send(QStringLiteral("separateWorkProps"), QJsonValue::Null);
    desk.visibility->updateFullScreenVisibility();
    emit displaysApplied();
}

std::optional<uint32_t> MainPanel::displayID(const ScreenInfo& screen)
{
    if (screen.number == 0)
        return std::nullopt;
    return screen.number;
}

std::optional<QString> MainPanel::displayKey(const ScreenInfo& screen)
{
    if (!displayID(screen) || screen.key.isEmpty())
        return std::nullopt;
    return screen.key;
}

Rect MainPanel::restingFrame(const Rect& before) const
{
    Point origin = before.origin;
    if (const auto screen = screenNearPoint(before.center()))
        origin = clamp(origin, screen->visibleFrame, 0);
    return Rect(origin, baseSize());
}

Point MainPanel::clamp(Point origin, const Rect& area, double margin) const
{
    return ScreenPositions::clamp(origin, area, margin, baseSize());
}

std::optional<ScreenInfo> MainPanel::displayNearPoint(Point point) const
{
    const std::optional<ScreenInfo> screen = screenNearPoint(point);
    return screen && displayID(*screen) ? screen : std::nullopt;
}

Rect MainPanel::displayFrameNear(Point point) const
{
    const std::optional<ScreenInfo> screen = screenNearPoint(point);
    const Panel* panel = desk.cat->panel();
    return screen ? screen->frame : (panel ? panel->frame() : Rect());
}

std::optional<ScreenInfo> MainPanel::screenNearPoint(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}

void MainPanel::restorePosition(const ScreenInfo& screen, std::optional<Point> fallback)
{
    DeskPetPanel* window = cat.panel();
    if (!window)
        return;
    const Rect& visible = screen.visibleFrame;
    const Size size = baseSize();
    const Rect work = DeskCatCorner::dragArea(visible, size.width);

    std::optional<Point> target;
    if (const auto key = displayKey(screen)) {
        const QVariantMap positions =
            desk.services.defaults->dictionary(kDisplayPositions).value_or(QVariantMap{});
        if (const auto relative = ScreenPositions::storedPoint(positions.value(*key)))
            target = ScreenPositions::originForRelative(*relative, size, visible);
    }
    if (!target)
        target = fallback.value_or(Point{visible.maxX() - 0.925 * size.width, visible.minY() + 14});

    const Point origin = desk.ground->groundPosition(cat.id(), *target, work, DeskGroundMotion::placement())
                             .value_or(clamp(*target, work, 0));
    window->setFrameOrigin(origin);
}

void MainPanel::savePosition()
{
    DeskPetPanel* window = cat.panel();
    if (desk.activities.study->vocabularyFrame() || !window)
        return;
    PetInputView* inputView = cat.input();
    Preferences* defaults = desk.services.defaults;
    const Rect frame = window->frame();
    const std::optional<Point> ground = inputView ? inputView->dragGroundOrigin() : std::nullopt;
    const Rect rect(ground.value_or(frame.origin), frame.size);
    defaults->set(kPosition, ScreenPositions::storedValue({rect.midX() - kHalfBaseWidth, rect.minY()}));

    const auto screen = screenNearPoint(rect.center());
    const auto key = screen ? displayKey(*screen) : std::nullopt;
    if (!key)
        return;
    QVariantMap positions = defaults->dictionary(kDisplayPositions).value_or(QVariantMap{});
    positions.insert(
        *key, ScreenPositions::storedValue(ScreenPositions::relativePosition(rect, screen->visibleFrame)));
    defaults->set(kDisplayPositions, positions);
    defaults->set(kPreferredDisplay, *key);
}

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
    desk.records->setPlacement(companion->profile().id, placement);
    emit placementChanged();
}

void MainPanel::moveToDisplay(int tag)
{
    const QList<ScreenInfo> screens = desk.services.screens->screens();
    if (tag < 0 || tag >= screens.size())
        return;
    emit displayChosen(screens.at(tag));
}
