// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AccessibilitySettings.h"

// Display settings the test switches by hand.
class FakeAccessibilitySettings final : public AccessibilitySettings {
public:
    using AccessibilitySettings::AccessibilitySettings;
    using AccessibilitySettings::setDarkAppearance;
    using AccessibilitySettings::setIncreaseContrast;
    using AccessibilitySettings::setReduceMotion;
    using AccessibilitySettings::setReduceTransparency;
};
