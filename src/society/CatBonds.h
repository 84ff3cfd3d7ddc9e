#pragma once

#include "pet/cat/CatHolds.h"
#include "platform/FilePanels.h"
#include "society/model/DeskBond.h"
#include "society/model/DeskStrokeInput.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class CatRecords;
class Clock;
class DeskCat;
class DeskCompanion;
class PetPage;
class QVariantAnimation;
class Random;
class SoundPlayer;

// Each cat's bond with the user: the pages' bond events, each throttled per cat and kind; the bond summary
// the pages behave by; the welcome after a long absence; petting, purring and feeding.
class CatBonds {
public:
    // What the bonds read and drive of the desktop. Unset parts answer "no" and do nothing.
    struct Desk {
        Clock* clock = nullptr;
        Random* random = nullptr;
        // Shown on screen (desktop-wide) and, for the main cat, its page ready.
        std::function<bool()> showingPet = [] { return false; };
        std::function<bool()> mainPageReady = [] { return false; };
        std::function<DeskCompanion*(const QUuid&)> companion = [](const QUuid&) { return nullptr; };
        // The roster's lookup from a cat id to its cat.
        std::function<DeskCat*(const QUuid&)> stack = [](const QUuid&) { return nullptr; };
        // A message to the main cat's page.
        std::function<void(const QString& name, const QJsonValue& value)> send = [](const QString&,
                                                                                    const QJsonValue&) {};
        std::function<std::optional<DeskToy>()> activeToy = [] { return std::nullopt; };
        std::function<void(double at)> noteInteraction = [](double) {};
        std::function<void(const QUuid&)> deferRoutine = [](const QUuid&) {};
        std::function<void(const QUuid&, double until)> setIdleActionUntil = [](const QUuid&, double) {};
        // The main cat's next automatic walk goes 55 to 95 s ahead.
        std::function<void()> scheduleWalk = [] {};
        std::function<bool()> mainAwake = [] { return true; };
        std::function<void()> wakeMainCat = [] {};
        // None of the asked holds keeps the main cat (CatHoldSets: greetings, greeted, feeding).
        std::function<bool(CatHolds asked)> mainCatFree = [](CatHolds) { return false; };
        // Purring: the purr player, a new looping purr at `volume`, and the volume sounds may have now
        // (0 while quiet, muted or turned down).
        std::function<SoundPlayer*()> purrPlayer = [] { return nullptr; };
        std::function<void(double volume)> startPurr = [](double) {};
        std::function<double()> soundVolume = [] { return 0.0; };
        // Feeding: the cats are hidden for a full-screen window, stream only or a focus session runs.
        std::function<bool()> feedingBlocked = [] { return true; };
        // True when the main cat is on its way out of the corner; `again` runs on arrival.
        std::function<bool(std::function<void()> again)> waitForCornerArrival = [](std::function<void()>) {
            return false;
        };
        // Out of the corner and study, walk stopped when busy elsewhere, awake.
        std::function<void()> readyMainForFood = [] {};
        std::function<void(const QUuid&)> stopFollowers = [](const QUuid&) {};
        // A window-modal file panel on the window that shows the cat pages; `chosen` runs with the picked
        // path. False, with nothing shown, while no window shows them.
        std::function<bool(const FilePanelRequest&, std::function<void(const QString& path)> chosen)>
            askFile = [](const FilePanelRequest&, std::function<void(const QString&)>) { return false; };
    };

    // The shortest time between two recorded events of a kind, seconds.
    static double throttleInterval(const QString& event);
    // Events are throttled per cat under the event name followed by its value.
    static QString throttleKey(const QString& event, const QString& value) { return event + value; }
    // The purr's loudest level.
    static constexpr double purrCap = 0.4;
    // Seen cats are stamped this often while on screen.
    static constexpr double heartbeat = 300;
    // A change of the purr's loudness takes this long, milliseconds.
    static constexpr int purrFadeTime = 140;

    CatBonds(CatRecords& records, Desk desk);
    ~CatBonds();
    void installPageHandlers(PetPage& page);
    // The bonds; after the cat records.
    void readRecords();

    const QHash<QUuid, DeskBond>& bonds() const { return bondTable; }
    // The cat's temperament; none for a cat without a bond.
    std::optional<DeskBond::Temperament> temperament(const QUuid& cat) const;
    const QHash<QUuid, float>& purrLevels() const { return purr; }
    bool resetStroke() { return strokeInput.reset(); }
    // A stroke sample of the main cat at `position` (panel points, y up); none while throttled.
    std::optional<QJsonObject> strokeSample(Point position, double height, double at)
    {
        return strokeInput.sample(position, height, at);
    }
    // `point` in view coordinates, y from the top.
    void stroke(const std::optional<Point>& point);
    void feedCat(const QUuid& cat);
    void handleBond(const QJsonValue& body, const QUuid& cat);
    void sendBond(const QUuid& cat);
    void setPurr(double level, const QUuid& cat);
    void refreshPurr();
    void forgetPurrLevels();
    void markSeenCats();
    // The once-a-second greetings and the seen heartbeat.
    void updateBondVisits(double at);
    // Stores the bonds under "deskCatBonds" and, when `publish`, hands them to the settings.
    void saveBonds(bool publish);
    // Backs the cat's bond up to a file the user picks, or merges a picked backup into it; the outcome
    // is the settings' bond feedback.
    void exportBond(const QUuid& cat);
    void importBond(const QUuid& cat);
    // A removed cat: its bond goes, its purr stops, the bonds are stored.
    void forgetCat(const QUuid& cat);

private:
    double uptime() const;
    QDateTime date() const;
    bool onScreen(const QUuid& cat) const;
    void fadePurr(SoundPlayer& player, float volume);
    bool record(DeskBond& bond, const QString& event, const QString& value, const QUuid& cat);

    CatRecords& records;
    Desk desk;
    QHash<QUuid, DeskBond> bondTable;
    QHash<QUuid, QHash<QString, double>> bondEventAt;
    QSet<QUuid> seenThisLaunch;
    std::optional<double> lastBondHeartbeat;
    QHash<QUuid, float> purr;
    std::unique_ptr<QVariantAnimation> purrFade;
    DeskStrokeInput strokeInput;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
