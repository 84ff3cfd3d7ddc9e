// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

// The four character marks of a memo body, in the formatting bar's order. The raw value is the name of the
// symbol the bar shows.
enum class DeskMemoMark : quint8 { bold = 1, italic = 2, underline = 4, strikethrough = 8 };
Q_DECLARE_FLAGS(DeskMemoMarks, DeskMemoMark)
Q_DECLARE_OPERATORS_FOR_FLAGS(DeskMemoMarks)

inline QList<DeskMemoMark> allMemoMarks()
{
    return {DeskMemoMark::bold, DeskMemoMark::italic, DeskMemoMark::underline, DeskMemoMark::strikethrough};
}

inline QString rawValue(DeskMemoMark mark)
{
    switch (mark) {
    case DeskMemoMark::bold:
        return QStringLiteral("bold");
    case DeskMemoMark::italic:
        return QStringLiteral("italic");
    case DeskMemoMark::underline:
        return QStringLiteral("underline");
    case DeskMemoMark::strikethrough:
        return QStringLiteral("strikethrough");
    }
    return {};
}

// The help text and accessible name.
inline QString title(DeskMemoMark mark)
{
    switch (mark) {
    case DeskMemoMark::bold:
        return QStringLiteral("粗体");
    case DeskMemoMark::italic:
        return QStringLiteral("斜体");
    case DeskMemoMark::underline:
        return QStringLiteral("下划线");
    case DeskMemoMark::strikethrough:
        return QStringLiteral("删除线");
    }
    return {};
}

// Exactly the four raw values, case-sensitive.
inline std::optional<DeskMemoMark> memoMarkFromRaw(const QString& raw)
{
    for (DeskMemoMark mark : allMemoMarks()) {
        if (rawValue(mark) == raw)
            return mark;
    }
    return std::nullopt;
}

// The raw values of a set, in the bar's order.
inline QStringList rawValues(DeskMemoMarks marks)
{
    QStringList raws;
    for (DeskMemoMark mark : allMemoMarks()) {
        if (marks.testFlag(mark))
            raws.append(rawValue(mark));
    }
    return raws;
}
