// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

// The state of a focus session: running until a date, paused with the seconds left, or finished.
class DeskFocus {
public:
    static DeskFocus running(const QDateTime& until) { return DeskFocus(Running{until}); }
    static DeskFocus paused(double seconds) { return DeskFocus(Paused{seconds}); }
    static DeskFocus finished() { return DeskFocus(Finished{}); }

    // The session lengths offered, in minutes.
    static inline const QList<int> durations{5, 15, 25, 45};

    // Running or paused.
    bool isActive() const { return !std::holds_alternative<Finished>(state_); }
    bool isRunning() const { return std::holds_alternative<Running>(state_); }
    bool isPaused() const { return std::holds_alternative<Paused>(state_); }
    // The end date of a running session, else an invalid date.
    QDateTime until() const;
    // The seconds left of a paused session, else 0.
    double pausedSeconds() const;
    // The seconds left at `at`: never below 0 while running, the stored seconds while paused, 0 when
    // finished.
    double remaining(const QDateTime& at) const;

    // "休息一下" when finished; otherwise the seconds left at `now`, rounded up, as "mm:ss".
    QString title(const QDateTime& now) const;

    bool operator==(const DeskFocus&) const = default;

private:
    struct Running {
        QDateTime until;
        bool operator==(const Running&) const = default;
    };
    struct Paused {
        double seconds = 0;
        bool operator==(const Paused&) const = default;
    };
    struct Finished {
        bool operator==(const Finished&) const = default;
    };
    using State = std::variant<Running, Paused, Finished>;

    explicit DeskFocus(State state) : state_(std::move(state)) {}

    State state_;
};
