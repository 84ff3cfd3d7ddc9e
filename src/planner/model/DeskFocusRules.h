// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskFocus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the focus session shows on the desk: the status item's text, the status menu's focus items and the
// scene staged around the main cat.
namespace DeskFocusRules {

// The status item's text: "免打扰" while quiet, else the focus session's label, else the next countdown's
// time left (`countdownLeft` seconds, rounded up, never below 0), else "喝水" while water waits, else "".
QString status(bool quiet, const std::optional<QString>& focusLabel, std::optional<double> countdownLeft,
               bool waterPending);

// One item of the status menu's focus submenu.
struct MenuItem {
    enum class Action { start, togglePause, end, takeBreak, extend };
    QString title;
    Action action = Action::start;
    int tag = 0;
    bool operator==(const MenuItem&) const = default;
};
// The focus submenu for a state; `status` is the current status text.
QList<MenuItem> menu(const std::optional<DeskFocus>& focus, const QString& status);

// The scene around the main cat: "focus", "water" or "".
QString scene(const std::optional<DeskFocus>& focus, bool breakMotion, bool waterPending);
// "running", "paused", "finished", or "" without a session.
QString phase(const std::optional<DeskFocus>& focus);
// The elapsed share in thousandths, truncated: 0...1000.
int progress(double elapsedFraction);

} // namespace DeskFocusRules
