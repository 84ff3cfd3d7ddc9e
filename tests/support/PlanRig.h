// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plan store on a real file in a temporary folder, driven by a clock the test moves and a timer that
// fires when the clock passes its moment.
#include "planner/model/DeskPlan.h"
#include "support/Fakes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <sys/stat.h>

// The plan store's wake-up, armed against the fake clock.
class FakePlanTimer final : public DeskPlanTimer {
public:
    explicit FakePlanTimer(const FakeClock& clock) : clock(clock) {}

    void arm(double s, double t, std::function<void()> fire) override
    {
        seconds = s;
        tolerance = t;
        due = clock.now().addMSecs(std::llround(s * 1000));
        action = std::move(fire);
    }
    void disarm() override
    {
        seconds.reset();
        action = nullptr;
    }
    // Fires the armed wake-up, as the event loop would.
    void fire()
    {
        const std::function<void()> run = std::move(action);
        disarm();
        if (run)
            run();
    }

    // The interval of the armed wake-up; none while unarmed.
    std::optional<double> seconds;
    double tolerance = 0;
    QDateTime due;

private:
    const FakeClock& clock;
    std::function<void()> action;
};

struct PlanRig : DeskPlanGates {
    QTemporaryDir dir;
    FakeClock clock;
    FakePlanTimer* timer = nullptr;
    std::unique_ptr<DeskPlan> plan;
    QList<QList<DeskPlanNotice>> passes;
    int writes = 0;
    // What the store's gate answers.
    DeskPlanGate gate = DeskPlanGate::now;

    explicit PlanRig(const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()))
    {
        clock.wallTime = start;
        reopen();
    }

    QString file() const { return dir.filePath(QStringLiteral("OrvoDesktop/Plan.json")); }

    // A new store on the same file, as after a restart.
    void reopen()
    {
        plan.reset();
        auto made = std::make_unique<FakePlanTimer>(clock);
        timer = made.get();
        plan = std::make_unique<DeskPlan>(file(), clock, std::move(made));
        QObject::connect(plan.get(), &DeskPlan::noticesDue, plan.get(),
                         [this](const QList<DeskPlanNotice>& notices) { passes.append(notices); });
        QObject::connect(plan.get(), &DeskPlan::stateChanged, plan.get(), [this] { ++writes; });
        plan->setGates(this);
    }

    DeskPlanGate timedGate() const override { return gate; }
    bool waterGate() const override { return true; }

    // Stores a plan as it would be read at a start.
    void seed(const DeskPlanState& state)
    {
        QVERIFY(plan->persist(state));
        writes = 0;
    }

    // Moves the clock on by `seconds`, firing the timer at each moment it was armed for on the way.
    void run(double seconds)
    {
        const QDateTime end = clock.now().addMSecs(std::llround(seconds * 1000));
        while (timer->seconds && timer->due <= end) {
            clock.wallTime = timer->due;
            timer->fire();
        }
        clock.wallTime = end;
    }

    // Titles of every notice delivered so far, pass by pass ("a b | c").
    QString delivered() const
    {
        QStringList out;
        for (const QList<DeskPlanNotice>& pass : passes) {
            QStringList titles;
            for (const DeskPlanNotice& notice : pass)
                titles.append(notice.title);
            out.append(titles.join(u' '));
        }
        return out.join(QStringLiteral(" | "));
    }

    // The file's inode and modification time, to tell a rewrite from none.
    std::pair<ino_t, qint64> fileStamp() const
    {
        struct stat st {};
        if (::stat(QFile::encodeName(file()).constData(), &st) != 0)
            return {0, 0};
        return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    DeskDate at(double secondsFromNow) const
    {
        return {DeskDate::fromDateTime(clock.now()).seconds + secondsFromNow};
    }
};
