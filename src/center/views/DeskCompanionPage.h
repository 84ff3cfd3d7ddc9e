// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DeskCenterState;

// The companion page while it is shown: the selected cat's card, the pending removal, the action tiles and
// menus, the corner-item and toy tiles, over the control center's published state and the settings model.
// It owns nothing but the cat whose removal awaits confirmation; every change leaves through the state's
// requests.
class DeskCompanionPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DeskCenterState* center READ center WRITE setCenter NOTIFY centerChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    // The temperament's title; empty without a selected cat or a bond record.
    Q_PROPERTY(QString temperament READ temperament NOTIFY changed)
    Q_PROPERTY(bool showsPicker READ showsPicker NOTIFY changed)
    Q_PROPERTY(bool removable READ removable NOTIFY changed)
    Q_PROPERTY(QString deleteHelp READ deleteHelp NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(QString removalMessage READ removalMessage NOTIFY changed)
    // {name, title, artwork (image URL, empty: none), symbol, help} per action tile.
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)
    // {raw, title, symbol} per quick action.
    Q_PROPERTY(QVariantList quickActions READ quickActions CONSTANT)
    Q_PROPERTY(bool showsProfession READ showsProfession NOTIFY changed)
    // {title, actions [{id, label}]} per performance group.
    Q_PROPERTY(QVariantList performanceGroups READ performanceGroups CONSTANT)
    // {raw, title, symbol, light, dark} per detail link.
    Q_PROPERTY(QVariantList links READ links CONSTANT)
    // {raw, title, note, artwork} per corner item; whether one is on the desk is the state's.
    Q_PROPERTY(QVariantList cornerItems READ cornerItems CONSTANT)
    // {title, toys [{raw, title, symbol, artwork}]} per toy group; the toy held is the state's.
    Q_PROPERTY(QVariantList toyGroups READ toyGroups CONSTANT)
    Q_PROPERTY(bool holdsToy READ holdsToy NOTIFY changed)
public:
    explicit DeskCompanionPage(QObject* parent = nullptr);
    ~DeskCompanionPage() override;

    DeskCenterState* center() const { return center_; }
    void setCenter(DeskCenterState* center);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);

    QString name() const;
    QString temperament() const;
    bool showsPicker() const;
    bool removable() const { return removableCat().has_value(); }
    QString deleteHelp() const;
    bool confirming() const { return catToRemove.has_value(); }
    QString removalMessage() const;
    static QVariantList actions();
    static QVariantList quickActions();
    bool showsProfession() const;
    static QVariantList performanceGroups();
    static QVariantList links();
    static QVariantList cornerItems();
    static QVariantList toyGroups();
    bool holdsToy() const;

    // The delete button: the removable cat awaits confirmation.
    Q_INVOKABLE void askRemoval();
    // "确认删除" removes the cat presented; either button ends the confirmation.
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void dismissRemoval();
    // An action tile by name ("pet", "play", "feed", "walk", "sleep", "meow").
    Q_INVOKABLE void runAction(const QString& name);
    Q_INVOKABLE void quickAction(const QString& raw);
    Q_INVOKABLE void perform(const QString& id);
    Q_INVOKABLE void stopPerformance();
    // A link: the cats page opens on that section.
    Q_INVOKABLE void openSection(const QString& raw);
    // A corner tile asks for the opposite of what the desk shows.
    Q_INVOKABLE void pressCorner(const QString& raw);
    // A toy tile: the held toy is put away, another one is held.
    Q_INVOKABLE void pressToy(const QString& raw);
    Q_INVOKABLE void putAway();

signals:
    void centerChanged();
    void changed();

private:
    std::optional<DeskCatProfile> selectedCat() const;
    std::optional<DeskCatProfile> removableCat() const;

    QPointer<DeskCenterState> center_;
    bool reduceMotion_ = false;
    // The cat the confirmation presents.
    std::optional<DeskCatProfile> catToRemove;
};
