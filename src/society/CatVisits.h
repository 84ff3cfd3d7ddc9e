// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/DesktopServices.h"
#include "pet/model/geometry/DeskCatBody.h"
#include "pet/model/records/DeskCatRecords.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "society/CatVisitPlan.h"
#include "society/model/DeskCompany.h"
#include "society/model/DeskCompanyHistory.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class CatGround;
class CatLookup;
class CatRecords;
class CatWalker;
class DeskCat;
class DeskPetPanel;
class IdleRoutine;
class PetPage;

// Visits between cats and their company play: one cat walks over to another on the same display and the two
// play a short scene of stages; the automatic-visits switch, the next visit's time and the history of
// company per pair of cats.
class CatVisits final : public CatVisitPlan {
public:
    // What the visits use; the hub fills it.
    struct Desk {
        // The preferences, clock, random numbers and screens.
        DesktopServices services;
        CatRecords* records = nullptr;
        // The main cat's stack, a cat's stack by id and whether there are companions, the idle routine
        // (whether a cat is free, its quiet time; it tells when the visits move on or an automatic one is
        // due). Made after the visits: the main cat (its tokens, whether the user holds the cats) and the
        // ground the cats stand on.
        DeskCat* cat = nullptr;
        const CatLookup* cats = nullptr;
        IdleRoutine* routine = nullptr;
        CatWalker* mainCat = nullptr;
        std::function<CatGround&()> ground;
    };

    using CompanyHistory = DeskCompanyHistory;
    // A pair of cat ids, smaller first.
    using CatPair = DeskCompanyHistory::Pair;

    struct Visit {
        QUuid guest;
        QUuid host;
        Point destination;
        DeskCompany style = DeskCompany::chase;
        bool manual = false;
        double expiresAt = 0;
    };
    struct Encounter {
        QUuid guest;
        QUuid host;
        DeskCompany style = DeskCompany::chase;
        bool manual = false;
        int rounds = 0;
        bool observed = false;
    };
    struct Motion {
        int token = 0;
        QHash<QUuid, Point> origins;
        Rect area;
    };
    struct Stage {
        Encounter encounter;
        DeskCompanyChoice choice = DeskCompanyChoice::play;
        double until = 0;
        std::optional<Motion> motion;
    };

    // Takes the main cat's page messages for visits.
    explicit CatVisits(Desk desk);
    ~CatVisits();
    // "automaticCatVisits".
    void readSwitches();
    // The company history: pairs of cats that still exist; after the cat records.
    void readRecords();
    // The first visit, 22 to 38 s after start-up.
    void scheduleFirstVisit();

    static CatPair catPair(const QUuid& a, const QUuid& b);

    // What the pages, the routine and the input read.
    std::optional<QUuid> greetingGuest() const;
    std::optional<Point> visitDestination() const;
    const std::optional<Visit>& pendingVisit() const { return visit; }
    const std::optional<Stage>& greeting() const { return stage; }
    // A visit is on its way or a company scene greets.
    bool visitUnderway() const override { return visitDestination() || greetingGuest(); }
    // A pending visit past its time is cancelled; a company stage past its time moves on.
    void advance(double at);
    const QHash<CatPair, CompanyHistory>& companyHistory() const { return history; }
    bool automaticVisits() const override { return visitsOn; }
    // Stores the switch under "automaticCatVisits".
    void setAutomaticVisits(bool on);
    double nextVisit() const override { return visitAt; }
    // The next automatic visit is tried at `at` (uptime).
    void setNextVisit(double at) { visitAt = at; }
    // Each cat's last partner and the uptime its last company ended.
    std::optional<std::pair<QUuid, double>> lastCompany(const QUuid& cat) const;

    void startVisit(const QUuid& from, bool manual);
    void startAutomaticVisit(double at);
    void completeVisit(const QUuid& guest);
    void cancelVisit(const QUuid& cat);
    // The cat is a guest or host of the visit or company scene under way.
    bool isVisiting(const QUuid& cat) const override;
    // The running stage is over: the next one starts, or the company ends.
    void advanceCompany(double at);
    void finishCompany(bool interrupt, std::optional<int> completedRounds = std::nullopt);
    void moveCompanyCat(const QUuid& cat, int token, double distance);
    void stepAside(const QUuid& cat, int side);
    // Stores the history under "deskCatCompanyHistory".
    void saveCompanyHistory();
    // A removed cat: its pairs leave the history, which is stored.
    void forgetCat(const QUuid& cat);

private:
    void installPageHandlers(PetPage& page);
    double now() const;
    std::optional<ScreenInfo> screenNear(Point point) const;
    void setFeedback(const QString& text);
    std::optional<DeskCatProfile> profile(const QUuid& cat) const;
    DeskPetPanel* window(const QUuid& cat) const;
    bool visible(const QUuid& cat) const;
    QList<DeskCatBody::Disc> obstacles(const Rect& area, const QSet<QUuid>& excluded) const;
    void send(const QUuid& cat, const QString& name, const QJsonValue& payload);
    void stopCat(const QUuid& cat);
    bool beginVisit(const DeskCatProfile& guest, const DeskCatProfile& host, const ScreenInfo& screen,
                    bool manual);
    void startCompany(const Encounter& encounter, double at);
    void playCompany(const Encounter& encounter, DeskCompanyChoice choice, int side, DeskCompany style,
                     double scale, bool leaveGuest, const Rect& area, double at);
    double companyRoom(const QUuid& cat, const QUuid& partner, int direction, double limit,
                       const Rect& area) const;
    double turnDelay(const QUuid& cat, double target) const;

    Desk desk;
    std::optional<Visit> visit;
    std::optional<Stage> stage;
    QHash<CatPair, CompanyHistory> history;
    QHash<QUuid, std::pair<QUuid, double>> lastCompanies;
    double visitAt = 0;
    bool visitsOn = true;
    QList<QMetaObject::Connection> connections;
};
