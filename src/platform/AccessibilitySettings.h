// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// What the desktop's display settings ask of the views: the dark appearance
// and the three accessibility switches. Implementations set the values; every
// change is signalled, so views restyle at once.
class AccessibilitySettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool darkAppearance READ darkAppearance NOTIFY darkAppearanceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY increaseContrastChanged)
public:
    using QObject::QObject;

    bool darkAppearance() const { return dark_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool reduceTransparency() const { return reduceTransparency_; }
    bool increaseContrast() const { return increaseContrast_; }

signals:
    void darkAppearanceChanged(bool on);
    void reduceMotionChanged(bool on);
    void reduceTransparencyChanged(bool on);
    void increaseContrastChanged(bool on);

protected:
    // The setters are protected: an implementation reports what it reads from the desktop, while
    // views can only read and listen.
    void setDarkAppearance(bool on) { update(dark_, on, &AccessibilitySettings::darkAppearanceChanged); }
    void setReduceMotion(bool on) { update(reduceMotion_, on, &AccessibilitySettings::reduceMotionChanged); }
    void setReduceTransparency(bool on)
    {
        update(reduceTransparency_, on, &AccessibilitySettings::reduceTransparencyChanged);
    }
    void setIncreaseContrast(bool on)
    {
        update(increaseContrast_, on, &AccessibilitySettings::increaseContrastChanged);
    }

private:
    // The one path by which the four setters change a switch. Each passes its own field by
    // reference and its own signal as a member pointer, so the compare, store, notify order is the
    // same for all of them.
    void update(bool& field, bool on, void (AccessibilitySettings::*changed)(bool))
    {
        // A repeated value is dropped: setDarkAppearance(false) on a new object emits nothing, so
        // implementations may report the same state again without restyling the views.
        if (field == on)
            return;
        // Stored before the signal goes out, so a slot that calls the getter already sees the new
        // value.
        field = on;
        emit(this->*changed)(on);
    }

    // Everything starts off. A switch that is already on in the desktop therefore arrives as an
    // ordinary change signal.
    bool dark_ = false;
    bool reduceMotion_ = false;
    bool reduceTransparency_ = false;
    bool increaseContrast_ = false;
};
