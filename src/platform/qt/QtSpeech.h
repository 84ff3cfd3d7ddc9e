// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Speech.h"

class QTextToSpeech;

// Speakers on Qt's text to speech, with the speech-dispatcher engine where it is installed (espeak-ng
// behind it), else Qt's default engine. Without an engine, one log line and no speaker.
class QtSpeech final : public Speech {
public:
    std::unique_ptr<Speaker> open() override;
};

class QtSpeaker final : public Speaker {
public:
    explicit QtSpeaker(QTextToSpeech* engine) : engine(engine) {}
    ~QtSpeaker() override;

    void speak(const QString& text, const QString& language, double rate, double volume) override;
    void stop() override;
    bool isSpeaking() const override;

private:
    QTextToSpeech* engine;
    QString language; // the language whose voice is set, empty for the default voice
};
