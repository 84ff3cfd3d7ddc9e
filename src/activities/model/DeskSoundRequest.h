// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What a page's "sound" message asks to play, given the desktop's state.
struct DeskSoundRequest {
    struct Conditions {
        bool keyboardOut = false;
        bool keySoundsAllowed = false; // no keyboard privacy, no secure input
        bool toyOut = false;
        bool mainCatGreets = false;
    };

    QString name;
    double volume = 0;
    double rate = 1;
    bool key = false;     // a key click
    bool inVoice = false; // played in the cat's voice (its sample and rate)

    // None when the name is unknown, the volume missing, or the state does not allow the sound.
    static std::optional<DeskSoundRequest> read(const QJsonObject& body, const Conditions& now);
};
