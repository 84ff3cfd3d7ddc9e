// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatVisibility.h"
#include "pet/model/geometry/DeskFullScreen.h"

#include "platform/Geometry.h"

#include <QObject>

#include <functional>
#include <optional>

class AgentNotices;
class CatBonds;
class CatHideOut;
class CatRecordStore;
class CatRoster;
class DeskCat;
struct ScreenInfo;

// Whether the main cat is on screen: hidden by the user, over full-screen windows, in the corner, during
// do-not-disturb or while the session sleeps.
class Visibility : public QObject, public CatVisibility {
    Q_OBJECT
public:
    // What visibility uses of the desktop; the hub hands it in. What it tells the areas about the cat
    // leaving or coming back on screen are its signals.
    struct Desk {
        DeskCat* cat = nullptr;   // the main cat: its panel and page
        DesktopServices services; // the clock, the screens and the windows on them
        CatRecordStore* records = nullptr;
        // A study, stream-only, the pointer hunt; what plays with the cat or sounds ends when it goes.
        DeskActivities activities;
        CatRoster* roster = nullptr;    // the companions' windows follow the main cat's
        CatBonds* bonds = nullptr;      // strokes and purrs end when the cat goes
        AgentNotices* agents = nullptr; // the reminder follows what is shown
        // Made after visibility: the corner hide-out.
        std::function<CatHideOut&()> corner;
    };
    Visibility(Desk desk, QObject* parent);
    ~Visibility() override;

    bool showingPet() const override;
    // The main cat is shown outside a study: what is drawn beside it (keys, pen) may show.
    bool showingOutsideStudy() const override;
    // The cats may be on screen at all: the loop runs, the user did not hide them, no do-not-disturb, not
    // stream-only.
    bool catsMayShow() const override;
    // A companion on `screen` is shown: the cats may show and no full-screen window hides that display.
    bool catsShowOn(const std::optional<ScreenInfo>& screen) const override;
    // The corner items hide over a full-screen window on that display (when the user asked for it).
    bool hidesForFullScreenOn(const ScreenInfo& screen) const override;
    // The user hid the cats; setting it mirrors into the control window and refreshes an open menu.
    bool hidden() const override { return hiddenByUser; }
    void setHidden(bool hidden);
    // Clears the user's hiding (and applies it) before a command that shows the cat.
    void unhide();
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
    // The main cat is shown again (its panel in front, its page told).
    void shown();
    // The main cat goes off screen (before its panel is ordered out).
    void hiding();
    // What is shown was applied again: what is drawn beside the cat and the desktop's timer follow.
    void applied();
    // A full-screen window now covers the cat's display; the user's hide or show command comes in.
    void coveredByFullScreen();
    void toggling();
    // The cat goes off screen with no reminder to reveal it in its corner: a corner motion under way ends.
    void cornerMotionDropped();

private:
    std::optional<ScreenInfo> screenNear(Point point) const;
    // Whether the cat's display (and each companion's) is covered, from the windows last read.
    void applyFullScreen();

    Desk desk;
    bool watchingWindows = false;
    bool windowsChanged = true;
    bool hiddenByUser = false;
    bool fullScreenHidden = false;
    bool asleep = false; // the session is inactive or the machine sleeps
    DeskFullScreen fullScreen;
    double lastFullScreenCheck = -INFINITY;
};
