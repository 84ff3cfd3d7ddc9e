// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ClockWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

// Turns the cancellation of a kernel timer into a signal. The notifier wakes read(), which passes
// the outcome to readResult(); that arms the timer again before announcing a change, so a further
// set during the listeners' work is not lost.
ClockWatch::ClockWatch(QObject* parent) : QObject(parent)
{
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ClockWatch::read);
    arm();
}

ClockWatch::~ClockWatch()
{
    // The notifier goes first, so it never watches a closed descriptor.
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

void ClockWatch::arm()
{
    // A timer far in the future that the kernel cancels whenever the clock is set.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    itimerspec expiry{};
    // The long long factor keeps the sum, 3153600000 seconds, from overflowing a 32-bit int.
    expiry.it_value.tv_sec = now.tv_sec + 100LL * 365 * 24 * 3600;
    ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr);
}

void ClockWatch::read()
{
    uint64_t expirations = 0;
    const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    readResult(n, n < 0 ? errno : 0);
}

void ClockWatch::readResult(ssize_t bytes, int error)
{
    // Nothing was consumed, so the timer is still armed as it was.
    if (bytes < 0 && (error == EAGAIN || error == EINTR))
        return;
    if (fd_ >= 0)
        arm();
    if (bytes < 0 && error == ECANCELED)
        emit clockChanged();
}
