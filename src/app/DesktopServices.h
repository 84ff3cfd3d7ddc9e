#pragma once

#include "platform/WebView.h"

class Clock;
class Preferences;
class Random;
class Screens;

// The platform services the desktop runs on; tests hand in their own.
struct DesktopServices {
    Clock* clock = nullptr;
    Random* random = nullptr;
    Preferences* defaults = nullptr;
    Screens* screens = nullptr;
    WebViewFactory makeWebView;
};
