#include "activities/DeskSounds.h"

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

DeskSounds::DeskSounds(Preferences* defaults, QString resources, QString web, SoundPlayback& playback,
                       Hooks hooks, QObject* parent)
    : QObject(parent), defaults(defaults), resources(std::move(resources)), web(std::move(web)),
      playback(playback), hooks(std::move(hooks))
{
}

void DeskSounds::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("sound"), [this](const QJsonObject& m) {
        handleSound(m, hooks.showingPet && hooks.showingPet(),
                    hooks.conditions ? hooks.conditions() : DeskSoundRequest::Conditions{});
    });
    page.handle(QStringLiteral("chewEnded"), [this](const QJsonObject&) { chewEnded(); });
}

void DeskSounds::readSwitch()
{
    muted = defaults && defaults->boolean(QStringLiteral("muted"));
}

double DeskSounds::effectVolume() const
{
    if ((hooks.quiet && hooks.quiet()) || muted)
        return 0;
    return hooks.userVolume ? hooks.userVolume() : 0;
}

void DeskSounds::playSound(const QString& name, double volume, bool looping, double rate,
                           const std::optional<QString>& voice)
{
    const double userVolume = hooks.userVolume ? hooks.userVolume() : 0;
    if ((hooks.quiet && hooks.quiet()) || muted || !(userVolume > 0))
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
        if (path.isEmpty())
            return;
        std::shared_ptr<SoundPlayer> made = playback.open(path);
        if (!made)
            return;
        found = players.insert(key, std::move(made));
    }

    SoundPlayer& p = **found;
    if (looping && p.isPlaying())
        return;
    if (name == u"chew" || name == u"meow")
        p.setRate(float(rate));
    p.setVolume(float(volume * userVolume));
    p.setLooping(looping);
    p.rewind();
    p.play();
}

void DeskSounds::meow()
{
    if (hooks.waitForCornerArrival && hooks.waitForCornerArrival([self = QPointer<DeskSounds>(this)] {
            if (self)
                self->meow();
        }))
        return;
    if (hooks.recall)
        hooks.recall();
    if (hooks.sendMeow)
        hooks.sendMeow();
    const auto voice = hooks.voice ? hooks.voice() : DeskCatOptions::VoiceChoice{kFamily, 1};
    playSound(QStringLiteral("meow"), 0.67, false, voice.rate, voice.sample);
}

void DeskSounds::toggleSound()
{
    muted = !muted;
    if (defaults)
        defaults->set(QStringLiteral("muted"), muted);
    if (muted) {
        stopSounds();
        if (hooks.stopKeySounds)
            hooks.stopKeySounds();
    } else {
        if (hooks.refreshPurr)
            hooks.refreshPurr();
        if (hooks.asleepAndShown && hooks.asleepAndShown())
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
        if (hooks.playKeySound)
            hooks.playKeySound(play->name, play->volume, play->rate);
    } else if (play->inVoice) {
        const auto voice = hooks.voice ? hooks.voice() : DeskCatOptions::VoiceChoice{kFamily, 1};
        playSound(play->name, play->volume, false, voice.rate, voice.sample);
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
