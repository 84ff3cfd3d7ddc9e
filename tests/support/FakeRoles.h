// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"

// The roles the main cat's areas answer, for an area tested without them: each answers what the test sets
// and counts what it is told.
class FakePlaymate final : public CatPlaymate {
public:
    // A single hold shared with `asked` is enough to refuse. With `holds` left empty the cat is
    // free for everything.
    bool isFree(CatHolds asked) const override { return !(asked & holds); }
    void wakeFromAutomaticYawn() override {}
    // Only counts the call; `asleepShown` stays as the test set it, so the cat does not appear
    // awake by itself.
    void wake() override { ++wakes; }
    bool asleepOnScreen() const override { return asleepShown; }
    bool greetedOnVisit() const override { return greeted; }
    void noteInteraction(double) override {}
    // Keeps `again` while the cat is on its way out of the corner.
    bool waitForCornerArrival(std::function<void()> again) override
    {
        // The callback is kept only when the answer is true; on false it is dropped and the caller
        // has to go on by itself. The test runs `cornerArrival` by hand, and a second wait
        // replaces the first callback.
        if (leavingCorner)
            cornerArrival = std::move(again);
        return leavingCorner;
    }
    void callOut() override {}
    void recall() override { ++recalls; }
    void comeToToy() override {}
    void comeToKeyboard() override {}
    void comeToStudy() override {}
    void recallForNotice() override {}
    void turnToNotice() override {}
    void scheduleWalk(bool) override {}
    // Returns a reference to the test's own field, so a later change to `keys` shows through a
    // reference taken earlier.
    const std::optional<Rect>& keyboardArea() const override { return keys; }
    std::optional<QJsonObject> strokeSample(Point, double, double) override { return std::nullopt; }
    bool resetStroke() override { return false; }
    bool availableForWalk() const override { return false; }
    int beginWalk(const QString&, Point, const Rect&) override { return 0; }

    // What the cat is busy with, as isFree() sees it.
    CatHolds holds;
    bool asleepShown = false;
    bool greeted = false;
    bool leavingCorner = false;
    std::function<void()> cornerArrival; // set while the cat is on its way out of the corner
    int wakes = 0, recalls = 0;
    std::optional<Rect> keys;
};

// One flag drives the answers: with `showing` false the cats are hidden everywhere, yet neither
// full screen nor being kept off screen is given as the reason. Changing the flag notifies nobody;
// updateVisibility() runs the test's callback.
class FakeVisibility final : public CatVisibility {
public:
    bool showingPet() const override { return showing; }
    bool showingOutsideStudy() const override { return showing; }
    bool catsMayShow() const override { return showing; }
    bool hidesForFullScreenOn(const ScreenInfo&) const override { return false; }
    bool catsShowOn(const std::optional<ScreenInfo>&) const override { return showing; }
    bool hidden() const override { return !showing; }
    bool hiddenForFullScreen() const override { return false; }
    bool keptOffScreen() const override { return false; }
    const DeskFullScreen& fullScreenState() const override { return fullScreen; }
    void updateVisibility() override
    {
        // Calling an empty std::function throws, so a test that sets no callback needs this check.
        if (updated)
            updated();
    }

    bool showing = true;
    DeskFullScreen fullScreen;
    std::function<void()> updated;
};

// A panel on one display.
class FakePanelPlace final : public CatPanelPlace {
public:
    // No point has a screen here, while displayFrameNear() answers `display` for every point. Code
    // that needs a ScreenInfo therefore takes its path for none found.
    std::optional<ScreenInfo> screenNearPoint(Point) const override { return std::nullopt; }
    std::optional<ScreenInfo> displayNearPoint(Point) const override { return std::nullopt; }
    Rect displayFrameNear(Point) const override { return display; }
    // Positions pass through unchanged, so a test sees exactly the origin the area worked out,
    // even one outside the display.
    Point clamp(Point origin, const Rect&, double) const override { return origin; }
    void resizeOverlay(bool) override {}
    Rect restingFrame(const Rect& before) const override { return before; }
    void savePosition() override {}

    Rect display;
};

// The main cat's preferences and look, kept in memory.
class FakeRecords final : public CatRecords {
public:
    // There is no settings model behind these records, so an area tested on them must not depend
    // on one.
    DeskSettingsModel* settings() const override { return nullptr; }
    const DeskPreferences& preferences() const override { return prefs; }
    const DeskAppearance& appearance() const override { return look; }
    const QHash<QUuid, DeskCatPlacement>& placements() const override { return places; }
    void setPlacement(const QUuid& cat, const DeskCatPlacement& placement) override
    {
        // Adds the cat or overwrites its earlier placement; removing a cat that has none changes
        // nothing.
        places[cat] = placement;
    }
    void removePlacement(const QUuid& cat) override { places.remove(cat); }
    void saveCatProfiles() override {}
    bool decodeStored(const QString&, const std::function<bool(const QJsonValue&)>&) override
    {
        // Reports failure without calling the reader. As storeJson() also discards its value,
        // nothing stored here can be read back.
        return false;
    }
    void storeJson(const QString&, const QJsonValue&) override {}

    DeskPreferences prefs;
    DeskAppearance look;
    QHash<QUuid, DeskCatPlacement> places;
};
