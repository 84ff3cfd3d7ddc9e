// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The menu vocabulary for the menu's views: the entries each page lists, in case order, and the text form
// of a command, which names the control that sends it.
class PetMenuCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // {value, title, symbol} per toy and per action.
    Q_PROPERTY(QVariantList toys READ toys CONSTANT)
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)
    // {value, title, shell, caps, accent, deep} per skin.
    Q_PROPERTY(QVariantList keyboardSkins READ keyboardSkins CONSTANT)
    // {value, title} per nest and per idle delay (the delay's value in seconds).
    Q_PROPERTY(QVariantList nests READ nests CONSTANT)
    Q_PROPERTY(QVariantList idleDelays READ idleDelays CONSTANT)
    // The session lengths in minutes.
    Q_PROPERTY(QVariantList focusDurations READ focusDurations CONSTANT)
public:
    using QObject::QObject;

    QVariantList toys() const;
    QVariantList actions() const;
    QVariantList keyboardSkins() const;
    QVariantList nests() const;
    QVariantList idleDelays() const;
    QVariantList focusDurations() const;

    // The text form of the command of `kind` and `value` ("toy.fish", "walk"), empty when they name none.
    Q_INVOKABLE QString commandName(const QString& kind, const QVariant& value = QVariant()) const;
};
