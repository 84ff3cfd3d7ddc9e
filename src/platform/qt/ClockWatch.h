// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <sys/types.h>

class QSocketNotifier;

// Reports each time the wall clock is set: a CLOCK_REALTIME timerfd armed far ahead with
// TFD_TIMER_CANCEL_ON_SET, whose read fails with ECANCELED after a set. Quiet when no timerfd can be made.
class ClockWatch final : public QObject {
    Q_OBJECT
public:
    explicit ClockWatch(QObject* parent = nullptr);
    ~ClockWatch() override;

    // The timerfd; -1 without one.
    int descriptor() const { return fd_; }
    // What one read of the descriptor gave: its result and errno. Re-arms after a set or an expiry.
    void readResult(ssize_t bytes, int error);

signals:
    void clockChanged();

private:
    void arm();
    void read();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
