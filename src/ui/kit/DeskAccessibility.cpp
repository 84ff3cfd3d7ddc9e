// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskAccessibility.h"

#include "platform/AccessibilitySettings.h"

// Passes the display settings of one source on to QML. setSource() drops the previous source's
// connections, ties the new one's signals to the single changed signal and announces the switch.
// The getters keep no copy: they ask the source each time and answer false without one.
void DeskAccessibility::setSource(AccessibilitySettings* settings)
{
    if (source_ == settings)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = settings;
    if (settings) {
        connect(settings, &AccessibilitySettings::darkAppearanceChanged, this, &DeskAccessibility::changed);
        connect(settings, &AccessibilitySettings::reduceMotionChanged, this, &DeskAccessibility::changed);
        connect(settings, &AccessibilitySettings::reduceTransparencyChanged, this,
                &DeskAccessibility::changed);
        connect(settings, &AccessibilitySettings::increaseContrastChanged, this, &DeskAccessibility::changed);
        // QPointer is already cleared when destroyed is emitted, so QML rereads every setting as
        // off instead of reaching a dying object.
        connect(settings, &QObject::destroyed, this, &DeskAccessibility::changed);
    }
    emit changed();
}

bool DeskAccessibility::darkAppearance() const
{
    return source_ && source_->darkAppearance();
}

bool DeskAccessibility::reduceMotion() const
{
    return source_ && source_->reduceMotion();
}

bool DeskAccessibility::reduceTransparency() const
{
    return source_ && source_->reduceTransparency();
}

bool DeskAccessibility::increaseContrast() const
{
    return source_ && source_->increaseContrast();
}
