#pragma once

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"

// The activity areas side by side, for the menus, the bindings, the desktop loop, the society and the
// planner, which still reach them through one accessor. It holds no state: each call goes to the area that
// owns it (`KeyboardPlay`, `TabletPen`, `CaptureStreaming`, `ToyPlay`, `CursorHunt`, `DeskSounds`).
class DeskActivities {
public:
    DeskActivities(KeyboardPlay& keyboard, TabletPen& pen, CaptureStreaming& streaming, ToyPlay& toys,
                   CursorHunt& hunt, DeskSounds& sounds)
        : keyboard(keyboard), pen(pen), streaming(streaming), toys(toys), hunt(hunt), sounds(sounds)
    {
    }

    // Keyboard.
    const std::optional<DeskKeyboardSkin>& activeKeyboard() const { return keyboard.activeKeyboard(); }
    bool keyboardPrivacy() const { return keyboard.keyboardPrivacy(); }
    bool followsKeyboard() const { return keyboard.followsKeyboard(); }
    DeskKeyFollowState keyboardFollowState() const { return keyboard.keyboardFollowState(); }
    void checkKeyboardPrivacy(double at) { keyboard.checkKeyboardPrivacy(at); }
    void refreshKeyboardMonitor() { keyboard.refreshKeyboardMonitor(); }
    void toggleKeyboardFollowing() { keyboard.toggleKeyboardFollowing(); }
    void openKeyboardPermissions() { keyboard.openKeyboardPermissions(); }
    void pickKeyboard(DeskKeyboardSkin skin) { keyboard.pickKeyboard(skin); }
    void clearKeyboard() { keyboard.clearKeyboard(); }
    void keyboardFromMenu(const QVariant& value) { keyboard.keyboardFromMenu(value); }
    void updateTypingReadout(double at) { keyboard.updateTypingReadout(at); }

    // Tablet pen, capture window and streaming.
    bool followsTablet() const { return pen.followsTablet(); }
    void toggleTabletFollowing() { pen.toggleTabletFollowing(); }
    bool remembersTablet() const { return pen.remembersTablet(); }
    bool pollTablet(double at, Point mouse) { return pen.pollTablet(at, mouse); }
    bool isCapturing() const { return streaming.isCapturing(); }
    std::optional<DeskCaptureMode> captureMode() const { return streaming.captureMode(); }
    void showCapture(const QVariant& value) { streaming.showCapture(value); }
    void showCapture(DeskCaptureMode mode, const DeskStringMap& appearance)
    {
        streaming.showCapture(mode, appearance);
    }
    void applyAppearance(const DeskStringMap& appearance) { streaming.applyAppearance(appearance); }
    void closeCapture() { streaming.closeCapture(); }
    bool isBroadcasting() const { return streaming.isBroadcasting(); }
    bool broadcastOnly() const { return streaming.broadcastOnly(); }
    void sampleBroadcast(Point mouse) { streaming.sampleBroadcast(mouse); }
    void copyBroadcastURL() { streaming.copyBroadcastURL(); }
    void toggleBroadcastOnly() { streaming.toggleBroadcastOnly(); }
    void stopBroadcast() { streaming.stopBroadcast(); }

    // Toys and pointer play.
    const std::optional<DeskToy>& activeToy() const { return toys.activeToy(); }
    void pickToy(DeskToy toy) { toys.pickToy(toy); }
    void clearToy() { toys.clearToy(); }
    void pickFromMenu(const QVariant& value) { toys.pickFromMenu(value); }
    void dropCursorToy() { toys.dropCursorToy(); }
    void penNearby() { toys.penNearby(); }
    bool nearPet(Point local) const { return toys.nearPet(local); }
    void updatePointerPlay(Point local, Point mouse, double at, bool canTouch, bool onHead)
    {
        toys.updatePointerPlay(local, mouse, at, canTouch, onHead);
    }
    void updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting)
    {
        toys.updateDesktopActivity(at, mouse, systemIdle, hunting);
    }

    // Cursor hunt.
    bool canHuntSystemCursor() const { return hunt.canHuntSystemCursor(); }
    void resetCursorHunt() { hunt.resetCursorHunt(); }
    void releaseCursorCatch(bool notify) { hunt.releaseCursorCatch(notify); }
    bool cursorJumpOpen() const { return hunt.cursorJumpOpen(); }
    Rect cursorJumpBounds(const Rect& base, const Rect& work) const
    {
        return hunt.cursorJumpBounds(base, work);
    }

    // Sounds.
    bool isMuted() const { return sounds.isMuted(); }
    void toggleSound() { sounds.toggleSound(); }
    void meow() { sounds.meow(); }
    void playSound(const QString& name, double volume, bool looping, double rate,
                   const std::optional<QString>& voice)
    {
        sounds.playSound(name, volume, looping, rate, voice);
    }
    void stopSounds() { sounds.stopSounds(); }
    SoundPlayer* soundPlayer(const QString& name) const { return sounds.player(name); }

private:
    KeyboardPlay& keyboard;
    TabletPen& pen;
    CaptureStreaming& streaming;
    ToyPlay& toys;
    CursorHunt& hunt;
    DeskSounds& sounds;
};
