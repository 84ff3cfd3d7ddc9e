#pragma once

#include "activities/model/DeskSoundRequest.h"
#include "pet/model/records/DeskCatOptions.h"
#include "platform/SoundPlayback.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class PetPage;
class Preferences;

// The main cat's effect sounds: one player per sound, made on first use from the resources, the mute
// switch, the status menu's meow and the page's "sound" and "chewEnded" messages.
class DeskSounds : public QObject {
    Q_OBJECT
public:
    // What the sounds use of the rest of the desktop. Unset hooks do nothing (answer false, volume 0, the
    // "orvo" voice).
    struct Hooks {
        std::function<bool()> quiet;                        // the planner's do-not-disturb
        std::function<double()> userVolume;                 // the preferences' volume, 0…1
        std::function<DeskCatOptions::VoiceChoice()> voice; // the main cat's voice sample and rate
        // Key clicks: the key-sound pools.
        std::function<void(const QString& name, double volume, double rate)> playKeySound;
        std::function<void()> stopKeySounds;
        std::function<void()> refreshPurr;
        std::function<bool()> asleepAndShown; // the main cat sleeps on screen
        // meow: true when the cat is on its way out of the screen corner; `again` then runs on arrival.
        std::function<bool(std::function<void()> again)> waitForCornerArrival;
        // meow: out of the corner, routine deferred, study closed, shown and awake.
        std::function<void()> recall;
        std::function<void()> sendMeow; // "action" with "meow" to the page
        // The page's sounds: the main cat is shown, and what may sound now.
        std::function<bool()> showingPet;
        std::function<DeskSoundRequest::Conditions()> conditions;
    };

    // `resources` is the top of the application's resources, `web` its "Web" folder.
    DeskSounds(Preferences* defaults, QString resources, QString web, SoundPlayback& playback, Hooks hooks,
               QObject* parent = nullptr);

    // The page's "sound" and "chewEnded".
    void installPageHandlers(PetPage& page);
    // Reads "muted".
    void readSwitch();
    bool isMuted() const { return muted; }
    // The volume effects play at now: 0 while do-not-disturb or muted, else the user's volume.
    double effectVolume() const;

    void playSound(const QString& name, double volume, bool looping, double rate,
                   const std::optional<QString>& voice);
    void meow();
    void toggleSound();

    // The page's "sound" message, with the desktop's state when it arrived.
    void handleSound(const QJsonObject& body, bool showingPet, const DeskSoundRequest::Conditions& now);
    // The page's "chewEnded" message.
    void chewEnded() { stopSound(QStringLiteral("chew")); }

    // The player of a sound key, none before its first use.
    SoundPlayer* player(const QString& key) const;
    void stopSound(const QString& key);
    void stopSounds();

signals:
    // The mute switch changed: the settings' options show it.
    void settingsOptionsChanged();

private:
    Preferences* defaults;
    QString resources;
    QString web;
    SoundPlayback& playback;
    Hooks hooks;
    bool muted = false;
    QHash<QString, std::shared_ptr<SoundPlayer>> players;
};
