// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/DesktopServices.h"
#include "pet/cat/DeskCatCompany.h"
#include "platform/Geometry.h"
#include "society/model/DeskBond.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class CatLookup;
class CatVisitPlan;
class CatWalker;
class DeskCat;
struct DeskCatProfile;

// The idle routine: once a second it ends stale visits and automatic naps, lets the cats nap, starts the
// main cat's short walks and automatic visits, and plays each free cat's idle gestures. It also keeps the
// quiet time after the user touched a cat, each cat's idle-action lock and whether a cat is free.
class IdleRoutine : public QObject {
    Q_OBJECT
public:
    // What the routine reads and drives of the cats around it.
    struct Desk {
        // The clock, random numbers and the seconds since the user last used the machine.
        DesktopServices services;
        // The main cat's stack and what it is doing: whether it is free, its walks, the idle-sleep setting.
        DeskCat* cat = nullptr;
        CatWalker* mainCat = nullptr;
        // The cats in list order, a cat's stack by id and whether it walks behind a leader. Made after the
        // routine: the visits and company scenes (what is under way, the automatic visits' switch and
        // schedule) and the bonds' temperaments.
        const CatLookup* cats = nullptr;
        std::function<CatVisitPlan&()> visits;
        std::function<std::optional<DeskBond::Temperament>(const QUuid&)> temperament = [](const QUuid&) {
            return std::nullopt;
        };
    };

    // The cat's last gesture and the long activity that was last played.
    struct LastIdle {
        DeskRoutine::Gesture gesture;
        std::optional<DeskRoutine::Gesture> longActivity;
    };

    explicit IdleRoutine(Desk desk, QObject* parent = nullptr);
    ~IdleRoutine();

    // The cat may start a new social or idle action now. `interruptingIdle` lets it cut a running idle
    // action short; `inPlace` asks for one that keeps it where it stands (false: a walk, a visit, following).
    bool available(const QUuid& cat, bool interruptingIdle, bool inPlace) const;
    // The user touched or commanded the cat: the routine leaves every cat alone for a while.
    void deferRoutine(const QUuid& cat);
    // Uptime until which no automatic walk or visit starts.
    double routineQuietUntil() const { return quietUntil; }
    // The once-a-second tick; `pointerBusy` while the pointer is on something that takes it from the cats.
    void pollRoutine(double at, Point mouse, bool pointerBusy);
    // Schedules or starts the cat's next idle gesture.
    void playIdleAction(const DeskCatProfile& profile, const DeskRoutine& routine, double at);

    // Idle routines leave the cat alone until `until` (uptime).
    void setIdleActionUntil(const QUuid& cat, double until) { idleActionUntil.insert(cat, until); }
    void clearIdleAction(const QUuid& cat) { idleActionUntil.remove(cat); }
    bool hasIdleAction(const QUuid& cat) const { return idleActionUntil.contains(cat); }
    std::optional<double> idleActionEnd(const QUuid& cat) const;
    // The next idle gesture of the cat waits until this uptime; none before its first schedule.
    std::optional<double> nextIdleAction(const QUuid& cat) const;
    std::optional<LastIdle> lastIdleAction(const QUuid& cat) const;
    // A removed cat's entries.
    void forgetCat(const QUuid& cat);

signals:
    // A short walk of the main cat is due; the walks start it.
    void shortWalkDue();
    // The tick's first step: a pending visit past its time is cancelled, a company stage moves on; and an
    // automatic visit is due. The visits answer both.
    void visitsDue(double at);
    void automaticVisitDue(double at);

private:
    double now() const;
    DeskCatCompany* company(const QUuid& cat) const;
    bool available(const QUuid& cat, bool interruptingIdle, DeskCatCompany::Idle what) const;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Desk desk;
    double quietUntil = 0;
    QHash<QUuid, double> nextIdle;
    QHash<QUuid, double> idleActionUntil;
    QHash<QUuid, LastIdle> lastIdle;
};
