// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/DeskSounds.h"

#include "activities/KeyboardPlay.h"
#include "activities/ToyPlay.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Preferences.h"

#include <QFileInfo>
#include <QPointer>

namespace {

const QString kFamily = QStringLiteral("orvo");

// A file that exists at `path`, or empty.
QString existing(const QString& path)
{
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

DeskSounds::DeskSounds(Desk desk, QString resources, QString web, QObject* parent)
    : QObject(parent), desk(std::move(desk)), resources(std::move(resources)), web(std::move(web))
{
    // A toy put away ends its chewing.
    connect(this->desk.toys, &ToyPlay::toyPutAway, this, &DeskSounds::chewEnded);
    if (const DeskMoments* moments = this->desk.services.moments)
        connect(moments, &DeskMoments::starting, this, &DeskSounds::readSwitch);
    installPageHandlers(this->desk.main.cat->page());
}

void DeskSounds::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("sound"), [this](const QJsonObject& m) {
        handleSound(m, desk.main.visibility().showingPet(), conditions());
    });
    page.handle(QStringLiteral("chewEnded"), [this](const QJsonObject&) { chewEnded(); });
}

DeskSoundRequest::Conditions DeskSounds::conditions() const
{
    DeskSoundRequest::Conditions now;
    now.keyboardOut = desk.keyboard->activeKeyboard().has_value();
    now.keySoundsAllowed = desk.keyboard->keySoundsAllowed();
    now.toyOut = desk.toys->activeToy().has_value();
    now.mainCatGreets = desk.main.playmate().greetedOnVisit();
    return now;
}

DeskCatOptions::VoiceChoice DeskSounds::catVoice() const
{
    return desk.records->appearance().voice(std::nullopt);
}

double DeskSounds::userVolume() const
{
    return desk.records->preferences().volume;
}

void DeskSounds::readSwitch()
{
    muted = desk.services.defaults && desk.services.defaults->boolean(QStringLiteral("muted"));
}

double DeskSounds::effectVolume() const
{
    if ((desk.services.moments && desk.services.moments->quiet()) || muted)
        return 0;
    return userVolume();
}

void DeskSounds::playSound(const QString& name, double volume, bool looping, double rate,
                           const std::optional<QString>& voice)
{
    const double level = effectVolume();
    if (!(level > 0))
        return;
    const QString base = voice.value_or(kFamily) + u'-' + name;
    const QString key = !voice || *voice == kFamily ? name : base;

    auto found = players.find(key);
    if (found != players.end() && !(*found)->error().isEmpty()) {
        players.erase(found); // it turned out unplayable: look again
        found = players.end();
    }
    if (found == players.end()) {
        QString path = existing(resources + u'/' + base + QStringLiteral(".wav"));
        if (path.isEmpty())
            path = existing(web + QStringLiteral("/sounds/") + base + QStringLiteral(".mp3"));
        if (path.isEmpty() || !desk.services.sounds)
            return;
        std::shared_ptr<SoundPlayer> made = desk.services.sounds->open(path);
        if (!made)
            return;
        found = players.insert(key, std::move(made));
    }

    SoundPlayer& p = **found;
    if (looping && p.isPlaying())
        return;
    if (name == u"chew" || name == u"meow")
        p.setRate(float(rate));
    p.setVolume(float(volume * level));
    p.setLooping(looping);
    p.rewind();
    p.play();
}

void DeskSounds::meow()
{
    CatPlaymate& cat = desk.main.playmate();
    if (cat.waitForCornerArrival([self = QPointer<DeskSounds>(this)] {
            if (self)
                self->meow();
        }))
        return;
    cat.recall();
    desk.main.cat->page().send(QStringLiteral("action"), QStringLiteral("meow"));
    const auto sung = catVoice();
    playSound(QStringLiteral("meow"), 0.67, false, sung.rate, sung.sample);
}

void DeskSounds::toggleSound()
{
    muted = !muted;
    if (desk.services.defaults)
        desk.services.defaults->set(QStringLiteral("muted"), muted);
    if (muted) {
        stopSounds();
        desk.keyboard->stopKeySounds();
    } else {
        emit unmuted();
        if (desk.main.playmate().asleepOnScreen())
            playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
    }
    emit settingsOptionsChanged();
}

void DeskSounds::handleSound(const QJsonObject& body, bool showingPet,
                             const DeskSoundRequest::Conditions& now)
{
    if (!showingPet)
        return;
    const auto play = DeskSoundRequest::read(body, now);
    if (!play)
        return;
    if (play->key) {
        desk.keyboard->playKeySound(play->name, play->volume, play->rate);
    } else if (play->inVoice) {
        const auto sung = catVoice();
        playSound(play->name, play->volume, false, sung.rate, sung.sample);
    } else {
        playSound(play->name, play->volume, false, play->rate, std::nullopt);
    }
}

SoundPlayer* DeskSounds::player(const QString& key) const
{
    const auto found = players.constFind(key);
    return found == players.constEnd() ? nullptr : found->get();
}

void DeskSounds::stopSound(const QString& key)
{
    if (SoundPlayer* p = player(key))
        p->stop();
}

void DeskSounds::stopSounds()
{
    for (const auto& p : std::as_const(players))
        p->stop();
}
