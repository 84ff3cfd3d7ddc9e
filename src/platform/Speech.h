// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

// One speech synthesizer. Volume 0…1; a rate of 1 is the voice's normal speed.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Says `text` with a voice of `language` (a BCP 47 tag such as "en-US") when there is one, else the
    // default voice.
    virtual void speak(const QString& text, const QString& language, double rate, double volume) = 0;
    // Stops what is being said, at once.
    virtual void stop() = 0;
    // Saying something and not yet done.
    virtual bool isSpeaking() const = 0;
};

// Makes speakers.
class Speech {
public:
    virtual ~Speech() = default;
    // A new speaker; none where the system has no speech engine.
    virtual std::unique_ptr<Speaker> open() = 0;
};
