#pragma once

#include "platform/Geometry.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QUuid>

#include <optional>

class CatRecordStore;
class Clock;
class PetPage;
class Preferences;
class Random;

// Visits between cats and company play: the automatic-visits switch, the next visit's time and the history
// of company per pair of cats. Not built yet: no visit or company scene starts.
class CatVisits {
public:
    struct CompanyHistory {
        QDateTime last;
        qint64 rounds = 0;
        bool operator==(const CompanyHistory&) const = default;
    };
    // A pair of cat ids, smaller first.
    using CatPair = std::pair<QUuid, QUuid>;

    CatVisits(CatRecordStore& records, Preferences* defaults, Clock* clock, Random* random);
    void installPageHandlers(PetPage& page);
    // "automaticCatVisits".
    void readSwitches();
    // The company history: pairs of cats that still exist; after the cat records.
    void readRecords();
    // The first visit, 22 to 38 s after start-up.
    void scheduleFirstVisit();

    static CatPair catPair(const QUuid& a, const QUuid& b);
    // The stored company history: each entry's set of cat ids and its record.
    static std::optional<QList<std::pair<QSet<QUuid>, CompanyHistory>>>
    companyHistoryFromJson(const QJsonValue& value);
    static QJsonValue companyHistoryToJson(const QHash<CatPair, CompanyHistory>& history);

    // What the main cat's page and input read.
    std::optional<QUuid> greetingGuest() const { return greeting; }
    std::optional<Point> visitDestination() const { return visit; }
    const QHash<CatPair, CompanyHistory>& companyHistory() const { return history; }
    bool automaticVisits() const { return visitsOn; }
    // Stores the switch under "automaticCatVisits".
    void setAutomaticVisits(bool on);
    double nextVisit() const { return visitAt; }
    // The next automatic visit is tried at `at` (uptime).
    void setNextVisit(double at) { visitAt = at; }

    void startVisit(const QUuid& from, bool manual);
    void visitFromMenu();
    void completeVisit(const QUuid& guest);
    void cancelVisit(const QUuid& cat);
    // The cat is a guest or host of the visit or company scene under way.
    bool isVisiting(const QUuid& cat) const;
    void moveCompanyCat(const QUuid& cat, int token, double distance);
    void stepAside(const QUuid& cat, int side);
    // Stores the history under "deskCatCompanyHistory".
    void saveCompanyHistory();
    // A removed cat: its pairs leave the history, which is stored.
    void forgetCat(const QUuid& cat);

private:
    CatRecordStore& records;
    Preferences* defaults;
    Clock* clock;
    Random* random;
    std::optional<Point> visit;    // the visiting main cat's destination
    std::optional<QUuid> greeting; // the guest of the greeting under way
    QHash<CatPair, CompanyHistory> history;
    double visitAt = 0;
    bool visitsOn = true;
};
