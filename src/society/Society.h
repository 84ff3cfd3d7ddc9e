#pragma once

#include "activities/model/DeskVocabularyOptions.h"
#include "app/model/records/DeskCatRecords.h"
#include "platform/Geometry.h"
#include "society/model/DeskBond.h"
#include "society/model/DeskStrokeInput.h"
#include "society/model/DeskWalkPlan.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

class DeskCompanion;
class MewlinController;
class PetPage;
class Preferences;

// The cat society: companion cats, visits and walks together, bonds and purring.
// Not built yet: no companion is made and no visit or walk starts; the stored
// switches and records are read and kept.
class Society : public QObject {
    Q_OBJECT
public:
    struct CompanyHistory {
        QDateTime last;
        qint64 rounds = 0;
        bool operator==(const CompanyHistory&) const = default;
    };
    // A pair of cat ids, smaller first.
    using CatPair = std::pair<QUuid, QUuid>;

    explicit Society(MewlinController& hub);
    void installPageHandlers(PetPage& page);
    // "automaticCatVisits".
    void readSwitches(Preferences* defaults);
    // The company history (pairs of cats that still exist) and the bonds; after the cat records.
    void readRecords();
    // The first visit, 22 to 38 s after start-up.
    void scheduleFirstVisit();

    static CatPair catPair(const QUuid& a, const QUuid& b);
    // The stored company history: each entry's set of cat ids and its record.
    static std::optional<QList<std::pair<QSet<QUuid>, CompanyHistory>>>
    companyHistoryFromJson(const QJsonValue& value);

    // Companions.
    bool hasCompanions() const { return !companions.isEmpty(); }
    DeskCompanion* companion(const QUuid& cat) const { return companions.value(cat); }
    // Companions in the order of the cat list.
    QList<std::pair<QUuid, DeskCompanion*>> orderedCompanions() const;
    // Takes a companion made elsewhere.
    void insertCompanion(DeskCompanion* companion);
    // Makes a companion for `profile` with its panel at `origin`, wires its callbacks to the desktop and
    // takes it; it is not shown yet.
    DeskCompanion* makeCompanion(const DeskCatProfile& profile, Point origin);
    // A companion is on screen or watches its corner: the desktop keeps ticking fast.
    bool watchesDesktop() const;
    void repositionAfterDisplayChange();
    // Quitting: the placements are kept and the windows closed.
    void closeCompanions();

    // What the main cat's page and input read.
    std::optional<QUuid> greetingGuest() const { return greeting; }
    std::optional<Point> visitDestination() const { return visit; }
    void clearIdleAction(const QUuid& cat) { idleActionUntil.remove(cat); }
    // Idle routines leave the cat alone until `until` (uptime).
    void setIdleActionUntil(const QUuid& cat, double until) { idleActionUntil.insert(cat, until); }
    void forgetFollowers(const QUuid& leader) { followers.remove(leader); }
    bool resetStroke() { return strokeInput.reset(); }

    // Stored values.
    const QHash<CatPair, CompanyHistory>& companyHistory() const { return history; }
    bool automaticVisits() const { return visitsOn; }
    // Stores the switch under "automaticCatVisits".
    void setAutomaticVisits(bool on);
    double nextVisit() const { return visitAt; }
    const QHash<QUuid, DeskBond>& bonds() const { return bondTable; }

    void synchronizeCompanions();
    void addCompanion();
    void removeCompanion(const QUuid& id);
    void makeFamily();
    void pollRoutine(double at, Point mouse, bool pointerBusy);
    void deferRoutine(const QUuid& cat);
    // Uptime until which no automatic walk or visit starts.
    double routineQuietUntil() const { return 0; }
    void startVisit(const QUuid& from, bool manual);
    void visitFromMenu();
    void completeVisit(const QUuid& guest);
    void cancelVisit(const QUuid& cat);
    bool isVisiting(const QUuid& cat) const;
    void moveCompanyCat(const QUuid& cat, int token, double distance);
    void groundContact(const QUuid& cat);
    void inviteFollowers(const QUuid& leader, const DeskWalkPlan& plan);
    void finishFollowing(const QUuid& cat);
    void stopFollowers(const QUuid& leader);
    void startWalk(bool local);
    void stepAside(const QUuid& cat, int side);
    // `point` in view coordinates, y from the top.
    void stroke(const std::optional<Point>& point);
    void feedCat(const QUuid& cat);
    void handleBond(const QJsonValue& body, const QUuid& cat);
    void sendBond(const QUuid& cat);
    void setPurr(double level, const QUuid& cat);
    void refreshPurr();
    void forgetPurrLevels();
    void markSeenCats();
    void updateBondVisits(double at);
    void saveBonds(bool publish);
    void saveCompanyHistory();
    void exportBond(const QUuid& cat);
    void importBond(const QUuid& cat);
    void updateCompanionVisibility();

    // Sets what running routines set; for test rigs.
    void restoreIdleAction(const QUuid& cat, double until) { idleActionUntil.insert(cat, until); }
    bool hasIdleAction(const QUuid& cat) const { return idleActionUntil.contains(cat); }

private:
    MewlinController& hub;
    QHash<QUuid, DeskCompanion*> companions;
    std::optional<Point> visit;    // the visiting main cat's destination
    std::optional<QUuid> greeting; // the guest of the greeting under way
    QHash<CatPair, CompanyHistory> history;
    QHash<QUuid, QUuid> followers;
    QHash<QUuid, double> idleActionUntil;
    double visitAt = 0;
    bool visitsOn = true;
    QHash<QUuid, DeskBond> bondTable;
    DeskStrokeInput strokeInput;
};
