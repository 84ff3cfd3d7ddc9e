// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

// One loaded sound, played on the default audio output. Volume 0…1; a rate of 1 is the natural speed.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    virtual void setRate(float rate) = 0;
    // Endless repetition, or once.
    virtual void setLooping(bool looping) = 0;
    // Back to the first sample.
    virtual void rewind() = 0;
    // Starts from the current position; a player whose file is still being decoded starts once it is.
    virtual void play() = 0;
    virtual void stop() = 0;
    // Asked to play and not yet ended or stopped.
    virtual bool isPlaying() const = 0;
    // Set once the file turned out unplayable (the player stays silent); empty while it is fine.
    virtual QString error() const = 0;
};

// Makes players. Where there is no audio output, players stay silent and the program goes on.
class SoundPlayback {
public:
    virtual ~SoundPlayback() = default;
    // A player of the file at `path`: none when the file is missing or cannot be opened.
    virtual std::unique_ptr<SoundPlayer> open(const QString& path) = 0;
};
