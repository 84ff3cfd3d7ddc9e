#pragma once

#include "pet/cat/CatVisibility.h"
#include "pet/model/geometry/DeskFullScreen.h"

#include "platform/Geometry.h"

#include <QObject>

#include <functional>
#include <optional>

class AgentNotices;
class CaptureStreaming;
class CatHideOut;
class CatRecordStore;
class Clock;
class CursorHunt;
class DeskCat;
class DeskSounds;
class KeyboardPlay;
class Screens;
class StudyMode;
class ToyPlay;
class WindowList;
struct ScreenInfo;

// Whether the main cat is on screen: hidden by the user, over full-screen windows, in the corner, during
// do-not-disturb or while the session sleeps.
class Visibility : public QObject, public CatVisibility {
    Q_OBJECT
public:
    // What visibility uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its panel and page
        const Clock* clock = nullptr;
        Screens* screens = nullptr;
        WindowList* windows = nullptr;
        CatRecordStore* records = nullptr;
        StudyMode* study = nullptr;
        AgentNotices* agents = nullptr;
        CaptureStreaming* streaming = nullptr;
        DeskSounds* sounds = nullptr;
        KeyboardPlay* keyboard = nullptr;
        ToyPlay* toys = nullptr;
        CursorHunt* cursorHunt = nullptr;
        std::function<std::optional<ScreenInfo>(Point)> screenNearPoint;
        // The desktop loop: suspended; its pointer hunt and held cursor end; its timer is chosen again.
        std::function<bool()> suspended;
        std::function<void()> resetPointerHunt;
        std::function<void()> dropCursorHold;
        std::function<void()> refreshTimer;
        // The corner hide-out (made after visibility): the cat is in it, peeks out with a reminder, may come
        // out; its motion ends.
        std::function<CatHideOut&()> corner;
        // The planner: do-not-disturb, the work prop, the day's card and the reminder motion.
        std::function<bool()> quiet;
        std::function<void()> updateWorkPropVisibility;
        std::function<void()> dismissToday;
        std::function<void()> endReminderMotion;
        // The main cat: notes the user, sleeps, walks.
        std::function<void(double at)> noteInteraction;
        std::function<bool()> asleep;
        std::function<void()> scheduleWalk;
        std::function<void()> stopWalk;
        // The companions: the stroke and the purring end; their windows follow the main cat's.
        std::function<void()> resetStroke;
        std::function<void()> forgetPurrLevels;
        std::function<void()> updateCompanionVisibility;
    };

    Visibility(Desk desk, QObject* parent);
    ~Visibility() override;

    bool showingPet() const override;
    // The main cat is shown outside a study: what is drawn beside it (keys, pen) may show.
    bool showingOutsideStudy() const;
    // The cats may be on screen at all: the loop runs, the user did not hide them, no do-not-disturb, not
    // stream-only.
    bool catsMayShow() const override;
    // A companion on `screen` is shown: the cats may show and no full-screen window hides that display.
    bool catsShowOn(const std::optional<ScreenInfo>& screen) const;
    // The corner items hide over a full-screen window on that display (when the user asked for it).
    bool hidesForFullScreenOn(const ScreenInfo& screen) const override;
    // The user hid the cats; setting it mirrors into the control window and refreshes an open menu.
    bool hidden() const override { return hiddenByUser; }
    void setHidden(bool hidden);
    bool hiddenForFullScreen() const override { return fullScreenHidden; }
    bool keptOffScreen() const override;

    void updateVisibility() override;
    // The status-menu command that hides or shows the cats.
    void toggleVisibility();
    void updateFullScreenVisibility();
    void fullScreenEnvironmentChanged();
    // The desktop loop's check, at most once per poll interval; with a window list that tells of its
    // changes, the windows are asked only after a change or while a display waits out its grace.
    void pollFullScreen(double at);
    const DeskFullScreen& fullScreenState() const override { return fullScreen; }

signals:
    // The user hid the cat or showed it again.
    void hiddenChanged(bool hidden);
    // The cats left the screen for a full-screen window or stream-only: an open context menu closes.
    void leftScreen();

private:
    // Whether the cat's display (and each companion's) is covered, from the windows last read.
    void applyFullScreen();

    Desk desk;
    bool watchingWindows = false;
    bool windowsChanged = true;
    bool hiddenByUser = false;
    bool fullScreenHidden = false;
    DeskFullScreen fullScreen;
    double lastFullScreenCheck = -INFINITY;
};
