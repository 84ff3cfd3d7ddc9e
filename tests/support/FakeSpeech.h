// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Speech.h"

#include <QList>
#include <QString>

// Speakers that record what they were asked to say; what is said goes on until stopped.
class FakeSpeech final : public Speech {
public:
    struct Utterance {
        QString text;
        QString language;
        double rate = 1;
        double volume = 1;
    };

    class FakeSpeaker final : public Speaker {
    public:
        explicit FakeSpeaker(FakeSpeech& speech) : speech(speech) {}
        ~FakeSpeaker() override { ++speech.released; }
        void speak(const QString& text, const QString& language, double rate, double volume) override
        {
            speech.said.append({text, language, rate, volume});
            speech.speaking = true;
        }
        void stop() override
        {
            ++speech.stops;
            speech.speaking = false;
        }
        bool isSpeaking() const override { return speech.speaking; }

    private:
        FakeSpeech& speech;
    };

    std::unique_ptr<Speaker> open() override
    {
        ++opened;
        return engine ? std::make_unique<FakeSpeaker>(*this) : nullptr;
    }

    bool engine = true; // false: the system has no speech engine
    int opened = 0;
    int released = 0;
    int stops = 0;
    bool speaking = false;
    QList<Utterance> said;
};
