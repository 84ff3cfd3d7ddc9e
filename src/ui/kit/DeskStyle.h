// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The style rules of DeskControlStyle for QML: each answer is a map of the
// look's fields, colours by their theme role.
class DeskStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QVariantMap selection(bool selected, bool recessed, bool enabled, bool pressed, bool hovered,
                                      bool focused, bool increasedContrast) const;
    Q_INVOKABLE QVariantMap field(bool focused, bool invalid) const;
    // `kind` is a DeskControlButtonKind case name; anything else is "secondary".
    Q_INVOKABLE QVariantMap controlButton(const QString& kind, bool small) const;
    Q_INVOKABLE QVariantMap navigationGlass(bool dark, bool increasedContrast, bool reduceTransparency) const;
    Q_INVOKABLE QVariantMap companionBackdrop(bool dark, bool reduceTransparency) const;
    Q_INVOKABLE QVariantMap segment(bool selected, bool enabled, bool hovered) const;
    Q_INVOKABLE QVariantMap checkbox(bool checked, bool enabled, bool pressed) const;
    Q_INVOKABLE QVariantMap popUp(bool small, bool enabled, bool pressed) const;
    Q_INVOKABLE double materialOpacity(int material, bool reduceTransparency) const;

    // An SVG path of a rounded rectangle, for outlines drawn with QtQuick.Shapes.
    Q_INVOKABLE QString roundedRectPath(double x, double y, double width, double height, double radius) const;
};
