// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlanFiles.h"
#include "planner/model/DeskPlanGates.h"
#include "planner/model/DeskPlanNotice.h"
#include "planner/model/DeskPlanRules.h"
#include "planner/model/DeskPlanState.h"
#include "planner/model/DeskPlanTimer.h"
#include "platform/Clock.h"

#include <QObject>

#include <memory>
#include <optional>

// The plan store: holds the lock of "Plan.json" for its life, publishes the plan and writes every change
// whole and atomically before publishing it. A store that could not lock or read its file refuses every
// write and never touches the file.
//
// Every change ends in a reconciliation: the due pass over the stored plan, a write when it took
// something, the notices told by `noticesDue`, and one timer armed for the next due moment (at most a day
// ahead, measured on the clock). Operations validate, change a copy, write it and reconcile only after
// the write succeeded; an `at` that is not valid stands for the clock's now.
class DeskPlan : public QObject {
    Q_OBJECT
public:
    // On the default file.
    explicit DeskPlan(QObject* parent = nullptr);
    // Takes the lock and loads the file; none (no data folder) counts as a lock that could not be taken.
    explicit DeskPlan(const std::optional<QString>& file, QObject* parent = nullptr);
    // With the wall clock it reads and the timer it arms (none: a QTimer); `clock` outlives the store.
    DeskPlan(const std::optional<QString>& file, const Clock& clock, std::unique_ptr<DeskPlanTimer> timer,
             QObject* parent = nullptr);
    ~DeskPlan() override;

    // "OrvoDesktop/Plan.json" in the data folder; none when there is no data folder.
    static std::optional<QString> defaultFile()
    {
        return DeskPlanFiles::dataFile(QStringLiteral("Plan.json"));
    }

    const DeskPlanState& state() const { return state_; }
    // Now on the store's clock.
    QDateTime now() const;
    const std::optional<QString>& error() const { return error_; }
    bool suspended() const { return suspended_; }

    // Writes a whole state and publishes it; false when refused or when the write failed.
    bool persist(const DeskPlanState& next);

    // The unacknowledged countdown ending first (the first stored among equal deadlines).
    std::optional<DeskCountdown> nextTimer() const;

    // The memo store of "Memos.json" beside the plan file, made on first use.
    DeskMemos& memos();

    // The due pass at `now`, its write and notices, and the timer for the next due moment. A failed write
    // drops the notices and tries again 15 s later.
    void reconcile(const QDateTime& now = {});
    // While suspended nothing is presented; leaving takes what fell due meanwhile silently.
    void suspend(bool suspended);
    // Flips do-not-disturb, taking silently whatever is due already.
    void toggleQuiet();

    // To-dos. `id` none: a new to-do. Titles and links are trimmed; `repeatDays` is 1-365.
    bool saveItem(const std::optional<QUuid>& id, const QString& title, const QString& link,
                  const std::optional<QDateTime>& due, const std::optional<qint64>& repeatDays);
    // A web address becomes a to-do titled with its host; other text goes through the time recognizer.
    bool capture(const QString& text, const QDateTime& at = {});
    // An open to-do: completed, or moved on to its next repeat.
    bool complete(const QUuid& id, const QDateTime& at = {});
    // An open to-do fires again ten minutes after `at`.
    bool snooze(const QUuid& id, const QDateTime& at = {});
    bool reopen(const QUuid& id);
    // Removes every to-do with that id; writes also when none matched.
    bool removeItem(const QUuid& id);
    // A thought parked during a focus session, and the same turned into an ordinary to-do.
    bool parkThought(const QString& text);
    bool promoteThought(const QUuid& id);

    // Water: a schedule every 1-10080 minutes from `at` (none: off); the answers to a pending invitation.
    bool setWater(const std::optional<qint64>& minutes, const QDateTime& at = {});
    bool confirmWater(const QDateTime& at = {});
    bool deferWater(const QDateTime& at = {});

    // Countdowns: a named one of 1-10080 minutes from `at`; removing every one with that id.
    bool startTimer(const QString& name, qint64 minutes, const QDateTime& at = {});
    void removeTimer(const QUuid& id);

    // Whether to-do and countdown notices may interrupt a focus session.
    void setInterruptFocus(bool interrupt);

    // What a due pass asks before it presents (none: everything may be presented now); `gates` outlives
    // the store.
    void setGates(const DeskPlanGates* gates) { gates_ = gates; }

    // How the bytes reach the disk; tests make it fail.
    void setWriteBytes(DeskPlanFiles::WriteBytes write) { writeBytes = std::move(write); }

    // Seconds: the retry after a failed write, the shortest and the longest timer interval.
    static constexpr double writeRetry = 15;
    static constexpr double shortestWait = 0.05;
    static constexpr double longestWait = 86400;

signals:
    // After every successful write, once the new state is published.
    void stateChanged();
    void errorChanged();
    // The notices of a pass, sorted; never an empty list.
    void noticesDue(const QList<DeskPlanNotice>& notices);
    // Do-not-disturb was flipped.
    void quietChanged();
    // A new to-do that is still ahead was saved outside do-not-disturb.
    void itemAdded();

private:
    void setError(const std::optional<QString>& message);
    // Sets the message and answers false.
    bool refuse(const QString& message);
    // Writes the changed copy, then reconciles; whether the write succeeded.
    bool commit(const DeskPlanState& next);
    QDateTime valid(const QDateTime& at) const { return at.isValid() ? at : now(); }
    // Arms the timer for `seconds` from now, at most a day.
    void schedule(double seconds);

    DeskPlanState state_;
    std::optional<QString> error_;
    QString file_;
    int fileLock = -1;
    bool readFailed_ = false;
    bool suspended_ = false;
    const Clock& clock;
    std::unique_ptr<DeskPlanTimer> timer;
    DeskMemos* memos_ = nullptr;
    const DeskPlanGates* gates_ = nullptr;
    DeskPlanFiles::WriteBytes writeBytes = DeskPlanFiles::systemWrite;
};
