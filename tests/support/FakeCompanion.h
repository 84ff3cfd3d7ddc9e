// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "support/Fakes.h"

// A companion on its real stack (panel, fake page) whose desktop-facing state the test sets: where it
// stands, whether the pointer hits it, whether it is tucked, emerging or watching the corner. It records
// what the desktop asks of it and the commands it is given.
class FakeCompanion final : public DeskCompanion {
public:
    // The base class is built first, because the window is the panel it provides. The base
    // receives only the frame's origin; the panel then takes the whole frame and is brought to the
    // front.
    FakeCompanion(MewlinController& c, const DeskCatProfile& profile, const Rect& frame)
        : DeskCompanion(profile, frame.origin, c.services()), window(panel())
    {
        window->setFrame(frame);
        window->orderFront();
    }

    // Its page's view.
    FakeWebView* web() const { return qobject_cast<FakeWebView*>(cat().page().view()); }
    // Setting `tucked` makes the cat count as not visible without touching its window, which keeps
    // its frame.
    bool visible() const override { return window->isVisible() && !tucked; }
    bool isTucked() const override { return tucked; }
    bool isEmerging() const override { return emerging; }
    bool canWatchCorner() const override { return watchesCorner; }
    std::optional<ScreenInfo> screen() const override { return onScreen; }
    DeskCatBody groundBody() const override
    {
        const Rect frame = window->frame();
        DeskCatBody body;
        // While the cat is held, its ground position replaces the window's: a frame at (100, 0)
        // with `heldAt` (100, 40) gives (100, 40). The size still comes from the window.
        body.origin = dragGroundOrigin().value_or(frame.origin);
        body.size = frame.size;
        body.scale = profile().factor();
        // A nest counts only while the cat stands still, so a moving cat reports none even if its
        // profile has one.
        body.nest = profile().nest != DeskNest::none && !isMoving();
        return body;
    }
    std::optional<Rect> contextMenuHead() const override { return head; }
    std::optional<Point> dragGroundOrigin() const override { return heldAt; }
    // Needs both the test's consent and a point inside the window. As `hits` starts false, the
    // pointer misses the cat until a test sets it.
    bool hit(Point point) const override { return hits && window->frame().contains(point); }
    // Keeps just the latest flag, so a test sees the last state asked for and not how often it was
    // asked.
    void pointer(Point, double, bool enabled) override { pointerTarget = enabled; }
    void pollCorner(double, Point, bool, bool owns) override { ownsApproach = owns; }
    // Records the request and hides the window; the object itself lives on, so a test can still
    // inspect it.
    void close() override
    {
        closed = true;
        window->orderOut();
    }
    void apply(const DeskCatProfile& changed) override
    {
        // The real change is made before it is recorded. The commands that follow only leave an
        // entry in `calls` and have no effect on the cat.
        DeskCompanion::apply(changed);
        calls.append(QStringLiteral("apply"));
    }
    void move(const ScreenInfo& screen) override
    {
        calls.append(QStringLiteral("move %1").arg(screen.number));
    }
    void reload() override { calls.append(QStringLiteral("reload")); }
    void meow() override { calls.append(QStringLiteral("meow")); }
    void toggleSleep() override { calls.append(QStringLiteral("toggleSleep")); }
    void toggleWalk() override { calls.append(QStringLiteral("toggleWalk")); }
    void playProfession() override { calls.append(QStringLiteral("playProfession")); }
    // The flag is formatted as a number, so the entry reads "playHat 1" or "playHat 0".
    void playHat(bool flag) override { calls.append(QStringLiteral("playHat %1").arg(flag)); }
    void idleAction(const QString& name) override { calls.append(QStringLiteral("idleAction ") + name); }

    using DeskCompanion::move;

    Panel* const window;
    bool tucked = false;
    bool emerging = false;
    bool watchesCorner = false;
    // Read by hit() together with the window's frame.
    bool hits = false;
    std::optional<ScreenInfo> onScreen;
    std::optional<Rect> head;
    std::optional<Point> heldAt;
    bool pointerTarget = false;
    bool ownsApproach = false;
    bool closed = false;
    // The commands it was given, in order.
    QStringList calls;
};

// Adds a companion cat standing at `frame` to the controller's cat list and companions.
inline FakeCompanion* addCompanion(MewlinController& c, const Rect& frame,
                                   const QString& name = QStringLiteral("团子"))
{
    DeskCatProfile profile;
    profile.name = name;
    auto* companion = new FakeCompanion(c, profile, frame);
    // The controller becomes the owner and deletes the companion, so the caller must not delete
    // the returned pointer.
    companion->setParent(&c);
    DeskSettingsModel* settings = c.records().settings();
    QList<DeskCatProfile> cats = settings->cats();
    cats.append(profile);
    // The list is edited as a whole and put back before the companion joins the roster, so the
    // settings already hold its profile by then. Both sides are given the same profile.
    settings->setCats(cats);
    c.roster().insertCompanion(companion);
    return companion;
}
