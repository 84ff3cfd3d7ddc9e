// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/DesktopServices.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AgentNotices;
class CenterBindings;
class CaptureStreaming;
class CatBonds;
class CatDirectory;
class CatRecordStore;
class CatRoster;
class CatVisits;
class CatWalks;
class CornerHideOut;
class CursorHunt;
class DeskCat;
class DeskSounds;
class DeskDistribution;
class DesktopLoop;
class GroundLayering;
class IdleRoutine;
class KeyboardPlay;
class MainCat;
class MainCatState;
class MainPanel;
class Menus;
class PibbinCorner;
class PlannerHooks;
class Preferences;
class StudyMode;
class TabletPen;
class Termination;
class ToyPlay;
class Visibility;

// The hub of the desktop and the application's delegate: it makes one object per area in a fixed order,
// hands each its Desk, connects them and runs start-up, suspend and resume; it holds no product rule. The
// main cat's stack (`primaryCat`) tells its page's start, failure and reload by signals, and the desktop's
// own moments (the start, the displays, the workspace asleep or awake, the day, quitting) are the signals
// of `DeskMoments` (`services().moments`), told by the hub, by `Termination` and by the platform's events
// it watches; each area that cares connects itself to them as it is made.
class MewlinController : public QObject {
    Q_OBJECT
public:
    explicit MewlinController(const DesktopServices& services, QObject* parent = nullptr);
    ~MewlinController() override;

    // The launch, once the event loop runs: start-up, the status title, the update checker's first check.
    void applicationDidFinishLaunching();
    // Reads every stored switch and record; makes the menus, the panel, the companions and the long-lived
    // objects' callbacks; schedules the first visit and walk and starts the desktop loop.
    void startDesktop();
    bool desktopStarted() const { return started; }
    // The session became active or inactive, or the machine slept or woke.
    void setWorkspaceActive(bool active);

    // The platform the desktop runs on (`defaults` is its preference store).
    const DesktopServices& services() const { return platform; }
    Preferences* defaults() const { return platform.defaults; }
    double uptime() const;

    // The main cat's own stack: panel, page, input view, body and corner state.
    DeskCat& primaryCat() const { return *primaryCat_; }
    // What the main cat is doing (its nap, walk, tokens, holds and last touch), made right after its
    // stack so every area holds it.
    MainCatState& mainCatState() const { return *mainCatState_; }
    // The cats by id and who follows whom, made before the society that asks it.
    CatDirectory& catDirectory() const { return *catDirectory_; }
    // The top floor: what only the main cat does (MainPanel, MainCat, CornerHideOut, Visibility), the loop
    // and the ground, the records, the menus, the bindings and termination.
    MainPanel& mainPanel() const { return *mainPanel_; }
    MainCat& mainCat() const { return *mainCat_; }
    CornerHideOut& corner() const { return *corner_; }
    Visibility& visibility() const { return *visibility_; }
    DesktopLoop& loop() const { return *loop_; }
    GroundLayering& ground() const { return *ground_; }
    CatRecordStore& records() const { return *records_; }
    Menus& menus() const { return *menus_; }
    CenterBindings& centerBindings() const { return *centerBindings_; }
    Termination& termination() const { return *termination_; }
    // Areas of the other subsystems. The society: companions, walks, visits and company, bonds, the idle
    // routine, the pibbin corner; then the agents' notices and the planner.
    CatRoster& roster() const { return *roster_; }
    CatWalks& walks() const { return *walks_; }
    CatVisits& visits() const { return *visits_; }
    CatBonds& bonds() const { return *bonds_; }
    IdleRoutine& routine() const { return *routine_; }
    PibbinCorner& pibbinCorner() const { return *pibbinCorner_; }
    AgentNotices& agents() const { return *agents_; }
    PlannerHooks& planner() const { return *planner_; }
    // The desk activities, one area per concern (study mode among them), and the update checker.
    KeyboardPlay& keyboard() const { return *keyboard_; }
    TabletPen& tabletPen() const { return *tabletPen_; }
    CaptureStreaming& streaming() const { return *streaming_; }
    ToyPlay& toys() const { return *toys_; }
    CursorHunt& cursorHunt() const { return *cursorHunt_; }
    DeskSounds& sounds() const { return *sounds_; }
    StudyMode& study() const { return *study_; }
    DeskDistribution& distribution() const { return *distribution_; }

signals:
    // The main cat's page said "ready" and was told what it shows (tests and the launch log), from the
    // desktop's moments.
    void rendererReady();
    // Tells the areas the application quits, as `Termination` does: handed on to the desktop's moments.
    void quitting();

private:
    DesktopServices platform;
    bool started = false;

    // Created in this order (the constructor) and destroyed in the reverse. An area's Desk holds the areas
    // above it and the ground-floor objects by reference and asks those below it only through getters.
    // Nothing reads a preference key, shows a window or starts a timer while they are made.
    std::unique_ptr<DeskDistribution> distribution_;
    std::unique_ptr<CatRecordStore> records_;
    std::unique_ptr<DeskCat> primaryCat_;
    std::unique_ptr<MainCatState> mainCatState_;
    std::unique_ptr<CatDirectory> catDirectory_;
    std::unique_ptr<KeyboardPlay> keyboard_;
    std::unique_ptr<CaptureStreaming> streaming_;
    std::unique_ptr<TabletPen> tabletPen_;
    std::unique_ptr<CursorHunt> cursorHunt_;
    std::unique_ptr<ToyPlay> toys_;
    std::unique_ptr<DeskSounds> sounds_;
    std::unique_ptr<AgentNotices> agents_;
    std::unique_ptr<StudyMode> study_;
    std::unique_ptr<IdleRoutine> routine_;
    std::unique_ptr<CatVisits> visits_;
    std::unique_ptr<CatWalks> walks_;
    std::unique_ptr<CatBonds> bonds_;
    std::unique_ptr<CatRoster> roster_;
    std::unique_ptr<GroundLayering> ground_;
    std::unique_ptr<Visibility> visibility_;
    std::unique_ptr<CornerHideOut> corner_;
    std::unique_ptr<PlannerHooks> planner_;
    std::unique_ptr<MainPanel> mainPanel_;
    std::unique_ptr<PibbinCorner> pibbinCorner_;
    std::unique_ptr<MainCat> mainCat_;
    std::unique_ptr<CenterBindings> centerBindings_;
    std::unique_ptr<Termination> termination_;
    std::unique_ptr<DesktopLoop> loop_;
    std::unique_ptr<Menus> menus_;
};
