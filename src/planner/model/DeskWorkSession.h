// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskFocus.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// The observable focus session shown by the control center. The controller owns the focus state and
// copies it here; every assignment of `focus` or `title` is announced, even of an equal value.
class DeskWorkSession : public QObject {
    Q_OBJECT
public:
    explicit DeskWorkSession(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<DeskFocus>& focus() const { return focus_; }
    void setFocus(const std::optional<DeskFocus>& focus);
    // What the user is focusing on; empty without a title.
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    // The planned length of the current session in seconds; set at a start and kept afterwards.
    double duration = 0;

    // The share of the session passed at `at`, 0...1: 0 without a state or a length; stays fixed while
    // paused.
    double elapsedFraction(const QDateTime& at) const;

signals:
    void focusChanged();
    void titleChanged();

private:
    std::optional<DeskFocus> focus_;
    QString title_;
};
