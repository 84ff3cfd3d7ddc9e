#pragma once

#include "activities/DeskBroadcast.h"
#include "activities/DeskCapture.h"
#include "activities/DeskKeyMonitor.h"
#include "activities/DeskTabletMonitor.h"
#include "activities/model/DeskCaptureMode.h"
#include "activities/model/DeskKeyFollowState.h"
#include "activities/model/DeskKeyboardSkin.h"
#include "activities/model/DeskTabletSample.h"
#include "activities/model/DeskToy.h"
#include "activities/model/DeskTypingStats.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

class DeskSounds;
class MewlinController;
class PetPage;
class Preferences;
class SoundPlayer;

// Desk activities on the main cat: the keyboard and its sounds, the tablet pen, the capture window and the
// streaming source, toys, sounds, pointer play and the cursor hunt. Sounds play through `DeskSounds`; the
// rest is not built yet: no keyboard or toy is ever out, no pen is near and nothing is captured.
class DeskActivities : public QObject {
    Q_OBJECT
public:
    explicit DeskActivities(MewlinController& hub);
    ~DeskActivities() override;
    void installPageHandlers(PetPage& page);
    // "muted", "followKeyboard", "followTablet"; the pen monitor starts when followed.
    void readSwitches(Preferences* defaults);
    // The key monitor's callback and the global mouse-down monitor.
    void installKeyCallback();
    void monitorMouseClicks();
    // The page (re)started.
    void pageStarted() { lastTablet.reset(); }
    // The session went inactive: the pen and the pointer are let go.
    void sessionInactive();
    // Quitting: every monitor stops.
    void stop();

    const std::optional<DeskToy>& activeToy() const { return toy; }
    const std::optional<DeskKeyboardSkin>& activeKeyboard() const { return keyboard; }
    bool keyboardPrivacy() const { return privacy; }
    bool isMuted() const;
    bool followsKeyboard() const { return followKeyboard; }
    DeskKeyFollowState keyboardFollowState() const { return keyboardFollowing; }
    bool followsTablet() const { return followTablet; }
    // A pen sample was sent to the page and not yet withdrawn.
    bool remembersTablet() const { return lastTablet.has_value(); }
    bool isCapturing() const { return capture.mode().has_value(); }
    std::optional<DeskCaptureMode> captureMode() const { return capture.mode(); }
    bool isBroadcasting() const { return broadcast.url().has_value(); }
    bool broadcastOnly() const { return broadcast.only(); }
    // The streaming state's agent entry.
    const std::optional<QVariantMap>& broadcastAgent() const { return broadcast.agent(); }
    void setBroadcastAgent(std::optional<QVariantMap> state) { broadcast.setAgent(std::move(state)); }
    bool hasMouseClickMonitor() const { return mouseClickMonitor != nullptr; }
    // The cursor-jump viewport is open.
    bool cursorJumpOpen() const { return cursorJumpFrame.has_value(); }

    // The desktop loop's steps.
    void sampleBroadcast(Point mouse);
    // Sends the pen to the page; true while a pen is near.
    bool pollTablet(double at, Point mouse);
    void penNearby();
    void checkKeyboardPrivacy(double at);

    // Keyboard.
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

    // Tablet pen, capture window and streaming; menu actions get the item's represented object.
    void toggleTabletFollowing();
    void showCapture(const QVariant& representedObject);
    // Opens the capture window in `mode` with the main cat's look.
    void showCapture(DeskCaptureMode mode, const DeskStringMap& appearance)
    {
        capture.show(mode, appearance);
    }
    // The capture window and the streaming source take the main cat's new look.
    void applyAppearance(const DeskStringMap& appearance)
    {
        capture.apply(appearance);
        broadcast.setAppearance(appearance);
    }
    void closeCapture();
    void refreshCaptureWardrobe() { capture.refreshWardrobe(); }
    void copyBroadcastURL();
    void toggleBroadcastOnly();
    void stopBroadcast();

    // Toys, sounds and pointer play.
    void pickToy(DeskToy toy);
    void clearToy();
    void pickFromMenu(const QVariant& representedObject);
    void keyboardFromMenu(const QVariant& representedObject);
    void playSound(const QString& name, double volume, bool looping, double rate,
                   const std::optional<QString>& voice);
    // Stops the cached player of one named sound; every player.
    void stopSound(const QString& name);
    void stopSounds();
    // The player of a sound, none before its first use.
    SoundPlayer* soundPlayer(const QString& name) const;
    // Puts a cursor toy away, telling the page.
    void dropCursorToy();
    void meow();
    void toggleSound();
    // `button` 0 is the left button, 1 any other.
    void playMouseClick(int button, Point at, bool onPet);
    void updatePointerPlay(Point local, Point mouse, double at, bool canTouch, bool onHead);
    // `local` in panel coordinates.
    bool nearPet(Point local) const;
    void updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting);

    // Cursor hunt and jump.
    bool canHuntSystemCursor() const;
    void resetCursorHunt();
    void claimCursorCatch(const QJsonValue& body);
    void releaseCursorCatch(bool notify);
    void sendCursorArtwork();
    Rect cursorJumpBounds(const Rect& base, const Rect& work) const;
    void openCursorJumpViewport(const QJsonValue& body);
    void closeCursorJumpViewport(const QJsonValue& body);
    // Closes the cursor-jump viewport when it is open.
    void closeCursorJump();
    void returnAfterCursorPlay();

    // Sets what the activities set when they run; for test rigs.
    struct State {
        std::optional<std::optional<DeskToy>> activeToy;
        std::optional<std::optional<DeskKeyboardSkin>> activeKeyboard;
        std::optional<bool> keyboardPrivacy;
        std::optional<std::optional<DeskTabletSample>> lastTablet;
    };
    void restore(const State& state);

private:
    void handleSound(const QJsonObject& body);

    struct CursorJumpFrame {
        int token = 0;
        Rect base;
    };

    MewlinController& hub;
    DeskKeyMonitor keys;
    DeskTabletMonitor tablet;
    DeskCapture capture;
    DeskBroadcast broadcast;
    bool followTablet = true;
    std::optional<DeskTabletSample> lastTablet;
    Rect lastTabletDisplay;
    std::optional<DeskToy> toy;
    std::optional<DeskKeyboardSkin> keyboard;
    bool followKeyboard = false;
    DeskKeyFollowState keyboardFollowing = DeskKeyFollowState::off;
    DeskTypingStats typingStats;
    double lastTypingReadout = 0;
    double lastKeyboardPermissionCheck = -INFINITY;
    bool privacy = false;
    double lastSecureInputAt = -INFINITY;
    std::unique_ptr<DeskSounds> sounds;
    std::optional<Point> cursorToyPoint;
    std::optional<CursorJumpFrame> cursorJumpFrame;
    std::shared_ptr<void> mouseClickMonitor;
};
