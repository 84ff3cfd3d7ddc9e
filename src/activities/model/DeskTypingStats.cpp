// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskTypingStats.h"

#include "platform/Preferences.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// Counts key presses in two places: today's total in the preference store and the last minute's
// uptimes in memory. Recording a press updates both, and the readout prunes the minute and formats
// the two numbers. The wall clock decides the day, while uptime decides the minute.
const QString kKey = QStringLiteral("deskDailyKeystrokes");
const QString kDay = QStringLiteral("day");
const QString kCount = QStringLiteral("count");

// Dates in the preference store: seconds since 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDate = 978307200.0;

double storedDate(const QDateTime& date)
{
    return date.toMSecsSinceEpoch() / 1000.0 - kReferenceDate;
}

} // namespace

QDateTime DeskTypingStats::startOfDay(const QDateTime& now)
{
    // A named time zone needs its own overload, as the one below takes only a time spec and an
    // offset.
    if (now.timeSpec() == Qt::TimeZone)
        return now.date().startOfDay(now.timeZone());
    return now.date().startOfDay(now.timeSpec(),
                                 now.timeSpec() == Qt::OffsetFromUTC ? now.offsetFromUtc() : 0);
}

qint64 DeskTypingStats::total(const QDateTime& day, const Preferences* defaults)
{
    if (!defaults)
        return 0;
    const auto record = defaults->dictionary(kKey);
    if (!record)
        return 0;
    const QVariant stored = record->value(kDay);
    // Another day's record reads as 0, so the first press after midnight stores 1 and replaces it.
    if (stored.typeId() != QMetaType::Double || stored.toDouble() != storedDate(day))
        return 0;
    const QVariant count = record->value(kCount);
    return count.typeId() == QMetaType::LongLong ? count.toLongLong() : 0;
}

void DeskTypingStats::record(double at, Preferences* defaults, const QDateTime& now)
{
    if (defaults) {
        const QDateTime today = startOfDay(now);
        const qint64 count = total(today, defaults) + 1;
        defaults->set(kKey, QVariantMap{{kDay, storedDate(today)}, {kCount, count}});
    }
    // Runs even without a preference store, so the minute count still works.
    prune(at);
    recent.append(at);
}

void DeskTypingStats::prune(double at)
{
    // Relies on the list being in time order: everything before the first young press goes. A
    // press at 10 is dropped at 70.
    const auto young =
        std::find_if(recent.cbegin(), recent.cend(), [at](double t) { return at - t < window; });
    recent.erase(recent.cbegin(), young);
}

QString DeskTypingStats::readout(double at, const Preferences* defaults, const QDateTime& now,
                                 const QLocale& locale)
{
    prune(at);
    const qint64 today = total(startOfDay(now), defaults);
    return QStringLiteral("今日 %1 键 · 近一分钟 %2 键")
        .arg(locale.toString(today), locale.toString(recent.size()));
}
