// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanNumbers.h"

namespace DeskPlanNumbers {

std::optional<qint64> number(const QString& text)
{
    QString half = text.trimmed();
    // Full-width characters lie 0xFEE0 above their ASCII forms, so U+FF15 becomes U+0035, the
    // digit 5.
    for (QChar& c : half) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    const qsizetype start = !half.isEmpty() && (half[0] == u'+' || half[0] == u'-') ? 1 : 0;
    if (half.size() == start)
        return std::nullopt;
    // Only ASCII digits may follow the optional sign, so inner spaces and separators give none.
    for (qsizetype i = start; i < half.size(); ++i)
        if (half[i] < u'0' || half[i] > u'9')
            return std::nullopt;
    bool ok = false;
    // Digits too many for 64 bits clear `ok` and also give none.
    const qint64 value = half.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// Negative input shows as 0:00. Hours appear from 3600 on: 3599 gives 59:59 and 3661 gives
// 1:01:01.
QString timeLabel(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace DeskPlanNumbers
