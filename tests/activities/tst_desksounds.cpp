// SPDX-License-Identifier: GPL-3.0-or-later
// The effect sounds with recording players: the page's "sound" table, the player per key and its file,
// the mute switch, do-not-disturb and the meow.
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/ToyPlay.h"
#include "pet/DeskMoments.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Preferences.h"
#include "support/FakeRoles.h"
#include "support/FakeSoundPlayback.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Drives DeskSounds through its public calls with fake players and checks what was opened, played,
// stopped and at what level and rate. Requests come in by handleSound() from page messages, by
// playSound() directly and by meow(), and end in a player kept under a key such as "bell" or
// "kitten-meow". Expected levels are the asked volume times a share for the sound times the user
// volume. The names below become empty orvo-*.wav files, enough because the fakes decode nothing.
const QStringList kFamily{"paw",     "roll", "bell",  "swish", "cloth", "chew", "land",     "greet",
                          "chatter", "meow", "sleep", "yawn",  "purr",  "key",  "key-heavy"};

// Resources in a temporary folder, the sounds with recording players, the main cat's roles answered by
// fakes, and a keyboard and toys of their own.
struct Rig {
    // Members are destroyed in reverse order, so the order here matters: clock outlives the cat
    // that points to it, and sounds, which holds pointers to nearly everything above, goes first.
    QTemporaryDir dir;
    Preferences defaults{QString()};
    FakeSoundPlayback playback;
    FakeClock clock;
    FakeWebView* web = new FakeWebView; // the cat's page's view, deleted with the cat
    DeskCat cat{QUuid::createUuid(), &clock, {}};
    FakePlaymate playmate;
    FakeVisibility visibility;
    FakePanelPlace panel;
    FakeRecords records;
    DeskMoments moments; // do-not-disturb
    int purrRefreshes = 0, settingsRefreshes = 0;
    std::unique_ptr<KeyboardPlay> keyboard;
    ToyPlay toys{ToyPlay::Desk{}};
    std::unique_ptr<DeskSounds> sounds;

    Rig()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Web/sounds"));
        // Every family sound gets a file, so a test that expects silence can't pass merely because
        // the file is missing.
        for (const QString& name : kFamily)
            touch(QStringLiteral("orvo-") + name + QStringLiteral(".wav"));
        // Gives the voice "kitten" a meow of its own, which is found as an mp3 under Web/sounds
        // and played under the key "kitten-meow".
        touch(QStringLiteral("Web/sounds/kitten-meow.mp3"));
        cat.page().attach(web);
        web->post({{"type", "ready"}});
        // Neither 0 nor 1, so a level that leaves out the user volume fails: a page volume of 0.4
        // with a share of 0.75 must reach the player as 0.4 * 0.75 * 0.8 = 0.24.
        records.prefs.volume = 0.8;
        const MainCatRoles main{&cat, [this]() -> CatPlaymate& { return playmate; },
                                [this]() -> CatPanelPlace& { return panel; },
                                [this]() -> CatVisibility& { return visibility; }};
        DesktopServices services;
        services.defaults = &defaults;
        services.sounds = &playback;
        services.moments = &moments;
        // The keyboard and the sounds need each other. The keyboard is built first and gets the
        // effect volume through a lambda that looks at sounds only when called; calling it before
        // the next statement has run would dereference null.
        keyboard = std::make_unique<KeyboardPlay>(
            KeyboardPlay::Desk{main, services, [this] { return sounds->effectVolume(); }, dir.path()});
        // The two folders are the two places searched: wav files directly in the first, mp3 files
        // in the sounds folder of the second.
        sounds =
            std::make_unique<DeskSounds>(DeskSounds::Desk{main, services, &records, keyboard.get(), &toys},
                                         dir.path(), dir.path() + QStringLiteral("/Web"));
        // Counts the signals, so the mute test can tell a change of the switch, which is announced
        // both ways, from unmuting, which has a signal of its own.
        QObject::connect(sounds.get(), &DeskSounds::settingsOptionsChanged, [this] { ++settingsRefreshes; });
        QObject::connect(sounds.get(), &DeskSounds::unmuted, [this] { ++purrRefreshes; });
    }
    // The main cat speaks with `voice` at `rate`.
    void setVoice(const QString& voice, double rate)
    {
        // The customization map holds strings only, so the rate goes in as text, 1.12 as "1.12".
        records.look.customization = DeskStringMap{{QStringLiteral("voice"), voice},
                                                   {QStringLiteral("voiceRate"), QString::number(rate)}};
    }
    QString path(const QString& relative) const { return dir.path() + u'/' + relative; }
    // QVERIFY returns from this function only. A file that can't be made marks the test as failed,
    // but the caller carries on.
    void touch(const QString& relative) const
    {
        QFile f(path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The cast holds because playback is the only source of players in the rig. A key without a
    // player gives null, so check before dereferencing where nothing may have been opened.
    FakeSoundPlayer* player(const QString& key) const
    {
        return static_cast<FakeSoundPlayer*>(sounds->player(key));
    }
    // Volume 0.5 and rate 1.2 are fixed. The odd rate lets a test notice whether a sound takes the
    // asked rate or keeps its natural one.
    void play(const QString& name, bool looping = false, std::optional<QString> voice = std::nullopt)
    {
        sounds->playSound(name, 0.5, looping, 1.2, voice);
    }
};

// Text that doesn't parse gives an empty object, which is a message without a name. Keep the rows
// valid JSON, or one that expects silence would pass for the wrong reason.
QJsonObject body(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Qt Test runs each slot ending in _data before its namesake and then calls the test once per row.
// Every test builds its own Rig, so no mute, player or file carries over from one to the next.
class TestDeskSounds : public QObject {
    Q_OBJECT
private slots:
    void pageSound_data();
    void pageSound();
    void fileAndPlayerPerKey_data();
    void fileAndPlayerPerKey();
    void unplayableFileIsLookedUpAgain();
    void silence_data();
    void silence();
    void loopingSleepAskedTwiceKeepsPlaying();
    void muteStopsAllAndUnmuteBringsTheSleepLoopBack();
    void meowComesOutOfTheCornerFirst();
    void chewEndedStopsTheChew();
};

void TestDeskSounds::pageSound_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("showing");
    QTest::addColumn<bool>("keyboardOut");
    QTest::addColumn<bool>("toyOut");
    QTest::addColumn<bool>("greets");
    QTest::addColumn<QString>("key");   // the player that plays, empty for none
    QTest::addColumn<double>("volume"); // before the user volume
    QTest::addColumn<double>("rate");   // NaN: natural rate
    QTest::addColumn<QString>("click"); // a key click asked for, empty for none
    const double natural = qQNaN();
    // JSON text can't express NaN, so this message is built as an object instead of being parsed.
    const QJsonObject nanVolume{{"name", "land"}, {"volume", qQNaN()}};

    // The paw has a smaller share than the other effects, 0.5 against 0.75: 0.4 * 0.5 = 0.2 before
    // the user volume, 0.16 after it.
    QTest::newRow("paw") << body(R"({"name":"paw","volume":0.4})") << true << false << false << false << "paw"
                         << 0.4 * 0.5 << natural << "";
    // These five ignore the rate the page sends: 1.1 is asked for and the natural rate is
    // expected.
    for (const char* name : {"roll", "bell", "swish", "cloth", "land"})
        QTest::newRow(name) << QJsonObject{{"name", name}, {"volume", 0.4}, {"rate", 1.1}} << true << false
                            << false << false << name << 0.4 * 0.75 << natural << "";
    // Keyboard, toy and greeting are all allowed here, so being hidden is the one thing that can
    // silence the paw.
    QTest::newRow("while hidden") << body(R"({"name":"paw","volume":0.4})") << false << true << true << true
                                  << "" << 0.0 << natural << "";
    // The page's volume is capped at 0.7 before the share is applied: 3 becomes 0.7, then 0.7 *
    // 0.75 = 0.525.
    QTest::newRow("volume 3") << body(R"({"name":"land","volume":3})") << true << false << false << false
                              << "land" << 0.7 * 0.75 << natural << "";
    // A negative number is raised to 0 and still plays, unlike a volume that is NaN, missing or
    // not a number, where no player is opened at all.
    QTest::newRow("volume -1 plays silently") << body(R"({"name":"land","volume":-1})") << true << false
                                              << false << false << "land" << 0.0 << natural << "";
    QTest::newRow("volume NaN") << nanVolume << true << false << false << false << "" << 0.0 << natural << "";
    QTest::newRow("volume missing") << body(R"({"name":"land"})") << true << false << false << false << ""
                                    << 0.0 << natural << "";
    QTest::newRow("volume a string") << body(R"({"name":"land","volume":"0.4"})") << true << false << false
                                     << false << "" << 0.0 << natural << "";
    QTest::newRow("name missing") << body(R"({"volume":0.4})") << true << true << true << true << "" << 0.0
                                  << natural << "";
    QTest::newRow("name not a string")
        << body(R"({"name":7,"volume":0.4})") << true << true << true << true << "" << 0.0 << natural << "";
    // orvo-purr.wav exists in the rig, so the silence shows that the page's names are checked
    // against a table and not against the files.
    QTest::newRow("unknown name with a file") << body(R"({"name":"purr","volume":0.4})") << true << true
                                              << true << true << "" << 0.0 << natural << "";
    // The chew is the one effect here that takes its rate from the page, kept within 0.85 to 1.15;
    // 0.9 passes unchanged.
    QTest::newRow("chew with a toy") << body(R"({"name":"chew","volume":0.4,"rate":0.9})") << true << false
                                     << true << false << "chew" << 0.4 * 0.75 << 0.9 << "";
    QTest::newRow("chew rate clamped up") << body(R"({"name":"chew","volume":0.4,"rate":2})") << true << false
                                          << true << false << "chew" << 0.4 * 0.75 << 1.15 << "";
    QTest::newRow("chew rate clamped down") << body(R"({"name":"chew","volume":0.4,"rate":0.1})") << true
                                            << false << true << false << "chew" << 0.4 * 0.75 << 0.85 << "";
    // A missing or unusable rate becomes an explicit 1.0 on the player, which differs from the
    // natural rate, where none is set.
    QTest::newRow("chew rate missing") << body(R"({"name":"chew","volume":0.4})") << true << false << true
                                       << false << "chew" << 0.4 * 0.75 << 1.0 << "";
    QTest::newRow("chew rate not a number") << body(R"({"name":"chew","volume":0.4,"rate":"fast"})") << true
                                            << false << true << false << "chew" << 0.4 * 0.75 << 1.0 << "";
    // The other two conditions are on, so only the missing toy can be what holds the chew back.
    // The chatter, greet and key rows that expect silence are built the same way.
    QTest::newRow("chew without a toy") << body(R"({"name":"chew","volume":0.4})") << true << true << false
                                        << true << "" << 0.0 << natural << "";
    QTest::newRow("chatter with a toy") << body(R"({"name":"chatter","volume":0.4,"rate":1.1})") << true
                                        << false << true << false << "chatter" << 0.4 * 0.75 << natural << "";
    QTest::newRow("chatter without a toy") << body(R"({"name":"chatter","volume":0.4})") << true << true
                                           << false << true << "" << 0.0 << natural << "";
    QTest::newRow("greet by the main cat") << body(R"({"name":"greet","volume":0.4})") << true << false
                                           << false << true << "greet" << 0.4 * 0.75 << natural << "";
    QTest::newRow("greet by another cat") << body(R"({"name":"greet","volume":0.4})") << true << true << true
                                          << false << "" << 0.0 << natural << "";
    // Both file and rate come from the cat's voice, set to "kitten" at 1.12 in the test; the
    // page's rate of 0.5 is ignored.
    QTest::newRow("meow in the cat's voice")
        << body(R"({"name":"meow","volume":0.4,"rate":0.5})") << true << false << false << false
        << "kitten-meow" << 0.4 * 0.75 << 1.12 << "";
    // Clicks share the cap of 0.7 but have no further share, and their rate is kept within a
    // narrower 0.92 to 1.08, so 2 becomes 1.08.
    QTest::newRow("key with a keyboard") << body(R"({"name":"key","volume":3,"rate":2})") << true << true
                                         << false << false << "" << 0.7 << 1.08 << "key";
    QTest::newRow("key-heavy with a keyboard")
        << body(R"({"name":"key-heavy","volume":0.2,"rate":0.5})") << true << true << false << false << ""
        << 0.2 << 0.92 << "key-heavy";
    QTest::newRow("key without a keyboard") << body(R"({"name":"key","volume":0.2})") << true << false << true
                                            << true << "" << 0.0 << natural << "";
}

void TestDeskSounds::pageSound()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, showing);
    QFETCH(bool, keyboardOut);
    QFETCH(bool, toyOut);
    QFETCH(bool, greets);
    QFETCH(QString, key);
    QFETCH(double, volume);
    QFETCH(double, rate);
    QFETCH(QString, click);
    Rig rig;
    rig.setVoice(QStringLiteral("kitten"), 1.12);
    DeskSoundRequest::Conditions now;
    now.keyboardOut = keyboardOut;
    // Allowed in every row, which leaves keyboardOut alone to decide whether a click is heard.
    now.keySoundsAllowed = true;
    now.toyOut = toyOut;
    now.mainCatGreets = greets;

    rig.sounds->handleSound(message, showing, now);

    // Key clicks play on the keyboard's own players.
    QList<FakeSoundPlayer*> effects, clicks;
    // The prefix catches both orvo-key.wav and orvo-key-heavy.wav; no other name in the family
    // begins with "key".
    for (FakeSoundPlayer* p : std::as_const(rig.playback.players))
        (p->path.contains(QStringLiteral("/orvo-key")) ? clicks : effects).append(p);
    QCOMPARE(effects.size(), key.isEmpty() ? 0 : 1);
    if (!key.isEmpty()) {
        FakeSoundPlayer* p = rig.player(key);
        QVERIFY(p);
        QCOMPARE(p->plays, 1);
        QVERIFY(!p->looping);
        // qFuzzyCompare can't compare with zero, and the row with volume -1 expects exactly that,
        // so both sides are shifted by 1.
        QVERIFY(qFuzzyCompare(1 + p->level, 1 + float(volume * rig.records.prefs.volume)));
        QCOMPARE(p->rate.has_value(), !std::isnan(rate));
        if (p->rate)
            QVERIFY(qFuzzyCompare(*p->rate, float(rate)));
    }
    // Only the presence of click players is compared, not their number, since the keyboard decides
    // how many it opens; the first must be the one that played.
    QCOMPARE(clicks.isEmpty(), click.isEmpty());
    if (!click.isEmpty()) {
        FakeSoundPlayer* p = clicks.first();
        QCOMPARE(p->path, rig.path(QStringLiteral("orvo-") + click + QStringLiteral(".wav")));
        QCOMPARE(p->plays, 1);
        QVERIFY(qFuzzyCompare(p->level, float(volume * rig.records.prefs.volume)));
        QVERIFY(p->rate && qFuzzyCompare(*p->rate, float(rate)));
    }
}

void TestDeskSounds::fileAndPlayerPerKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("voice"); // empty: none
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opened"); // empty: nothing found

    QTest::newRow("wav at the top") << "bell"
                                    << "" << QStringList{"orvo-bell.wav"} << "bell"
                                    << "orvo-bell.wav";
    QTest::newRow("wav before mp3") << "bell"
                                    << "" << QStringList{"orvo-bell.wav", "Web/sounds/orvo-bell.mp3"}
                                    << "bell"
                                    << "orvo-bell.wav";
    QTest::newRow("mp3 when no wav") << "roll"
                                     << "" << QStringList{"Web/sounds/orvo-roll.mp3"} << "roll"
                                     << "Web/sounds/orvo-roll.mp3";
    // The voice "orvo" adds no prefix to the key, so it shares the player of a request without a
    // voice. Another voice, like "husky" below, gets a key and a player of its own.
    QTest::newRow("the family's voice is the family") << "meow"
                                                      << "orvo" << QStringList{"orvo-meow.wav"} << "meow"
                                                      << "orvo-meow.wav";
    QTest::newRow("a voice of its own") << "meow"
                                        << "husky" << QStringList{"Web/sounds/husky-meow.mp3"} << "husky-meow"
                                        << "Web/sounds/husky-meow.mp3";
    // Each folder is searched for one format only: a wav under Web/sounds is not picked up, even
    // with nothing else to play.
    QTest::newRow("no wav in Web/sounds") << "paw"
                                          << "" << QStringList{"Web/sounds/orvo-paw.wav"} << "paw"
                                          << "";
    QTest::newRow("no file") << "swish"
                             << "" << QStringList{} << "swish"
                             << "";
}

void TestDeskSounds::fileAndPlayerPerKey()
{
    QFETCH(QString, name);
    QFETCH(QString, voice);
    QFETCH(QStringList, files);
    QFETCH(QString, key);
    QFETCH(QString, opened);
    Rig rig;
    // Clears the family files the rig made, so that only the files of the row can be found.
    for (const QString& file : kFamily)
        QFile::remove(rig.path(QStringLiteral("orvo-") + file + QStringLiteral(".wav")));
    for (const QString& file : files)
        rig.touch(file);
    const std::optional<QString> given = voice.isEmpty() ? std::nullopt : std::optional<QString>(voice);

    // Asked twice on purpose: one opened file with two plays and two rewinds proves that the
    // second request reuses the player.
    rig.play(name, false, given);
    rig.play(name, false, given);

    QCOMPARE(rig.playback.opened, opened.isEmpty() ? QStringList{} : QStringList{rig.path(opened)});
    QCOMPARE(rig.sounds->player(key) != nullptr, !opened.isEmpty());
    if (!opened.isEmpty()) {
        QCOMPARE(rig.player(key)->plays, 2);
        QCOMPARE(rig.player(key)->rewinds, 2);
    }
}

void TestDeskSounds::unplayableFileIsLookedUpAgain()
{
    Rig rig;
    // The fake lists failed attempts in opened too, so its size counts lookups: one for the
    // failure, a second for the retry that succeeds.
    rig.playback.unopenable = {rig.path(QStringLiteral("orvo-bell.wav"))};
    rig.play(QStringLiteral("bell"));
    QVERIFY(!rig.sounds->player(QStringLiteral("bell")));
    rig.playback.unopenable.clear();
    rig.play(QStringLiteral("bell"));
    QCOMPARE(rig.playback.opened.size(), 2);
    QCOMPARE(rig.player(QStringLiteral("bell"))->plays, 1);

    // A file that fails in the decoding is given up too, and looked up on the next request.
    rig.player(QStringLiteral("bell"))->failure = QStringLiteral("not audio");
    rig.play(QStringLiteral("bell"));
    QCOMPARE(rig.playback.opened.size(), 3);
    // The failed player has been replaced under its key, so a pointer taken before the last play
    // would not be the current one.
    QCOMPARE(rig.player(QStringLiteral("bell")), rig.playback.players.last());
}

void TestDeskSounds::silence_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<double>("volume");
    QTest::newRow("do-not-disturb") << true << false << 0.8;
    QTest::newRow("muted") << false << true << 0.8;
    // The user's volume at or below 0 silences outright, whereas a page volume below 0 is clamped
    // and still plays at level 0.
    QTest::newRow("volume 0") << false << false << 0.0;
    QTest::newRow("volume below 0") << false << false << -0.2;
}

void TestDeskSounds::silence()
{
    QFETCH(bool, quiet);
    QFETCH(bool, muted);
    QFETCH(double, volume);
    Rig rig;
    // The preference is written directly and not through toggleSound(), so readSwitch() is needed
    // for the sounds to take it up.
    rig.defaults.set(QStringLiteral("muted"), muted);
    rig.sounds->readSwitch();
    rig.moments.setQuiet(quiet);
    rig.records.prefs.volume = volume;
    // Tries the three ways in, direct, from the page and the meow, because each must respect the
    // silence. Nothing may even be opened, so the check has to come before the file lookup.
    rig.play(QStringLiteral("sleep"), true);
    rig.sounds->handleSound(body(R"({"name":"paw","volume":0.4})"), true, {});
    rig.sounds->meow();
    QVERIFY(rig.playback.opened.isEmpty());
}

void TestDeskSounds::loopingSleepAskedTwiceKeepsPlaying()
{
    Rig rig;
    rig.play(QStringLiteral("sleep"), true);
    rig.play(QStringLiteral("sleep"), true);
    FakeSoundPlayer* sleep = rig.player(QStringLiteral("sleep"));
    QCOMPARE(rig.playback.players.size(), 1);
    QVERIFY(sleep->looping);
    // The second request for a loop that already plays is left alone: another rewind would make
    // the sleeping sound jump back to its start.
    QCOMPARE(sleep->plays, 1);
    QCOMPARE(sleep->rewinds, 1);
    QVERIFY(!sleep->rate); // natural rate

    // Stopped, it starts again from the beginning; a single play rewinds a sound that still plays.
    sleep->stop();
    rig.play(QStringLiteral("sleep"), true);
    QCOMPARE(sleep->plays, 2);
    QCOMPARE(sleep->rewinds, 2);
    rig.play(QStringLiteral("sleep"), false);
    QCOMPARE(sleep->plays, 3);
    QVERIFY(!sleep->looping);
}

void TestDeskSounds::muteStopsAllAndUnmuteBringsTheSleepLoopBack()
{
    Rig rig;
    rig.play(QStringLiteral("sleep"), true);
    rig.play(QStringLiteral("bell"));
    rig.play(QStringLiteral("meow"), false, QStringLiteral("kitten"));
    // The click plays on the keyboard's own player, so the loop over all players below also proves
    // that muting reaches the keyboard.
    rig.keyboard->playKeySound(QStringLiteral("key"), 0.5, 1);

    rig.sounds->toggleSound();
    QVERIFY(rig.sounds->isMuted());
    QCOMPARE(rig.defaults.boolValue(QStringLiteral("muted")), std::optional<bool>(true));
    for (FakeSoundPlayer* p : std::as_const(rig.playback.players))
        QVERIFY2(!p->playing && p->stops == 1, qPrintable(p->path));
    QCOMPARE(rig.purrRefreshes, 0);
    QCOMPARE(rig.settingsRefreshes, 1);
    // While muted a request is dropped, not queued: the bell stays at one play and is still silent
    // after unmuting.
    rig.play(QStringLiteral("bell"));
    QCOMPARE(rig.player(QStringLiteral("bell"))->plays, 1);

    // What comes back on unmuting depends on whether the cat is shown asleep at that moment, not
    // on what was playing when it was muted.
    rig.playmate.asleepShown = true;
    rig.sounds->toggleSound();
    QVERIFY(!rig.sounds->isMuted());
    QCOMPARE(rig.defaults.boolValue(QStringLiteral("muted")), std::optional<bool>(false));
    FakeSoundPlayer* sleep = rig.player(QStringLiteral("sleep"));
    QVERIFY(sleep->playing && sleep->looping);
    // The loop returns at its own volume of 0.15, so 0.15 * 0.8 = 0.12, and not at the 0.5 it was
    // first asked for.
    QVERIFY(qFuzzyCompare(sleep->level, float(0.15 * rig.records.prefs.volume)));
    QVERIFY(!rig.player(QStringLiteral("bell"))->playing);
    QVERIFY(!rig.player(QStringLiteral("kitten-meow"))->playing);
    QCOMPARE(rig.purrRefreshes, 1);
    QCOMPARE(rig.settingsRefreshes, 2);

    // Awake or hidden, unmuting brings nothing back.
    rig.sounds->toggleSound();
    rig.playmate.asleepShown = false;
    rig.sounds->toggleSound();
    QVERIFY(!sleep->playing);
}

void TestDeskSounds::meowComesOutOfTheCornerFirst()
{
    Rig rig;
    rig.setVoice(QStringLiteral("husky"), 0.86);
    rig.touch(QStringLiteral("Web/sounds/husky-meow.mp3"));
    // While the cat is on its way out of the corner, meow() only leaves a callback with the
    // playmate; the recall, the page's action and the sound all wait for it.
    rig.playmate.leavingCorner = true;
    rig.sounds->meow();
    QVERIFY(rig.playmate.cornerArrival);
    QCOMPARE(rig.playmate.recalls, 0);
    QVERIFY(rig.playback.opened.isEmpty());

    rig.playmate.leavingCorner = false;
    // Stands in for the cat's arrival by running the stored callback. The meow then plays at 0.67
    // * 0.8 = 0.536, at the voice's rate.
    rig.playmate.cornerArrival();
    QCOMPARE(rig.playmate.recalls, 1);
    QCOMPARE(rig.web->payloads(QStringLiteral("action")), QList<QJsonValue>{QJsonValue("meow")});
    FakeSoundPlayer* meow = rig.player(QStringLiteral("husky-meow"));
    QVERIFY(meow);
    QVERIFY(qFuzzyCompare(meow->level, float(0.67 * rig.records.prefs.volume)));
    QCOMPARE(meow->rate, std::optional<float>(0.86f));

    // The family's own meow is another player.
    rig.setVoice(QStringLiteral("orvo"), 1);
    rig.sounds->meow();
    QCOMPARE(rig.playback.players.size(), 2);
    QCOMPARE(rig.player(QStringLiteral("meow"))->path, rig.path(QStringLiteral("orvo-meow.wav")));
}

void TestDeskSounds::chewEndedStopsTheChew()
{
    Rig rig;
    rig.sounds->chewEnded(); // no player yet: nothing
    rig.play(QStringLiteral("chew"));
    // The bell is the control: it must keep playing, which shows that only the chew's player is
    // stopped.
    rig.play(QStringLiteral("bell"));
    rig.sounds->chewEnded();
    QVERIFY(!rig.player(QStringLiteral("chew"))->playing);
    QVERIFY(rig.player(QStringLiteral("bell"))->playing);
}

// Starts a QCoreApplication without a GUI, so nothing in these tests may need a window or a
// display.
QTEST_GUILESS_MAIN(TestDeskSounds)
#include "tst_desksounds.moc"
