#pragma once

#include "app/cat/CatHolds.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "society/DeskPibbinCornerItem.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskLampSettings.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class DeskCat;
class PetPage;
class Preferences;
class Random;

// The pibbin corner: which desk items exist and where they stand, showing them with the cats, the main
// cat's visits to them and the lamp's state. It sees the main cat's panel and page through its DeskCat and
// asks the rest of the desktop, the main cat's walks included, through the closures of `Desk`.
class PibbinCorner : public QObject {
    Q_OBJECT
public:
    struct Desk {
        DeskCat* cat = nullptr;
        Preferences* defaults = nullptr;
        Random* random = nullptr;
        DeskPibbinCornerItem::Services items;
        // The cat size factor of the preferences.
        std::function<double()> scale = [] { return 1.0; };
        // The desktop runs, the cats are not hidden by the user, the plan is not quiet, no broadcast-only.
        std::function<bool()> mayShow = [] { return false; };
        // The items may take the mouse at this point.
        std::function<bool(Point)> acceptsMouse = [](Point) { return false; };
        std::function<bool()> showingPet = [] { return false; };
        // Cats are hidden over a full-screen window on this display.
        std::function<bool(const ScreenInfo&)> fullScreen = [](const ScreenInfo&) { return false; };
        // The planner holds the main cat with one of the asked holds.
        std::function<bool(CatHolds asked)> plannerBusy = [](CatHolds) { return false; };
        // The user is busy with the cats: a menu open, the main cat held, the pointer hunted, a button down.
        std::function<bool()> userBusy = [] { return false; };
        std::function<bool()> keyboardPrivacy = [] { return false; };
        // The main cat is part of a visit between cats.
        std::function<bool()> visiting = [] { return false; };
        // The main cat is free for something that moves it; `interruptingIdle` may cut an idle action short.
        std::function<bool(bool interruptingIdle)> available = [](bool) { return false; };
        std::function<void()> deferRoutine = [] {};
        // A place for the main panel's origin near `target` on the ground of `area`.
        std::function<std::optional<Point>(Point target, const Rect& area)> groundPosition =
            [](Point, const Rect&) { return std::optional<Point>(); };
        std::function<void(const QString& name, double volume)> playSound = [](const QString&, double) {};
        // The main cat's walks: the action of the running one (none without a walk), the next token, a walk
        // the page was asked to play, stopping it, the next automatic walk; waking the cat when it naps.
        std::function<std::optional<QString>()> walkAction = [] { return std::optional<QString>(); };
        std::function<int()> nextToken = [] { return 0; };
        std::function<void(int token, Point start, const Rect& screen)> startWalk = [](int, Point,
                                                                                       const Rect&) {};
        std::function<void()> stopWalk = [] {};
        std::function<void()> scheduleWalk = [] {};
        std::function<void()> wake = [] {};
    };

    struct Visit {
        int id = 0;
        DeskCornerItem kind = DeskCornerItem::aquarium;
        int side = 0;
        double deadline = 0;
    };

    explicit PibbinCorner(const Desk& desk, QObject* parent = nullptr);
    ~PibbinCorner() override;

    void installPageHandlers(PetPage& page);
    // "pibbinCornerSelection" and the lamp keys.
    void readSwitches();

    const QSet<DeskCornerItem>& pibbinCornerSelection() const { return selection; }
    const DeskLampSettings& pibbinCornerLamp() const { return lamp; }
    DeskPibbinCornerItem* item(DeskCornerItem kind) const { return items.value(kind); }
    const std::optional<Visit>& pibbinCornerVisit() const { return visit; }
    // No automatic visit starts before this uptime.
    double nextPibbinCorner() const { return nextAt; }
    std::optional<DeskCornerItem> lastPibbinCorner() const { return last; }
    bool cornerItemShown() const;

    // Shows or hides one item and stores the selection under "pibbinCornerSelection".
    void setCornerItem(DeskCornerItem kind, bool shown);
    void updatePibbinCorner(Point mouse, double time, bool routineTick);
    void loadPibbinCorner();
    bool startPibbinCornerVisit(DeskCornerItem kind, bool manual);
    void playPibbinCornerVisit(int token);
    void stopPibbinCornerVisit();
    // The main cat's walk stopped: the visit ends and the aquarium stops tracking.
    void dropPibbinCornerVisit();
    void setPibbinCornerLamp(const DeskLampSettings& settings);
    // Quitting.
    void closeCornerItems();

private:
    void handleDone(const QJsonObject& message);
    void handleLampPress(const QJsonObject& message);
    void handleContact(const QJsonObject& message);
    // The running visit when `message` names it.
    bool isRunning(const QJsonObject& message) const;
    void automaticVisit(double time);
    void savePosition(DeskCornerItem kind, Point origin);
    double uptime() const;

    Desk desk;
    QHash<DeskCornerItem, DeskPibbinCornerItem*> items;
    QSet<DeskCornerItem> selection;
    DeskLampSettings lamp;
    std::optional<Visit> visit;
    double nextAt = 0;
    std::optional<DeskCornerItem> last;
};
