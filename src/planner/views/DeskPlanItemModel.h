// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanState.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One list of the planner page's to-dos. `set` changes it row by row, matching rows by id, so a row that
// stays keeps its delegate.
class DeskPlanItemModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner page makes its lists.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // What a row shows, worked out when the list is set.
    struct Row {
        DeskPlanItem item;
        QString dueText;
        bool overdue = false;
        QString repeatText;
        // The link as opened; empty when the rule refuses it.
        QString url;

        bool operator==(const Row&) const = default;
    };
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, DoneRole, DueRole, OverdueRole, RepeatRole, UrlRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return rows_; }
    void set(const QList<Row>& rows);

signals:
    void countChanged();

private:
    QList<Row> rows_;
};
