// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AccessibilitySettings;

// The desktop's display settings for QML: the dark appearance and Reduce
// Motion, Reduce Transparency and Increase Contrast. Mirrors the settings
// given to DeskKit::install; all off without them.
class DeskAccessibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool darkAppearance READ darkAppearance NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY changed)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY changed)
public:
    using QObject::QObject;

    void setSource(AccessibilitySettings* settings);

    bool darkAppearance() const;
    bool reduceMotion() const;
    bool reduceTransparency() const;
    bool increaseContrast() const;

signals:
    void changed();

private:
    QPointer<AccessibilitySettings> source_;
};
