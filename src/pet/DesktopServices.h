// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WebView.h"

class AccessibilitySettings;
class Clock;
class FilePanels;
class CursorArtwork;
class DeskMoments;
class GlobalInput;
class HotKeys;
class Preferences;
class Random;
class Screens;
class SecureInput;
class SoundPlayback;
class UrlOpener;
class WindowList;
class Workspace;

// The platform services the desktop runs on; tests hand in their own.
struct DesktopServices {
    Clock* clock = nullptr;
    Random* random = nullptr;
    Preferences* defaults = nullptr;
    Screens* screens = nullptr;
    WebViewFactory makeWebView;
    Workspace* workspace = nullptr;                 // system events; none are delivered without one
    GlobalInput* globalInput = nullptr;             // global mouse monitor; none without one
    WindowList* windows = nullptr;                  // the on-screen windows; unreadable without one
    AccessibilitySettings* accessibility = nullptr; // Reduce Motion and the like; all off without one
    UrlOpener* urls = nullptr;                      // opens links; none opens without one
    SoundPlayback* sounds = nullptr;                // effect sounds; silent without one
    HotKeys* hotKeys = nullptr;                     // global hot keys; none registered without one
    SecureInput* secureInput = nullptr;             // secure keyboard input; never on without one
    FilePanels* files = nullptr;                    // file panels; none shown without one
    CursorArtwork* cursorArtwork = nullptr;         // the pointer's arrow for the page; none without one
    Clock* planClock = nullptr;                     // the plan store's wall clock; the system's without one
    DeskMoments* moments = nullptr;                 // the desktop's moments (the hub's); none without one
};
