// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanItemModel.h"

// Serves a flat list of to-do rows to QML and turns each new list into the smallest steps it can
// find: removals, moves, insertions and in-place changes. `set` is the one way in; it edits
// `rows_` between the begin and end calls that Qt's views rely on, and `data` then answers from
// the same rows by role. Due text, repeat text and link arrive ready in each Row, so reading a
// role computes next to nothing. A valid parent has no children, which keeps the list flat.
int DeskPlanItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DeskPlanItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row& row = rows_[index.row()];
    switch (role) {
    case IdRole:
        return row.item.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.item.title;
    case DoneRole:
        // Done is not stored as a flag: a to-do counts as done once it has a completion time.
        return bool(row.item.completedAt);
    case DueRole:
        return row.dueText;
    case OverdueRole:
        return row.overdue;
    case RepeatRole:
        return row.repeatText;
    case UrlRole:
        return row.url;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeskPlanItemModel::roleNames() const
{
    return {{IdRole, "itemId"},       {TitleRole, "title"},       {DoneRole, "done"}, {DueRole, "dueText"},
            {OverdueRole, "overdue"}, {RepeatRole, "repeatText"}, {UrlRole, "url"}};
}

void DeskPlanItemModel::set(const QList<Row>& next)
{
    const int before = int(rows_.size());
    const auto contains = [](const QList<Row>& rows, const QUuid& id) {
        return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return row.item.id == id; });
    };
    // Rows that went away.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        // Going from the end keeps the indices still to be visited valid after a removal. From A,
        // B, C to C, A, D this pass drops B and leaves A, C.
        if (!contains(next, rows_[i].item.id)) {
            beginRemoveRows({}, i, i);
            rows_.removeAt(i);
            endRemoveRows();
        }
    }
    // Then position by position: the row in place, one moved up from further down, or a new one.
    for (int i = 0; i < next.size(); ++i) {
        // Rows before i already match `next`, so the search below starts at i + 1. With A, C held
        // and C, A, D wanted, C moves up to 0, A is then in place at 1, and D is inserted at 2.
        const QUuid& id = next[i].item.id;
        if (i < rows_.size() && rows_[i].item.id == id) {
            if (!(rows_[i] == next[i])) {
                rows_[i] = next[i];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < rows_.size(); ++j) {
            if (rows_[j].item.id == id) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            // The source lies below the target, so the "insert before" index Qt expects is also
            // the row's final position; a downward move would need one more.
            beginMoveRows({}, from, from, {}, i);
            rows_.move(from, i);
            endMoveRows();
            // A move carries only the old content along, so a row that also changed is updated at
            // its new place.
            if (!(rows_[i] == next[i])) {
                rows_[i] = next[i];
                emit dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            rows_.insert(i, next[i]);
            endInsertRows();
        }
    }
    // Equal ids twice in the file: the surplus goes.
    if (rows_.size() > next.size()) {
        // The first pass keeps both rows of A, A when `next` holds a single A, since the id is
        // still wanted. The loop settles row 0 and this removes 1 to 1.
        beginRemoveRows({}, int(next.size()), int(rows_.size()) - 1);
        rows_.resize(next.size());
        endRemoveRows();
    }
    // Told once, after all steps, and only if the size differs: one row out and one in leaves the
    // count silent.
    if (before != rows_.size())
        emit countChanged();
}
