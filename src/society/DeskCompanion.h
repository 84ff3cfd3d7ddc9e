#pragma once

#include "app/cat/DeskCatActions.h"
#include "app/model/geometry/DeskCatBody.h"
#include "app/model/geometry/DeskCatCorner.h"
#include "app/model/records/DeskCatRecords.h"
#include "platform/Screens.h"

#include <QObject>

class Panel;

// A companion cat with its own panel and page. Companions are not created yet: this stands in with the
// interface the desktop uses, does nothing and answers the neutral value. What the desktop loop, the ground
// update and quitting read or call is virtual, so a test double can stand in.
class DeskCompanion : public QObject, public DeskCatActions {
    Q_OBJECT
public:
    explicit DeskCompanion(const DeskCatProfile& profile, QObject* parent = nullptr);

    DeskCatProfile profile;

    // None until companions get their windows.
    virtual Panel* panel() const { return nullptr; }

    bool ready = false;
    bool moving = false;
    bool sleeping = false;
    bool canTossHat = false;
    bool hatLoose = false;
    bool dragging = false;
    std::optional<Point> dragGroundOrigin;

    virtual bool visible() const { return false; }
    virtual bool isTucked() const { return false; }
    virtual bool isEmerging() const { return false; }
    virtual bool canWatchCorner() const { return false; }
    virtual std::optional<ScreenInfo> screen() const { return std::nullopt; }
    // Scale and nest from the profile; no panel gives no origin or size.
    virtual DeskCatBody groundBody() const;
    // The head box in screen points; none without a panel.
    std::optional<Rect> contextMenuHead() const override { return std::nullopt; }
    virtual bool hit(Point) const { return false; }

    virtual void pointer(Point, double, bool) {}
    virtual void pollCorner(double, Point, bool, bool) {}
    void leaveCorner(bool, DeskCatCorner::Reason = DeskCatCorner::Reason::recall) {}
    void repositionAfterDisplayChange() {}
    // Keeps the changed profile.
    virtual void apply(const DeskCatProfile& changed) { profile = changed; }
    virtual void move(const ScreenInfo&) {}
    virtual void close() {}
    virtual void pet() {}
    virtual void idleAction(const QString&) {}
    void refreshWardrobe() {}

    // A menu's commands.
    void describe(PetMenuState& state) const override;
    void stroke() override { pet(); }
    void reload() override {}
    void meow() override {}
    void toggleSleep() override {}
    void toggleWalk() override {}
    void playProfession() override {}
    void playHat(bool) override {}
    // Asks for the profile with the nest (profileEdited).
    void giveNest(DeskNest nest) override;
    // Moves to the display, then tells `moved`.
    void moveTo(const ScreenInfo& screen) override;

signals:
    // A command changed the profile; the settings take it as the user's edit.
    void profileEdited(const DeskCatProfile& profile);
    void moved();
};
