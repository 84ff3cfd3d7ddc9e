// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AccessibilitySettings;
class QObject;
class QQmlEngine;

namespace DeskKit {

// Makes the UI kit usable in `engine`: the module's import path, the "symbol"
// and "center" image providers, and `settings` (may be null) behind the
// DeskAccessibility singleton that the theme and the controls follow.
void install(QQmlEngine* engine, AccessibilitySettings* settings);

// The engine all of the desktop's views share, made with the kit installed on
// first use. `settings`, when given, becomes its display settings; null keeps
// the ones it has. A view made on it calls keep() once it exists.
QQmlEngine* engine(AccessibilitySettings* settings);

// Keeps the shared engine alive as long as `view` is: it is deleted after the
// last view that keeps it, once that view's own teardown is over.
void keep(QObject* view);

} // namespace DeskKit
