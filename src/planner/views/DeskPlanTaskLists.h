// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanState.h"
#include "planner/views/DeskPlanItemModel.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DeskPlanPageDesk;
class QTimer;

// The planner page's to-do lists: pending, completed today and parked, the rows' actions and today's
// header.
class DeskPlanTaskLists : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner page owns its lists.")
    Q_PROPERTY(DeskPlanItemModel* pendingItems READ pendingItems CONSTANT)
    Q_PROPERTY(DeskPlanItemModel* completedItems READ completedItems CONSTANT)
    Q_PROPERTY(DeskPlanItemModel* parkedItems READ parkedItems CONSTANT)
    Q_PROPERTY(bool completedExpanded MEMBER completedExpanded_ NOTIFY completedExpandedChanged)
    // Today on the plan's clock, as the to-dos' header shows it; told when the day turns.
    Q_PROPERTY(QString today READ today NOTIFY todayChanged)
public:
    DeskPlanTaskLists(DeskPlanPageDesk& page, QObject* parent);

    // The rows' actions, by id text.
    Q_INVOKABLE void editItem(const QString& id);
    Q_INVOKABLE void toggleDone(const QString& id);
    Q_INVOKABLE void snooze(const QString& id);
    Q_INVOKABLE void askDelete(const QString& id);
    Q_INVOKABLE void promote(const QString& id);
    Q_INVOKABLE void openLink(const QString& url);
    DeskPlanItemModel* pendingItems() const { return pending_; }
    DeskPlanItemModel* completedItems() const { return completed_; }
    DeskPlanItemModel* parkedItems() const { return parked_; }
    bool completedExpanded() const { return completedExpanded_; }
    // Lists the plan again, as read now.
    Q_INVOKABLE void refreshLists();
    QString today() const;
    // Takes the day on the plan's clock and waits for the next midnight.
    void followDay();

signals:
    void completedExpandedChanged();
    void todayChanged();
    // A row's link, for the desktop to open.
    void openURL(const QUrl& url);

private:
    std::optional<DeskPlanItem> item(const QString& id) const;

    DeskPlanPageDesk& page;
    bool completedExpanded_ = false;
    QDate day_;
    QTimer* midnight_;
    DeskPlanItemModel* pending_ = new DeskPlanItemModel(this);
    DeskPlanItemModel* completed_ = new DeskPlanItemModel(this);
    DeskPlanItemModel* parked_ = new DeskPlanItemModel(this);
};
