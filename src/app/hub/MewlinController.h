#pragma once

#include "activities/DeskBroadcast.h"
#include "activities/DeskCapture.h"
#include "activities/model/DeskKeyFollowState.h"
#include "activities/DeskKeyMonitor.h"
#include "activities/model/DeskMouseHunt.h"
#include "activities/DeskTabletMonitor.h"
#include "activities/model/DeskTypingStats.h"
#include "activities/DeskVocabulary.h"
#include "agents/DeskAgentInbox.h"
#include "agents/model/DeskAgentNotice.h"
#include "agents/DeskAgentReminder.h"
#include "agents/DeskCodexActivity.h"
#include "app/model/geometry/DeskCatCorner.h"
#include "app/model/records/DeskCatRecords.h"
#include "app/model/geometry/DeskFullScreen.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/panel/DeskPetPanel.h"
#include "app/model/records/DeskRoutine.h"
#include "app/hub/DesktopServices.h"
#include "app/panel/PetInputView.h"
#include "app/model/page/PetRendererRecovery.h"
#include "center/DeskControlWindow.h"
#include "planner/model/DeskFocus.h"
#include "planner/DeskPlanController.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/model/DeskWorkCommand.h"
#include "planner/DeskWorkProp.h"
#include "planner/DeskWorkSession.h"
#include "platform/Alerts.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskLampSettings.h"
#include "society/DeskPibbinCornerItem.h"
#include "society/model/DeskStrokeInput.h"
#include "society/model/DeskWalkPlan.h"
#include "ui/model/PetMenuVocabulary.h"
#include "updates/DeskDistribution.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Panel;
class PetContextMenu;
class PetInputView;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class WebView;

// The hub of the desktop: owns one instance of every long-lived object, the
// main cat's panel, page and input, and the state of the desktop. Methods are
// defined in the files of the subsystem that owns them.
class MewlinController : public QObject {
    Q_OBJECT
public:
    explicit MewlinController(const DesktopServices& services, QObject* parent = nullptr);
    ~MewlinController() override;

    // --- Nested types
    struct SleepStage {
        enum class Kind { yawning, awake, asleep };
        Kind kind = Kind::awake;
        bool automatic = false;  // yawning only
        static SleepStage yawning(bool automatic) { return {Kind::yawning, automatic}; }
        static SleepStage awake() { return {}; }
        static SleepStage asleep() { return {Kind::asleep, false}; }
        bool operator==(const SleepStage&) const = default;
    };
    struct CompanyEncounter {
        QUuid guest;
        QUuid host;
    };
    struct CompanyStage {
        CompanyEncounter encounter;
    };
    struct CompanyHistory {
        QDateTime last;
        qint64 rounds = 0;
        bool operator==(const CompanyHistory&) const = default;
    };
    // A pair of cat ids, smaller first.
    using CatPair = std::pair<QUuid, QUuid>;
    struct Patrol {
        int token = 0;
        Point start;
        Rect screen;
        QString action;
    };
    struct PibbinCornerVisit {
        int id = 0;
        DeskCornerItem kind = DeskCornerItem::aquarium;
        int side = 0;
        double deadline = 0;
    };
    struct RenderedWork {
        QString scene;
        QString phase;
        int progress = 0;
        bool showsProps = false;
        bool operator==(const RenderedWork&) const = default;
    };
    struct GroundRoute {
        int token = 0;
        Point waypoint;
        Point origin;
        double turnSide = 0;
    };
    struct Visit {
        QUuid guest;
        QUuid host;
        Point destination;
        QString style;
        bool manual = false;
        double expiresAt = 0;
    };
    struct LastIdleAction {
        std::optional<DeskRoutine::Gesture> gesture;
        bool longActivity = false;
    };
    struct LastCompany {
        QUuid partner;
        double time = 0;
    };
    struct CursorHuntSample {
        Point point;
        bool replaceable = false;
        QString zone;
    };
    struct CursorGrip {
        int token = 0;
        Point point;
        double expiresAt = 0;
    };
    struct CursorJumpFrame {
        int token = 0;
        Rect base;
    };

    // --- Start-up
    void applicationDidFinishLaunching();
    void startDesktop();
    void setWorkspaceActive(bool active);
    void scheduleWalk(bool first);

    // --- Page loading and bridge
    void loadPet();
    void loadFailed(const QString& message);
    void reloadPet();
    // Calls window.orvoDesktop?.<name>(<json>) once the page is ready. False
    // when the value cannot be written as JSON (a non-finite number); callers
    // ignore it.
    bool send(const QString& name, const QJsonValue& value = QJsonValue::Null);
    void receive(const QString& name, const QJsonValue& body, bool mainFrame);
    bool allowsNavigation(const QUrl& url) const;
    void webContentProcessDidTerminate(WebView* view);
    void showDeskCornerAnimation(const DeskCatCorner::Animation& animation, Panel* panel, Point origin,
                                 const std::function<void(const QString&, const QJsonValue&)>& call);

    // --- Desktop core, state
    QString log = QStringLiteral(MEWLIN_APP_ID);
    // The platform the desktop runs on (`defaults` is its preference store).
    DesktopServices services;
    Preferences* const defaults;
    DeskDistribution distribution;
    bool desktopStarted = false;
    Size petSize{356, 272};
    double playHeight = 367;
    Size keyboardSize{444, 301};
    DeskKeyMonitor keys;
    DeskTabletMonitor tablet;
    DeskCapture capture;
    DeskBroadcast broadcast;
    DeskAgentInbox agentInbox;
    DeskCodexActivity codexActivity;
    DeskAgentReminder agentReminder;
    QSet<QString> presentedAgentNotices;
    QList<DeskAgentNotice> agentNotices;
    bool followsTablet = true;
    std::optional<DeskTabletSample> lastTablet;
    Rect lastTabletDisplay;
    QPointer<QMenu> menu;
    QPointer<QSystemTrayIcon> statusItem;
    bool statusMenuOpen = false;
    PetContextMenu* contextMenu = nullptr;  // the open context menu, at most one
    DeskPlanController today;
    DeskWorkSession workSession;
    DeskWorkProp workProp;
    QHash<DeskCornerItem, DeskPibbinCornerItem*> pibbinCornerItems;
    QSet<DeskCornerItem> pibbinCornerSelection;
    DeskLampSettings pibbinCornerLamp;
    std::optional<PibbinCornerVisit> pibbinCornerVisit;
    double nextPibbinCorner = 0;
    std::optional<DeskCornerItem> lastPibbinCorner;
    bool onFocusMat = true;
    std::optional<RenderedWork> renderedWork;
    bool showsWorkProps = true;
    DeskVocabulary vocabulary;
    std::optional<Rect> vocabularyFrame;
    std::optional<QList<Rect>> studyBounds;
    std::optional<QString> studyExitToken;
    QPointer<QTimer> studyExitFallback;
    QPointer<DeskPetPanel> panel;
    QPointer<WebView> web;
    QPointer<PetInputView> input;
    DeskControlWindow controlWindow;
    QHash<QUuid, DeskCompanion*> companions;
    std::optional<Visit> visit;
    std::optional<CompanyStage> greeting;
    QHash<CatPair, CompanyHistory> companyHistory;
    QHash<QUuid, QUuid> followers;
    double primaryHeading = 0;
    bool followsPullPointer = false;
    double primaryLying = 0;
    double primaryLift = 0;
    QHash<QUuid, GroundRoute> groundRoutes;
    QHash<QUuid, double> lastContactCue;
    QHash<QUuid, double> idleActionUntil;
    QHash<QUuid, LastIdleAction> lastIdleAction;
    double routineQuietUntil = 0;
    QHash<QUuid, double> nextIdleAction;
    double nextVisit = 0;
    QHash<QUuid, LastCompany> lastCompany;
    bool automaticVisits = true;
    QPointer<QTimer> catSave;
    std::optional<DeskFocus> focus;
    QString focusStatus;
    std::optional<int> breakMotionToken;
    std::optional<DeskToy> activeToy;
    std::optional<DeskKeyboardSkin> activeKeyboard;
    std::optional<Rect> keyboardArea;
    bool followKeyboard = false;
    DeskKeyFollowState keyboardFollowing = DeskKeyFollowState::off;
    DeskTypingStats typingStats;
    double lastTypingReadout = 0;
    double lastKeyboardPermissionCheck = -INFINITY;
    bool keyboardPrivacy = false;
    double lastSecureInputAt = -INFINITY;
    QPointer<QTimer> timer;
    bool desktopSuspended = false;
    bool inputIdle = false;
    bool ready = false;
    std::optional<DeskCatCorner> corner;
    std::optional<DeskCatCorner::Animation> cornerAnimation;
    std::function<void()> cornerArrival;
    std::optional<ScreenInfo> cornerDrop;
    bool hiddenForFullScreen = false;
    DeskFullScreen fullScreen;
    double lastFullScreenCheck = -INFINITY;
    double lastRoutineCheck = -INFINITY;
    bool interacting = false;
    SleepStage sleepStage;
    std::optional<double> automaticNapEndsAt;
    int sleepToken = 0;
    DeskIdleSleep idleSleep = DeskIdleSleep::thirtySeconds;
    bool clickThrough = false;
    bool automatic = true;
    bool muted = false;
    int generation = 0;
    std::optional<Patrol> patrol;
    std::optional<int> performanceToken;
    std::optional<QString> nextManualAction;
    QList<QList<double>> hitAreas;
    QList<QList<double>> toyAreas;
    QList<QList<double>> hatAreas;
    bool canTossHat = false;
    bool holdingHat = false;
    double lastInputReport = 0;
    std::optional<Point> lastMousePosition;
    std::shared_ptr<void> mouseClickMonitor;
    std::optional<Point> cursorToyPoint;
    DeskStrokeInput strokeInput;
    QHash<QUuid, DeskBond> bonds;
    QHash<QUuid, QHash<QString, double>> bondEventAt;
    QSet<QUuid> seenThisLaunch;
    double lastBondHeartbeat = -INFINITY;
    QHash<QUuid, float> purrLevels;
    DeskMouseHunt mouseHunt;
    bool pointerHunting = false;
    std::optional<CursorHuntSample> cursorHuntSample;
    std::optional<CursorGrip> cursorGrip;
    std::optional<CursorJumpFrame> cursorJumpFrame;
    double nextWalk = INFINITY;
    double lastInteractionAt = 0;
    PetRendererRecovery rendererRecovery;
    std::optional<QString> error;
    bool revealReminderCat = false;
    double reminderMotionUntil = 0;
    std::optional<DeskReminderMotion> reminderMotion;

    // The user hid the cats; setting it mirrors into the control window and
    // refreshes an open context menu.
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);

    // --- Desktop core: visibility, corner, walks, menus, bindings, positions
    bool showingPet() const;
    void updateVisibility();
    void updateFullScreenVisibility();
    void fullScreenEnvironmentChanged();
    bool canRevealCorner() const;
    void startCornerAnimation(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason,
                              std::optional<ScreenInfo> on, std::optional<Point> from);
    void finishCornerAnimation();
    void stopWalk(bool preservingDrag);
    void resumeManualAction();
    void setWearingProfession(bool wearing, const QUuid& cat);
    void refreshWardrobes();
    void createMenus();
    void refreshStatusTitle();
    void refreshSettingsOptions();
    void bindSettingsModel();
    void openControlCenter(const QUuid& cat, DeskCenterPage page);
    // Rebuilds an open context menu's state, or dismisses it when its cat is gone.
    void refreshContextMenu();

    // What a page's "sound" asks to play, given the desktop's state.
    struct SoundConditions {
        bool keyboardOut = false;
        bool keySoundsAllowed = false;  // no keyboard privacy, no secure input
        bool toyOut = false;
        bool mainCatGreets = false;
    };
    struct SoundPlay {
        QString name;
        double volume = 0;
        double rate = 1;
        bool key = false;      // a key click
        bool inVoice = false;  // played in the cat's voice (its sample and rate)
    };
    static std::optional<SoundPlay> soundRequest(const QJsonObject& body, const SoundConditions& now);

    static CatPair catPair(const QUuid& a, const QUuid& b);
    // The stored company history: each entry's set of cat ids and its record.
    static std::optional<QList<std::pair<QSet<QUuid>, CompanyHistory>>>
    companyHistoryFromJson(const QJsonValue& value);

    // The page's "ready" came in (for tests and the launch log).
signals:
    void rendererReady();

private:
    void installKeyCallback();
    void installPlannerCallbacks();
    void registerObservers();

    bool hidden_ = false;
    QList<QMetaObject::Connection> observers;
    double uptime() const;
    void handleFrame(const QJsonObject& body);
    void handleSound(const QJsonObject& body);
    void handleFinished(const QJsonObject& body);

public:
    // --- Main cat panel, positions and input
    void createPanel();
    // The main panel's size: the keyboard skin's, else the toy's, else the cat's; times the cat's scale.
    Size baseSize() const;
    // Fits the panel to the base size, keeping its centre x and bottom.
    void resizeOverlay(bool save);
    // Displays were added, removed or rearranged.
    void applicationDidChangeScreenParameters();

    // Display identity: the number while connected, the key across re-plugs; none when missing.
    static std::optional<uint32_t> displayID(const ScreenInfo& screen);
    static std::optional<QString> displayKey(const ScreenInfo& screen);
    // A main-panel origin of the base size kept inside `area`.
    Point clamp(Point origin, const Rect& area, double margin) const;
    // Places the main cat on `screen`: its saved spot there, else `fallback`, else the default start.
    void restorePosition(const ScreenInfo& screen, std::optional<Point> fallback);
    // Writes "position", and for a display with a key "displayPositions" and "preferredDisplay".
    void savePosition();
    void savePlacement(DeskCompanion* companion);
    // The status menu's display item; `tag` is the screen's index.
    void moveToDisplay(int tag);
    // The main cat held in the air or dragged along the ground; `to` is the proposed origin.
    void movePet(Point to, Point mouse, const PetInputView::Drag& drag);

    // The main cat's reactions to its input view and the desk prop.
    void installInputCallbacks();
    void petPressed(bool onProp);
    void petMoved(Point origin, Point mouse, const PetInputView::Drag& drag);
    void petReleased(const PetInputView::Release& release);
    bool petPropHit(Point point) const;
    void petPropEvent(const QString& type, Point point);
    void petShowMenu(Point point);

    // The main cat in the screen corner, the context menu and the control center's displays.
    void tuckCat(const ScreenInfo& screen);
    void leaveCorner(bool animated, DeskCatCorner::Reason reason);
    void showContextMenu(Point at, const QUuid& cat);
    void updateControlDisplays();
    // Saves the cat records shortly after the last edit.
    void scheduleCatSave();

    // --- Desktop loop, ground and termination
    // The desktop timer's interval in seconds by the first rule that applies; none while suspended.
    std::optional<double> desktopInterval() const;
    // Keeps the timer when its interval still holds, else replaces or removes it.
    void refreshDesktopTimer();
    // One tick of the desktop.
    void pollDesktop();
    // Where the pointer is beside the cat: "head", "above", "side" or "body" (`local` in panel points).
    static QString cursorZone(Point local, const QList<QList<double>>& hitAreas, double scale);
    // The pointer is beside or above the cat, close enough to be stalked.
    static bool cursorNear(Point local, const QString& zone, const QList<QList<double>>& hitAreas, double scale);
    // Holds or lets go of the grip and sends the pointer to the page when it moved or changed zone.
    void huntCursor(Point local, bool replaceable, const QString& zone);
    // Global input, read from the platform; none without a global input service.
    double systemIdleSeconds() const;
    int pressedMouseButtons() const;
    // The screen whose frame holds the point, else the nearest.
    std::optional<ScreenInfo> screenNearPoint(Point point) const;
    // Companions in the order of the cat list.
    QList<std::pair<QUuid, DeskCompanion*>> orderedCompanions() const;

    // Ground placement and layering of every cat window.
    std::optional<DeskCatBody> groundBody(const QUuid& cat, bool reservingLanding) const;
    Panel* windowForCat(const QUuid& cat) const;
    std::optional<Point> groundPosition(const QUuid& cat, Point target, const Rect& area,
                                        const DeskGroundMotion& motion);
    void updateGround();

    // Quitting. Every way out ends in `terminate`: it asks when the user can answer, then quits the
    // application, whose end runs `applicationWillTerminate` once.
    enum class TerminateReply { terminateNow, terminateCancel };
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    void terminate(bool userCanAnswer);
    static AlertRequest unsavedMemoAlert(const std::optional<QString>& saveError);
    // Answers the quit alert; without it the quit is cancelled and the memo kept.
    Alerts* alerts = nullptr;
    bool askingToTerminate = false;  // the quit alert is open
    bool terminating = false;        // the application is quitting
    bool terminated = false;         // everything has been stopped and written

    // Steps of the loop and of quitting whose topics stand in until they are built.
    bool showingCornerPeek() const;
    void pollCorner(double at, Point mouse, bool allowed, bool ownsApproach);
    std::optional<Rect> contextMenuFrame() const;
    void keepContextMenuClear();
    void dismissContextMenu();
    void setSleeping(bool sleeping, bool automatic);

    // --- Cat records
    // The settings model; its `cats` is the live cat list, main cat first.
    DeskSettingsModel* const settings = new DeskSettingsModel(this);
    DeskPreferences preferences;
    // The main cat's look.
    DeskAppearance appearance;
    // Saved positions of the companions by cat id.
    QHash<QUuid, DeskCatPlacement> placements;
    // Keys whose stored value could not be decoded in this run.
    QSet<QString> unreadableKeys;

    void loadCatProfiles();
    void saveCatProfiles();
    void savePreferences();
    // Hands the JSON stored as data under `key` to `decode`, which answers whether it accepted it. False
    // when the key is missing. A stored value that cannot be decoded is kept under "<key>.unreadable"
    // before anything writes the key again, and logged once.
    bool decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode);
    // Stores `json` as data under `key`.
    void storeJson(const QString& key, const QJsonValue& json);

public:
    // --- Later subsystems: controller methods
    // Stops the cached player of one named sound.
    void stopSound(const QString& name);

    // Cat society: companions, visits, walks, bonds, purring, the pibbin corner.
    void synchronizeCompanions();
    void addCompanion();
    void removeCompanion(const QUuid& id);
    void makeFamily();
    void pollRoutine(double at, Point mouse, bool pointerBusy);
    void deferRoutine(const QUuid& cat);
    void startVisit(const QUuid& from, bool manual);
    void visitFromMenu();
    void completeVisit(const QUuid& guest);
    void cancelVisit(const QUuid& cat);
    bool isVisiting(const QUuid& cat) const;
    void moveCompanyCat(const QUuid& cat, int token, double distance);
    void groundContact(const QUuid& cat);
    void inviteFollowers(const QUuid& leader, const DeskWalkPlan& plan);
    void finishFollowing(const QUuid& cat);
    void stopFollowers(const QUuid& leader);
    void startWalk(bool local);
    void stepAside(const QUuid& cat, int side);
    // `point` in view coordinates, y from the top.
    void stroke(const std::optional<Point>& point);
    void feedCat(const QUuid& cat);
    void handleBond(const QJsonValue& body, const QUuid& cat);
    void sendBond(const QUuid& cat);
    void setPurr(double level, const QUuid& cat);
    void refreshPurr();
    void markSeenCats();
    void updateBondVisits(double at);
    void saveBonds(bool publish);
    void saveCompanyHistory();
    void exportBond(const QUuid& cat);
    void importBond(const QUuid& cat);
    void updateCompanionVisibility();
    void updatePibbinCorner(Point mouse, double time, bool routineTick);
    void playPibbinCornerVisit(int token);
    void stopPibbinCornerVisit();
    void setPibbinCornerLamp(const DeskLampSettings& lamp);

    // Agent integration: notices and the reminder card.
    void updateAgentNotices();
    void showAgentReminder();
    void openAgentNotice(const DeskAgentNotice& notice);
    // Status-menu action; `representedObject` is the client id.
    void copyAgentConfiguration(const QVariant& representedObject);

    // Desk activities: keyboard.
    void refreshKeyboardMonitor();
    void updateKeyboardFollow(DeskKeyFollowState state);
    bool updateKeyboardPrivacy(double at);
    void toggleKeyboardFollowing();
    void openKeyboardPermissions();
    void pickKeyboard(DeskKeyboardSkin skin);
    void clearKeyboard();
    void playKeySound(const QString& name, double volume, double rate);
    void stopKeySounds();
    void updateTypingReadout(double at);

    // Desk activities: tablet pen, capture window and streaming. Menu actions get the item's represented
    // object.
    void toggleTabletFollowing();
    void showCapture(const QVariant& representedObject);
    void closeCapture();
    void copyBroadcastURL();
    void toggleBroadcastOnly();
    void stopBroadcast();

    // Desk activities: focus, water and reminder motions.
    void startFocus(int minutes, const std::optional<QString>& title);
    void toggleFocusPause();
    void takeFocusBreak();
    void updateFocusClock();
    void setFocusPose(bool on);
    void updateFocusMenu();
    bool performWork(const DeskWorkCommand& command);
    // The desk-prop scene now due ("focus", "water" or another value).
    QString workScene() const;
    void syncWorkScene();
    void updateWorkPropVisibility();
    void toggleWorkProps();
    void openThoughtFromMenu();
    void openToday();
    void toggleTodayQuiet();
    bool canAnimateWater() const;
    void inviteWater();
    bool respondToWater(bool confirmed);
    bool playReminderMotion(DeskReminderMotion motion, const std::optional<QUuid>& cat);
    void startReminderAnimation(DeskReminderMotion motion);
    void endReminderMotion(bool animateReturn, bool keepWaterBowl);

    // Desk activities: toys, sounds and pointer play.
    void pickToy(DeskToy toy);
    void clearToy();
    void pickFromMenu(const QVariant& representedObject);
    void keyboardFromMenu(const QVariant& representedObject);
    void playSound(const QString& name, double volume, bool looping, double rate,
                   const std::optional<QString>& voice);
    void meow();
    void toggleSound();
    // `button` 0 is the left button, 1 any other.
    void playMouseClick(int button, Point at, bool onPet);
    void updatePointerPlay(Point local, Point mouse, double at, bool canTouch, bool onHead);
    // `local` in panel coordinates.
    bool nearPet(Point local) const;
    void updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting);

    // Desk activities: cursor hunt and jump.
    bool canHuntSystemCursor() const;
    void resetCursorHunt();
    void claimCursorCatch(const QJsonValue& body);
    void releaseCursorCatch(bool notify);
    void sendCursorArtwork();
    Rect cursorJumpBounds(const Rect& base, const Rect& work) const;
    void openCursorJumpViewport(const QJsonValue& body);
    void closeCursorJumpViewport(const QJsonValue& body);
    void returnAfterCursorPlay();

    // Desk activities: study mode.
    void openVocabulary(bool startNextRound);
    void closeVocabulary(bool restoreVisibility);
    void requestVocabularyExit();
    void handleVocabulary(const QJsonValue& body);
};
