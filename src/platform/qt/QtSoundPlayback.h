// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundPlayback.h"

#include <QAudioFormat>
#include <QIODevice>
#include <QObject>

#include <vector>

class QAudioSink;
class QtSoundPlayer;

// Players on Qt Multimedia: each file is decoded into memory when opened (WAV by our own reader, anything
// else by QAudioDecoder) and played through a QAudioSink that the audio system pulls from; the rate
// resamples on the fly. Without an audio output, or when it fails, one log line and silence.
class QtSoundPlayback final : public SoundPlayback {
public:
    QtSoundPlayback();
    std::unique_ptr<SoundPlayer> open(const QString& path) override;
};

class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    ~QtSoundPlayer() override;

    void setVolume(float volume) override { level = volume; }
    float volume() const override { return level; }
    void setRate(float rate) override;
    void setLooping(bool looping) override { loops = looping; }
    void rewind() override { position = 0; }
    void play() override;
    void stop() override;
    bool isPlaying() const override { return playing; }
    QString error() const override { return failure; }

signals:
    // The audio system took the first samples after play().
    void started();

private:
    friend class QtSoundPlayback;
    class Source;

    QtSoundPlayer();
    bool loadWave(const QByteArray& bytes);
    void decode(const QString& path);
    void fail(const QString& reason);
    void startOutput();
    // Fills `out` with up to `frames` frames; returns the frames written.
    qint64 render(float* out, qint64 frames);
    void outputStateChanged();

    QAudioFormat format;
    std::vector<float> samples; // interleaved
    bool decoded = false;
    QAudioSink* sink = nullptr;
    Source* source = nullptr;
    double position = 0; // in frames
    float level = 1;
    float speed = 1;
    bool loops = false;
    bool playing = false;
    bool announced = false;
    QString failure;
};
