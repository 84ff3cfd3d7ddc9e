// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskSoundRequest.h"
#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"
#include "pet/model/records/DeskCatOptions.h"
#include "platform/SoundPlayback.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class CatRecords;
class KeyboardPlay;
class PetPage;
class ToyPlay;

// The main cat's effect sounds: one player per sound, made on first use from the resources, the mute
// switch, the status menu's meow and the page's "sound" and "chewEnded" messages.
class DeskSounds : public QObject {
    Q_OBJECT
public:
    // What the sounds use of the desktop.
    struct Desk {
        // The main cat: its page (the meow); whether it sleeps on screen, is greeted on a visit or is on its
        // way out of the corner, and calling it back for a meow; whether it is shown.
        MainCatRoles main;
        DesktopServices services;            // the "muted" switch in `defaults`; silent without `sounds`
        const CatRecords* records = nullptr; // the user's volume, the main cat's voice
        // Key clicks: whether they may sound, and their players.
        KeyboardPlay* keyboard = nullptr;
        const ToyPlay* toys = nullptr; // a toy out: chewing and chatter may sound; put away, chewing ends
    };

    // `resources` is the top of the application's resources, `web` its "Web" folder.
    DeskSounds(Desk desk, QString resources, QString web, QObject* parent = nullptr);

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
    // The sounds were switched on again: the purr comes back.
    void unmuted();

private:
    // What the page's sounds may play now.
    DeskSoundRequest::Conditions conditions() const;
    DeskCatOptions::VoiceChoice catVoice() const;
    double userVolume() const;

    Desk desk;
    QString resources;
    QString web;
    bool muted = false;
    QHash<QString, std::shared_ptr<SoundPlayer>> players;
};
