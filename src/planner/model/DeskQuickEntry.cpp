// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskQuickEntry.h"

#include <QRegularExpression>

namespace DeskPlanRules {

namespace {

// Groups: 1 day word, 2 part of the day, 3 hour, 4 minute after a colon, 5 minute after 点.
const QString timePhrase = QStringLiteral(
    u"(?<![\\d:：])(?:(今天|明天|后天)\\s*)?(?:(早上|上午|中午|下午|晚上)\\s*)?([0-9]{1,2})\\s*"
    u"(?:[:：]([0-9]{2})|点(?:\\s*([0-9]{1,2})分?|\\s*半)?)");

// 中午 belongs here so that 中午1点 becomes 13:00, while 中午12点 stays at 12.
bool isAfternoonWord(QStringView word)
{
    return word == u"中午" || word == u"下午" || word == u"晚上";
}

bool isMorningWord(QStringView word)
{
    return word == u"早上" || word == u"上午";
}

// 今天 and no day word both give 0; quickEntry tells them apart with `hasDayWord`.
int dayOffset(QStringView word)
{
    if (word == u"明天")
        return 1;
    if (word == u"后天")
        return 2;
    return 0;
}

} // namespace

DeskQuickEntry quickEntry(const QString& text, const QDateTime& now, const QTimeZone& zone)
{
    const QString trimmed = text.trimmed();
    // Every way of failing below returns this: the whole trimmed text as title, without a due
    // time.
    const DeskQuickEntry plain{trimmed, std::nullopt};

    // With this option `\s` also matches the full-width space and `\d` full-width digits. The hour
    // and minute groups still take only 0-9.
    const QRegularExpression pattern(timePhrase, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return plain;

    bool read = false;
    const int typedHour = match.capturedView(3).toInt(&read);
    if (!read || typedHour >= 24)
        return plain;
    int hour = typedHour;

    const QStringView part = match.capturedView(2);
    // Only hours below 12 are shifted: 下午3点 becomes 15, 下午15点 stays 15.
    if (isAfternoonWord(part) && hour < 12)
        hour += 12;
    if (isMorningWord(part) && hour == 12)
        hour = 0;

    int minute = 0;
    const int minuteGroup = match.hasCaptured(4) ? 4 : match.hasCaptured(5) ? 5 : 0;
    if (minuteGroup != 0) {
        minute = match.capturedView(minuteGroup).toInt(&read);
        if (!read || minute > 59)
            return plain;
    } else if (match.capturedView(0).endsWith(u'半')) {
        minute = 30;
    }

    const bool hasDayWord = match.hasCaptured(1);
    int days = dayOffset(match.capturedView(1));
    // 「晚上12点」 is midnight at the end of that day, not noon.
    if (part == u"晚上" && typedHour == 12) {
        // Typed on 2 March, 明天晚上12点 gives hour 0 and 2 days, so 4 March 00:00.
        hour = 0;
        days += 1;
    }

    // The space keeps the words on either side of the removed phrase from running together.
    const QString title =
        (trimmed.left(match.capturedStart(0)) + u' ' + trimmed.mid(match.capturedEnd(0))).trimmed();
    // Text that is nothing but a time is kept as the title, so an entry does not lose its only
    // words.
    if (title.isEmpty())
        return plain;

    if (!now.isValid() || !zone.isValid())
        return plain;
    const QDate day = now.toTimeZone(zone).date().addDays(days);
    if (!day.isValid())
        return plain;
    std::optional<QDateTime> due = wallTime(day, hour, minute, zone);
    if (!due)
        return plain;

    // At 16:00, 3点 without a day word means 03:00 tomorrow, since today's has passed. An explicit
    // 今天 is left in the past, and so is a time whose next day cannot be formed.
    if (!hasDayWord && *due <= now) {
        if (const auto next = wallTime(day.addDays(1), hour, minute, zone))
            due = next;
    }
    return {title, due};
}

} // namespace DeskPlanRules
