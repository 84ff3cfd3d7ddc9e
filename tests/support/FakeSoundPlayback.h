// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundPlayback.h"

#include <QList>
#include <QStringList>

#include <optional>

// Players that record what they were asked; a played sound plays until stopped or `end()`.
class FakeSoundPlayer final : public SoundPlayer {
public:
    explicit FakeSoundPlayer(QString path) : path(std::move(path)) {}

    void setVolume(float v) override { level = v; }
    float volume() const override { return level; }
    void setRate(float r) override { rate = r; }
    void setLooping(bool l) override { looping = l; }
    void rewind() override { ++rewinds; }
    void play() override
    {
        // Counts each request, even when the sound is already playing.
        ++plays;
        playing = true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    bool isPlaying() const override { return playing; }
    QString error() const override { return failure; }
    // Lets the sound run out: unlike stop() it leaves `stops` alone, so that count holds only
    // explicit stops.
    void end() { playing = false; }

    QString path;
    float level = 1;
    std::optional<float> rate; // set only when asked
    bool looping = false;
    int rewinds = 0;
    int plays = 0;
    int stops = 0;
    bool playing = false;
    QString failure;
};

// Hands out recording players and keeps a view of each, so a test can inspect or end a sound that
// other code started.
class FakeSoundPlayback final : public SoundPlayback {
public:
    std::unique_ptr<SoundPlayer> open(const QString& path) override
    {
        // Noted before the check below, so a refused path appears in `opened` but has no entry in
        // `players`, and the two lists may then differ in length.
        opened.append(path);
        if (unopenable.contains(path))
            return nullptr;
        auto player = std::make_unique<FakeSoundPlayer>(path);
        players.append(player.get());
        return player;
    }

    QStringList opened;
    QStringList unopenable;
    // These pointers dangle once the opener lets go of its player.
    QList<FakeSoundPlayer*> players; // owned by whoever opened them
};
