// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskMemoBody.h"

DeskMemoBody::DeskMemoBody(const QString& text)
{
    append(text);
}

void DeskMemoBody::append(const QString& text, DeskMemoMarks marks)
{
    text_ += text;
    extend(text.size(), marks);
}

void DeskMemoBody::append(QChar c, DeskMemoMarks marks)
{
    text_ += c;
    extend(1, marks);
}

// Keeps the runs covering text_ exactly: bold "abc" then bold "de" give one run of 5, and a plain
// "f" starts another of 1. An empty append adds no run.
void DeskMemoBody::extend(qsizetype length, DeskMemoMarks marks)
{
    if (length <= 0)
        return;
    if (!runs_.isEmpty() && runs_.last().marks == marks)
        runs_.last().length += length;
    else
        runs_.append(Run{length, marks});
}
