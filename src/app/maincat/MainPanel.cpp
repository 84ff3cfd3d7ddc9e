// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "pet/DeskMoments.h"
#include "pet/cat/CatFlipbook.h"
#include "pet/cat/CatPlace.h"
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

#include <QPointer>
#include <QTimer>

namespace {

// After the page says it is ready, its first frame is still on its way.
constexpr int kReminderDelayMilliseconds = 500;

} // namespace

// Makes the main cat's panel and keeps it at the right size and place while toys, scale and
// displays change. The constructor sets the rules by which a place is settled, and createPanel
// then makes the window, puts it where it was kept and loads the page. Later changes take the size
// from baseSize(), find the display nearest the panel's centre and fit the origin to its visible
// area, except in a corner, where the peek origin is used. Display changes are ignored until the
// starting moment has come.
MainPanel::MainPanel(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), cat(*this->desk.cat)
{
    // Put down where the ground lets it stand, else clamped; with nothing kept, at the right-hand start.
    const auto settle = [this](Point target, Size, const Rect& area) {
        return this->desk.ground->groundPosition(cat.id(), target, area, DeskGroundMotion::placement())
            .value_or(clamp(target, area, 0));
    };
    place = std::make_unique<CatPlace>(
        std::make_unique<CatPlacePreferences>(this->desk.services.defaults),
        CatPlace::Shape{.screens = this->desk.services.screens,
                        .settle = settle,
                        .unkept =
                            [settle](const ScreenInfo& screen, Size size) {
                                const Rect& visible = screen.visibleFrame;
                                // With a visible right edge at 1920 and a panel 200 wide, x is
                                // 1920 - 185 = 1735, so 15 of its width reach past the edge before
                                // settling.
                                return settle({visible.maxX() - 0.925 * size.width, visible.minY() + 14},
                                              size, DeskCatCorner::dragArea(visible, size.width));
                            },
                        .keeps = [this] { return !this->desk.activities.study->vocabularyFrame(); }});
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::starting, this, [this] { started = true; });
        connect(moments, &DeskMoments::displaysChanged, this,
                &MainPanel::applicationDidChangeScreenParameters);
    }
}

MainPanel::~MainPanel() = default;

// A keyboard wins over a toy when both are out, and a toy changes only the height. The scale is
// applied last, to whichever size was chosen.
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

    // Sent before the panel is placed or ordered front, so listeners find the window but must not
    // rely on its position yet.
    emit panelCreated();

    // Place it where it was kept; without any screen it stays where it was made.
    if (const auto origin = place->start(size))
        window->setFrameOrigin(*origin);

    // Visibility is worked out first, because the next check shows the window only if the cat may
    // be seen.
    desk.visibility->updateFullScreenVisibility();
    if (desk.visibility->showingPet())
        window->orderFront();

    // The look, name, scale and nest are handed over before the load, so that they are set when
    // the page begins.
    cat.flipbook().setStart(desk.records->appearance(), preferences.name, preferences.scaleFactor(),
                            preferences.nest);
    cat.load();
    // The reminder card over the page and the input view once the cat is drawn: until then the page's
    // loading and first frame need the main thread, and the card's QML engine would hold it.
    const QPointer<QWidget> content(cat.content());
    // The connection serves one start only, so a page that starts again does not attach the card a
    // second time.
    connect(
        &cat.page(), &PetPage::started, this,
        [this, content] {
            QTimer::singleShot(kReminderDelayMilliseconds, this, [this, content] {
                // The content may have been destroyed or replaced during the delay; the guarded
                // pointer and the comparison skip the card in both cases.
                if (content && content == cat.content())
                    desk.agents->attachReminder(content);
            });
        },
        Qt::SingleShotConnection);
}

void MainPanel::resizeOverlay(bool save)
{
    // While there is a vocabulary frame nothing is resized, and nothing is saved even if asked.
    if (desk.activities.study->vocabularyFrame())
        return;
    desk.activities.cursorHunt->closeCursorJump();
    const Size size = baseSize();
    DeskPetPanel* window = cat.panel();
    if (!window)
        return;
    const Rect current = window->frame();
    // A difference below 1 in both directions counts as no change, so going from 200 to 200.6
    // neither moves nor saves the panel.
    if (std::abs(current.height() - size.height) < 1 && std::abs(current.width() - size.width) < 1)
        return;

    // In the corner the size and the peek origin are set together, and the ground is not asked.
    // With no screen found, the ordinary resize below applies.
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
    // A panel at x 100 and 200 wide has its centre at 200, so at 300 wide it starts at x 50 before
    // this clamp.
    if (const auto screen = screenNearPoint(current.center()))
        origin = clamp(origin, screen->visibleFrame, 0);
    window->setFrame(Rect(origin, size));
    // The screen is looked up again, as the new frame may have another centre. If the ground gives
    // no position, the clamped origin stays.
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
    if (!started)
        return;

    DeskPetPanel* window = cat.panel();
    const auto screen = window ? screenNearPoint(window->frame().center()) : std::nullopt;
    // Without a panel or a screen there is nothing to move, but displaysApplied is still sent,
    // with no displaysChanging before it.
    if (!screen) {
        emit displaysApplied();
        return;
    }
    desk.planner->workProp().reset();
    emit displaysChanging();
    if (!desk.corner->hiddenInCorner()) {
        restorePosition(*screen, window->frame().origin);
    } else {
        // The corner animation is finished before the peek origin is set for the changed screen.
        desk.corner->finishCornerAnimation();
        window->setFrameOrigin(
            DeskCatCorner::peekOrigin(window->frame().size, screen->frame, screen->visibleFrame));
    }
    // The companions follow once the main cat has its new place.
    desk.roster->repositionAfterDisplayChange();
    cat.page().send(QStringLiteral("separateWorkProps"), QJsonValue::Null);
    desk.visibility->updateFullScreenVisibility();
    emit displaysApplied();
}

std::optional<uint32_t> MainPanel::displayID(const ScreenInfo& screen)
{
    // The number 0 means that the screen has no usable id.
    if (screen.number == 0)
        return std::nullopt;
    return screen.number;
}

Rect MainPanel::restingFrame(const Rect& before) const
{
    Point origin = before.origin;
    // The origin is kept and clamped for the base size, not for the size of the frame passed in,
    // whose centre only picks the screen.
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
    return ScreenPositions::displayNear(desk.services.screens->screens(), point);
}

Rect MainPanel::displayFrameNear(Point point) const
{
    const std::optional<ScreenInfo> screen = screenNearPoint(point);
    const Panel* panel = desk.cat->panel();
    // Without a screen the panel's own frame stands in, and without a panel an empty rectangle.
    return screen ? screen->frame : (panel ? panel->frame() : Rect());
}

std::optional<ScreenInfo> MainPanel::screenNearPoint(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}

void MainPanel::restorePosition(const ScreenInfo& screen, std::optional<Point> fallback)
{
    if (DeskPetPanel* window = cat.panel())
        window->setFrameOrigin(place->origin(screen, fallback, baseSize()));
}

void MainPanel::savePosition()
{
    place->save(cat);
}

void MainPanel::moveToDisplay(int tag)
{
    const QList<ScreenInfo> screens = desk.services.screens->screens();
    // The tag is an index into the present list of screens: with two, only 0 and 1 pass. The move
    // itself is left to whoever receives the signal.
    if (tag < 0 || tag >= screens.size())
        return;
    emit displayChosen(screens.at(tag));
}
