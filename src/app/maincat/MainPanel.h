// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/panel/PetInputView.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AgentNotices;
class CatPlace;
class CatRecordStore;
class CatRoster;
class CornerHideOut;
class DeskCat;
class GroundLayering;
class PlannerHooks;
class Visibility;

// The main cat's panel (on its DeskCat): making it, its size, and where it stands on which display.
class MainPanel : public QObject, public CatPanelPlace {
    Q_OBJECT
public:
    // What the panel uses of the desktop; the hub hands it in. What it tells the areas made after it are
    // its signals.
    struct Desk {
        DeskCat* cat = nullptr;   // the main cat: its panel, page and input view
        DesktopServices services; // the preferences and the screens
        CatRecordStore* records = nullptr;
        DeskActivities activities; // a study, the keyboard or toy out
        Visibility* visibility = nullptr;
        CornerHideOut* corner = nullptr;
        GroundLayering* ground = nullptr;
        CatRoster* roster = nullptr; // the companions find their places on new displays
        // The agents' reminder card goes over the drawn cat; the desk prop is reset when the displays change.
        AgentNotices* agents = nullptr;
        PlannerHooks* planner = nullptr;
    };
    MainPanel(Desk desk, QObject* parent);
    ~MainPanel() override;

    // Makes the panel with its page and input view, places it and loads the page.
    void createPanel();
    // The panel's size: the keyboard skin's, else the toy's, else the cat's; times the cat's scale.
    Size baseSize() const;
    // Fits the panel to the base size, keeping its centre x and bottom.
    void resizeOverlay(bool save) override;
    // Displays were added, removed or rearranged.
    void applicationDidChangeScreenParameters();

    // Display identity while connected: its number; none when missing (the key across re-plugs is
    // `CatPlace::displayKey`).
    static std::optional<uint32_t> displayID(const ScreenInfo& screen);
    // The panel's frame after study, from its frame before: the base size, its origin kept on the screen
    // nearest the old centre.
    Rect restingFrame(const Rect& before) const override;
    // A panel origin of the base size kept inside `area`.
    Point clamp(Point origin, const Rect& area, double margin) const override;
    // Places the cat on `screen`: its saved spot there, else `fallback`, else the default start.
    void restorePosition(const ScreenInfo& screen, std::optional<Point> fallback);
    // Writes "position", and for a display with a key "displayPositions" and "preferredDisplay".
    void savePosition() override;
    // The status menu's display item; `tag` is the screen's index.
    void moveToDisplay(int tag);
    // The screen whose frame holds the point, else the nearest.
    std::optional<ScreenInfo> screenNearPoint(Point point) const override;
    // The screen near a point when it is a numbered display.
    std::optional<ScreenInfo> displayNearPoint(Point point) const override;
    // The frame of the display nearest a point; the panel's without one.
    Rect displayFrameNear(Point point) const override;

signals:
    // The panel with its input view was made (before it is placed).
    void panelCreated();
    // The displays changed under the cat: before it is placed again; once the displays are applied.
    void displaysChanging();
    void displaysApplied();
    // The status menu's display item chose a display for the cat.
    void displayChosen(const ScreenInfo& screen);

private:
    Desk desk;
    DeskCat& cat;
    Size petSize{356, 272};
    double playHeight = 367;
    Size keyboardSize{444, 301};
    std::unique_ptr<CatPlace> place;
    bool started = false; // the desktop has started
};
