// SPDX-License-Identifier: GPL-3.0-or-later
// A cat's stored place and the two stores it is kept in.
#include "pet/cat/CatPlace.h"

#include "pet/cat/CatRecords.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Preferences.h"

#include <algorithm>
#include <cmath>

namespace {

// Saving turns a panel's rectangle into a position relative to a display's visible frame, stored
// under that display's key; restoring picks a screen, looks up its key and turns the relative
// position back into an origin for the current size. One store writes to the preferences and
// remembers a position for each display, the other keeps a single placement per cat in the shared
// records. Both answer through the same calls, so the restoring code does not depend on which one
// it was given.
const QString kPosition = QStringLiteral("position");
const QString kDisplayPositions = QStringLiteral("displayPositions");
const QString kPreferredDisplay = QStringLiteral("preferredDisplay");

// Half of the cat's unscaled base width: "position" stores the centre less this.
constexpr double kHalfBaseWidth = 178;

} // namespace

// Storing from the centre keeps the value independent of the panel's width: a rect at x 100 and
// 356 wide has its centre at 278 and stores 100, and one at x 0 and 556 wide stores 100 too.
void CatPlacePreferences::keepAnywhere(const Rect& rect)
{
    defaults->set(kPosition, ScreenPositions::storedValue({rect.midX() - kHalfBaseWidth, rect.minY()}));
}

void CatPlacePreferences::keep(const QString& key, const Rect& rect, const Rect& visible)
{
    // The whole dictionary is read, changed and written back, so the positions of other displays
    // survive.
    QVariantMap positions = defaults->dictionary(kDisplayPositions).value_or(QVariantMap{});
    positions.insert(key, ScreenPositions::storedValue(ScreenPositions::relativePosition(rect, visible)));
    defaults->set(kDisplayPositions, positions);
    defaults->set(kPreferredDisplay, key);
}

std::optional<Point> CatPlacePreferences::kept(const QString& key) const
{
    return ScreenPositions::storedPoint(
        defaults->dictionary(kDisplayPositions).value_or(QVariantMap{}).value(key));
}

std::optional<QString> CatPlacePreferences::lastDisplay() const
{
    return defaults->string(kPreferredDisplay);
}

std::optional<Point> CatPlacePreferences::keptAnywhere() const
{
    return ScreenPositions::storedPoint(defaults->object(kPosition));
}

void CatPlaceRecord::keep(const QString& key, const Rect& rect, const Rect& visible)
{
    // `CatPlace::origin` decodes this with `originForRelative`, as it does the positions from the
    // preferences.
    const Point place = ScreenPositions::placementPosition(rect, visible);
    records->setPlacement(cat, DeskCatPlacement{key, place.x, place.y});
    changed();
}

// A cat has one placement, so asking for a display other than the one it was last saved on gives
// none, as do coordinates that are not finite.
std::optional<Point> CatPlaceRecord::kept(const QString& key) const
{
    const auto found = records->placements().constFind(cat);
    if (found == records->placements().cend() || found->display != key || !std::isfinite(found->x) ||
        !std::isfinite(found->y))
        return std::nullopt;
    return Point{found->x, found->y};
}

std::optional<QString> CatPlaceRecord::lastDisplay() const
{
    const auto found = records->placements().constFind(cat);
    // Going through `kept` means a display whose stored coordinates are unusable is not named
    // either.
    if (found == records->placements().cend() || !kept(found->display))
        return std::nullopt;
    return found->display;
}

CatPlace::CatPlace(std::unique_ptr<CatPlaceStore> store, Shape shape)
    : store(std::move(store)), shape(std::move(shape))
{
}

CatPlace::~CatPlace() = default;

std::optional<QString> CatPlace::displayKey(const ScreenInfo& screen)
{
    if (screen.number == 0 || screen.key.isEmpty())
        return std::nullopt;
    return screen.key;
}

void CatPlace::save(const DeskCat& cat) const
{
    const DeskPetPanel* panel = cat.panel();
    if (!shape.keeps() || !panel)
        return;
    const Rect frame = panel->frame();
    const PetInputView* input = cat.input();
    // When the input view gives a ground origin for a drag, that is stored instead of the panel's
    // present origin; the size still comes from the panel.
    const std::optional<Point> ground = input ? input->dragGroundOrigin() : std::nullopt;
    const Rect rect(ground.value_or(frame.origin), frame.size);
    // Written before the screen lookup, so a position remains even when no screen with a key is
    // found.
    store->keepAnywhere(rect);

    const auto screen = ScreenPositions::screenNear(shape.screens->screens(), rect.center());
    const auto key = screen ? displayKey(*screen) : std::nullopt;
    if (key)
        store->keep(*key, rect, screen->visibleFrame);
}

Point CatPlace::origin(const ScreenInfo& screen, std::optional<Point> fallback, Size size) const
{
    const Rect& visible = screen.visibleFrame;
    const Rect work = DeskCatCorner::dragArea(visible, size.width);
    const auto key = displayKey(screen);
    // The display's own position wins over the fallback, and both are settled into the drag area;
    // the place for a cat with neither is returned as the shape gives it.
    if (const auto relative = key ? store->kept(*key) : std::nullopt)
        return shape.settle(ScreenPositions::originForRelative(*relative, size, visible), size, work);
    if (fallback)
        return shape.settle(*fallback, size, work);
    return shape.unkept(screen, size);
}

std::optional<Point> CatPlace::start(Size size) const
{
    const QList<ScreenInfo> screens = shape.screens->screens();
    const std::optional<QString> last = store->lastDisplay();
    const std::optional<Point> anywhere = store->keptAnywhere();
    const auto match = std::find_if(screens.cbegin(), screens.cend(),
                                    [&](const ScreenInfo& screen) { return displayKey(screen) == last; });
    if (match != screens.cend())
        return origin(*match, anywhere, size);
    // Without a matching display, the screen near the loose position is tried, then the main
    // screen; with no screen at all there is no start.
    std::optional<ScreenInfo> screen =
        anywhere ? ScreenPositions::screenNear(screens, *anywhere) : std::nullopt;
    if (!screen)
        screen = shape.screens->mainScreen();
    if (!screen)
        return std::nullopt;
    return origin(*screen, anywhere, size);
}
