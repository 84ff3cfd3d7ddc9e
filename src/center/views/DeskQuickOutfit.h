// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskLookBinding.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the quick-outfit controls read of one cat's look and the only ways they change it: each action
// reads the live look through the binding, applies one rule and writes the new look back at once.
// Without a binding everything reads the default look and nothing is written.
class DeskQuickOutfit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A DeskLookBinding (the settings face's `lookBinding`).
    Q_PROPERTY(QObject* binding READ binding WRITE setBinding NOTIFY bindingChanged)
    // The controls' readings of the look: the four tile fields, the rows by their field or customization
    // key, the boxes, the colour well, the rows' conditions and the reset's texts (see look()).
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
    // The categories' titles, in order.
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
public:
    using QObject::QObject;

    QObject* binding() const;
    void setBinding(QObject* binding);
    QVariantMap look() const;
    static QStringList categories();

    // A tile or the tile group's row: `field` is "eyes", "fur", "accessory" or "cursor".
    Q_INVOKABLE void select(const QString& field, const QString& value);
    // A pop-up or segmented row over "pattern", "tailTip", "collar", "build", "coatLength" or "tailLoft".
    Q_INVOKABLE void setSelection(const QString& field, const QString& value);
    // A box: "whitePaws", "whiteBib" or "tag".
    Q_INVOKABLE void setToggle(const QString& field, bool on);
    // A row of the accessories page: "garment", "neckwear", "bandanaStyle" or "bag".
    Q_INVOKABLE void setCustomization(const QString& key, const QString& value);
    // The colour well's pick; an invalid colour writes nothing.
    Q_INVOKABLE void setBaseColor(const QColor& color);
    Q_INVOKABLE void usePresetColor();
    // Opens the platform's colour panel (no opacity) on the shown colour; a chosen colour is written.
    Q_INVOKABLE void pickBaseColor();
    Q_INVOKABLE void reset();

    // The tiles of a tile field, in order: {id, title, kind ("thumbnail", "symbol" or "swatch"), symbol,
    // tint, tones, iris, irisSize, pupil, pupilSize}, colours as QColor, for the light or dark appearance.
    Q_INVOKABLE static QVariantList tiles(const QString& field, bool dark);
    // The entries {text, value} of a choice list by name ("tailTips", "builds", …).
    Q_INVOKABLE static QVariantList choices(const QString& list);
    // {columns, cellWidth} of a tile grid `width` wide.
    Q_INVOKABLE static QVariantMap tileGrid(double width);

signals:
    void bindingChanged();
    void lookChanged();

private:
    DeskAppearance current() const;
    void write(const DeskAppearance& look);

    QPointer<DeskLookBinding> binding_;
};
