// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class CatRecords;
class DeskCat;
class Preferences;

// Where a cat's place is kept between runs, each in its own stored form.
class CatPlaceStore {
public:
    virtual ~CatPlaceStore() = default;
    // The cat's rectangle wherever it stands, before its display is known; most stores keep nothing.
    virtual void keepAnywhere(const Rect& rect) { (void)rect; }
    // The cat's rectangle on the display `key` whose visible frame is `visible`.
    virtual void keep(const QString& key, const Rect& rect, const Rect& visible) = 0;
    // The place kept on display `key`, as fractions of its visible frame's free width and height.
    virtual std::optional<Point> kept(const QString& key) const = 0;
    // The display the cat was last kept on.
    virtual std::optional<QString> lastDisplay() const = 0;
    // The point kept wherever the cat stood.
    virtual std::optional<Point> keptAnywhere() const { return std::nullopt; }
};

// The main cat's place in the preferences: "position" (the rectangle's midX less 178, and its minY),
// "displayPositions" (display key to the unclamped fractions) and "preferredDisplay".
class CatPlacePreferences final : public CatPlaceStore {
public:
    explicit CatPlacePreferences(Preferences* defaults) : defaults(defaults) {}
    void keepAnywhere(const Rect& rect) override;
    void keep(const QString& key, const Rect& rect, const Rect& visible) override;
    std::optional<Point> kept(const QString& key) const override;
    std::optional<QString> lastDisplay() const override;
    std::optional<Point> keptAnywhere() const override;

private:
    Preferences* defaults;
};

// A companion's place: its placement in the cat records (x at least 0, y within 0...1), one display only.
// `changed` runs after each write, so the records are saved.
class CatPlaceRecord final : public CatPlaceStore {
public:
    CatPlaceRecord(CatRecords* records, const QUuid& cat, std::function<void()> changed)
        : records(records), cat(cat), changed(std::move(changed))
    {
    }
    void keep(const QString& key, const Rect& rect, const Rect& visible) override;
    std::optional<Point> kept(const QString& key) const override;
    std::optional<QString> lastDisplay() const override;

private:
    CatRecords* records;
    QUuid cat;
    std::function<void()> changed;
};

// A cat's stored place, the part every cat has. Saving keeps the cat's rectangle (its ground origin while
// it is held or falling, else its panel's origin, with the panel's size) on the display nearest its
// centre; restoring puts it at the spot kept for a display. What differs between cats is what the part is
// built with: the store, how the ground takes a target, and where a cat goes with nothing kept.
class CatPlace {
public:
    struct Shape {
        Screens* screens = nullptr;
        // The panel origin where the ground lets a panel of `size` stand near `target` inside `area`.
        std::function<Point(Point target, Size size, const Rect& area)> settle;
        // The panel origin on `screen` when nothing is kept there and no point is given.
        std::function<Point(const ScreenInfo& screen, Size size)> unkept;
        // The place may be kept now.
        std::function<bool()> keeps = [] { return true; };
    };

    CatPlace(std::unique_ptr<CatPlaceStore> store, Shape shape);
    ~CatPlace();

    // The display key of a screen: its key while it has a number and a key; none otherwise.
    static std::optional<QString> displayKey(const ScreenInfo& screen);

    // Keeps where `cat` stands; nothing without its panel.
    void save(const DeskCat& cat) const;
    // The origin of a panel of `size` on `screen`: the spot kept there, else `fallback`, else the cat's
    // own place on a screen without one; each settled on the screen's drag area but the last.
    Point origin(const ScreenInfo& screen, std::optional<Point> fallback, Size size) const;
    // Where a cat of `size` starts: on the display it was last kept on, else on the screen near the point
    // kept wherever it stood, else on the main screen; none without any screen.
    std::optional<Point> start(Size size) const;

private:
    std::unique_ptr<CatPlaceStore> store;
    Shape shape;
};
