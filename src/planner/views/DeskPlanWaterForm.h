// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class DeskPlanPageDesk;

// The planner page's water section: the status label ({"text", "symbol", "tinted"}), the invitation, the
// two rows' texts (empty: no row), the stored interval (0: off), the interval form and the drink preview.
class DeskPlanWaterForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner page owns its water section.")
    Q_PROPERTY(QVariantMap waterState READ waterState NOTIFY changed)
    Q_PROPERTY(bool waterPending READ waterPending NOTIFY changed)
    Q_PROPERTY(QString nextWater READ nextWater NOTIFY changed)
    Q_PROPERTY(QString lastWater READ lastWater NOTIFY changed)
    Q_PROPERTY(int waterInterval READ waterInterval NOTIFY changed)
    Q_PROPERTY(bool canSaveWater READ canSaveWater NOTIFY waterFormChanged)
    Q_PROPERTY(QString waterError READ waterError WRITE setWaterError NOTIFY waterErrorChanged)
    Q_PROPERTY(bool drinkPopoverShown READ drinkPopoverShown NOTIFY popoverChanged)
public:
    DeskPlanWaterForm(DeskPlanPageDesk& page, QObject* parent);

    QVariantMap waterState() const;
    bool waterPending() const;
    QString nextWater() const;
    QString lastWater() const;
    int waterInterval() const;
    bool canSaveWater() const;
    const QString& waterError() const { return waterError_; }
    void setWaterError(const QString& message);
    // Validates the interval field and stores the interval.
    Q_INVOKABLE void saveWater();
    // "关闭提醒".
    Q_INVOKABLE void turnOffWater();
    bool drinkPopoverShown() const;
    Q_INVOKABLE void previewDrink();

signals:
    // The plan changed what the section shows.
    void changed();
    void waterFormChanged();
    void waterErrorChanged();
    void popoverChanged();

private:
    DeskPlanPageDesk& page;
    QString waterError_;
};
