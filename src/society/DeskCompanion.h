#pragma once

#include "app/DeskCatBody.h"
#include "app/DeskCatCorner.h"
#include "app/DeskCatRecords.h"
#include "platform/Screens.h"

#include <QObject>

class Panel;

// A companion cat with its own panel and page. Companions are not created yet: this stands in with the
// interface the desktop uses, does nothing and answers the neutral value.
class DeskCompanion : public QObject {
    Q_OBJECT
public:
    explicit DeskCompanion(const DeskCatProfile& profile, QObject* parent = nullptr);

    DeskCatProfile profile;

    // None until companions get their windows.
    Panel* panel() const { return nullptr; }

    bool ready = false;
    bool moving = false;
    bool sleeping = false;
    bool canTossHat = false;
    bool hatLoose = false;
    bool dragging = false;
    std::optional<Point> dragGroundOrigin;

    bool visible() const { return false; }
    bool isTucked() const { return false; }
    bool isEmerging() const { return false; }
    bool canWatchCorner() const { return false; }
    std::optional<ScreenInfo> screen() const { return std::nullopt; }
    // Scale and nest from the profile; no panel gives no origin or size.
    DeskCatBody groundBody() const;
    // The head box in screen points; none without a panel.
    std::optional<Rect> contextMenuHead() const { return std::nullopt; }
    bool hit(Point) const { return false; }

    void pointer(Point, double, bool) {}
    void pollCorner(double, Point, bool, bool) {}
    void leaveCorner(bool, DeskCatCorner::Reason = DeskCatCorner::Reason::recall) {}
    void repositionAfterDisplayChange() {}
    // Keeps the changed profile.
    void apply(const DeskCatProfile& changed) { profile = changed; }
    void move(const ScreenInfo&) {}
    void close() {}
    void reload() {}
    void pet() {}
    void meow() {}
    void toggleSleep() {}
    void toggleWalk() {}
    void playProfession() {}
    void playHat(bool) {}
    void idleAction(const QString&) {}
    void refreshWardrobe() {}
};
