// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// Time as the desktop sees it: uptime() is monotonic seconds for throttles and
// schedules (-inf = never, +inf = not scheduled); now() is wall time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double uptime() const = 0;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    double uptime() const override;
    QDateTime now() const override;
};
