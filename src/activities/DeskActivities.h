// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CaptureStreaming;
class CursorHunt;
class DeskSounds;
class KeyboardPlay;
class StudyMode;
class TabletPen;
class ToyPlay;

// The desk activities, one area per concern, as the menus, the bindings and the loop reach them; the hub
// fills it from the areas made before the asker.
struct DeskActivities {
    KeyboardPlay* keyboard = nullptr;
    ToyPlay* toys = nullptr;
    TabletPen* tabletPen = nullptr;
    CaptureStreaming* streaming = nullptr;
    CursorHunt* cursorHunt = nullptr;
    StudyMode* study = nullptr;
    DeskSounds* sounds = nullptr;
};
