// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskMemoMark.h"

#include <QList>
#include <QString>

// A memo's body: its text and, over it, runs of marks. Runs are never empty and equal neighbours are
// merged, so two bodies are equal exactly when they hold the same characters with the same marks over the
// same ranges.
class DeskMemoBody {
public:
    struct Run {
        qsizetype length = 0;
        DeskMemoMarks marks;
        bool operator==(const Run&) const = default;
    };

    DeskMemoBody() = default;
    // Plain text without marks.
    explicit DeskMemoBody(const QString& text);

    // Adds text with the given marks at the end.
    void append(const QString& text, DeskMemoMarks marks = {});
    void append(QChar c, DeskMemoMarks marks = {});

    const QString& text() const { return text_; }
    const QList<Run>& runs() const { return runs_; }
    bool isEmpty() const { return text_.isEmpty(); }
    qsizetype size() const { return text_.size(); }

    bool operator==(const DeskMemoBody&) const = default;

private:
    void extend(qsizetype length, DeskMemoMarks marks);

    QString text_;
    QList<Run> runs_;
};
