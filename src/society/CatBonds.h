// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/DesktopServices.h"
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

class CatLookup;
class CatRecords;
class CatWalkPlan;
class IdleRoutine;
class DeskCat;
class CatWalker;
class QWidget;
class PetPage;
class QVariantAnimation;
class SoundPlayer;

// Each cat's bond with the user: the pages' bond events, each throttled per cat and kind; the bond summary
// the pages behave by; the welcome after a long absence; petting, purring and feeding.
class CatBonds {
public:
    // What the bonds read and drive of the desktop.
    struct Desk {
        // The clock and the file panels (backups).
        DesktopServices services;
        // The main cat's stack, and the lookup from a cat id to its cat.
        DeskCat* cat = nullptr;
        const CatLookup* cats = nullptr;
        // What the main cat is doing (its state): whether it is free, its naps and walks, the user's touch.
        CatWalker* mainCat = nullptr;
        // The idle routine: quiet time and idle locks; the walks: a fed cat's followers stop.
        IdleRoutine* routine = nullptr;
        CatWalkPlan* walks = nullptr;
        // The toy the main cat plays with, the purr's sound.
        DeskActivities activities;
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

    // Takes the main cat's page messages for purrs and bonds.
    CatBonds(CatRecords& records, Desk desk);
    ~CatBonds();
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
    // Petting from a menu: the cat stops first (a companion once out of its corner), then is petted.
    void stroke(const QUuid& cat);
    // Petting, a click's tap at `point` included (view coordinates, y from the top).
    void pet(const QUuid& cat, const std::optional<Point>& point);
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
    // is the settings' bond feedback; the panel is window-modal on `parent` (the window that shows the cat
    // pages), when there is one.
    void exportBond(const QUuid& cat, const QWidget* parent = nullptr);
    void importBond(const QUuid& cat, const QWidget* parent = nullptr);
    // A removed cat: its bond goes, its purr stops, the bonds are stored.
    void forgetCat(const QUuid& cat);

private:
    void installPageHandlers(PetPage& page);
    double uptime() const;
    QDateTime date() const;
    SoundPlayer* purrPlayer() const;
    // Shows a file panel; `chosen` runs with the picked path. False, with nothing shown, without a window.
    bool askFile(const QWidget* parent, const FilePanelRequest& request,
                 std::function<void(const QString& path)> chosen) const;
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
