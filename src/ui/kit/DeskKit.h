#pragma once

class AccessibilitySettings;
class QQmlEngine;

namespace DeskKit {

// Makes the UI kit usable in `engine`: the module's import path, the "symbol"
// and "center" image providers, and `settings` (may be null) behind the
// DeskAccessibility singleton that the theme and the controls follow.
void install(QQmlEngine* engine, AccessibilitySettings* settings);

} // namespace DeskKit
