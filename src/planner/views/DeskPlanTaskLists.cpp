// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanTaskLists.h"

#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanLists.h"
#include "planner/model/DeskPlanTimes.h"
#include "planner/views/DeskPlanPageDesk.h"

#include <QTimer>

#include <algorithm>

// Turns the plan's items into three row models for QML and carries the rows' actions back through
// the page. An action arrives as id text and ends in a plan call, the page's editor or a question
// to the user. refreshLists rebuilds all three models from one reading of the plan and the clock,
// while followDay keeps today's date and re-arms a single-shot timer. The constructor calls
// followDay itself to set the first day and start that chain, so the page must be able to answer
// now() and zone() by then.
DeskPlanTaskLists::DeskPlanTaskLists(DeskPlanPageDesk& page, QObject* parent)
    : QObject(parent), page(page), midnight_(new QTimer(this))
{
    midnight_->setSingleShot(true);
    midnight_->setTimerType(Qt::PreciseTimer);
    connect(midnight_, &QTimer::timeout, this, &DeskPlanTaskLists::followDay);
    followDay();
}

std::optional<DeskPlanItem> DeskPlanTaskLists::item(const QString& id) const
{
    if (!page.plan())
        return std::nullopt;
    // Text that is not a UUID parses to the null id, which matches only an item whose own id is
    // null.
    const QUuid uuid(id);
    for (const DeskPlanItem& item : page.plan()->state().items) {
        if (item.id == uuid)
            return item;
    }
    return std::nullopt;
}

void DeskPlanTaskLists::editItem(const QString& id)
{
    if (const std::optional<DeskPlanItem> found = item(id))
        page.edit(*found);
}

void DeskPlanTaskLists::toggleDone(const QString& id)
{
    const std::optional<DeskPlanItem> found = item(id);
    if (!found)
        return;
    // The direction comes from the stored item, not from the row, so a stale row still toggles
    // what the plan holds now.
    const bool done =
        found->completedAt ? page.plan()->reopen(found->id) : page.plan()->complete(found->id, page.now());
    // The editor is reset only if the plan reported success and the draft is editing this very
    // item; an edit of another item stays open.
    if (done && page.draft() && page.draft()->item->edited() == found->id)
        page.resetEditor();
}

void DeskPlanTaskLists::snooze(const QString& id)
{
    if (page.plan())
        page.plan()->snooze(QUuid(id), page.now());
}

void DeskPlanTaskLists::askDelete(const QString& id)
{
    if (const std::optional<DeskPlanItem> found = item(id))
        page.ask(*found);
}

void DeskPlanTaskLists::promote(const QString& id)
{
    // The && order matters: the draft leaves its planned state only after the plan has reported
    // the promotion as done.
    if (page.plan() && page.plan()->promoteThought(QUuid(id)) && page.draft())
        page.draft()->setPlanned(false);
}

void DeskPlanTaskLists::openLink(const QString& url)
{
    if (const std::optional<DeskWebLink> web = DeskPlanRules::linkURL(url))
        emit openURL(web->url);
}

void DeskPlanTaskLists::refreshLists()
{
    const QList<DeskPlanItem> items = page.plan() ? page.plan()->state().items : QList<DeskPlanItem>();
    const bool planned = page.draft() && page.draft()->planned();
    // One moment serves all three lists, so they agree on the day and on what is overdue, even if
    // midnight passes during the rebuild.
    const QDateTime at = page.now();
    const auto rows = [&](const QList<DeskPlanItem>& chosen) {
        QList<DeskPlanItemModel::Row> out;
        for (const DeskPlanItem& item : chosen) {
            DeskPlanItemModel::Row row{item, {}, false, {}, {}};
            // An item without a due line keeps empty texts and is not overdue.
            if (const std::optional<DeskPlanLists::DueLine> line =
                    DeskPlanLists::dueLine(item, at, page.zone())) {
                row.dueText = line->reminder;
                row.overdue = line->overdue;
                row.repeatText = line->repeat;
            }
            if (const std::optional<DeskWebLink> web = DeskPlanRules::linkURL(item.link))
                row.url = web->url.toString(QUrl::FullyEncoded);
            out.append(row);
        }
        return out;
    };
    pending_->set(rows(DeskPlanLists::pending(items, planned, at, page.zone())));
    completed_->set(rows(DeskPlanLists::completedToday(items, planned, at, page.zone())));
    parked_->set(rows(DeskPlanLists::parked(items)));
}

QString DeskPlanTaskLists::today() const
{
    return DeskPlanTimes::dayTitle(day_);
}

void DeskPlanTaskLists::followDay()
{
    const QDateTime at = page.now().toTimeZone(page.zone());
    if (at.date() != day_) {
        // day_ starts out invalid, so the constructor's call sets the date without building the
        // lists; only a later change of day refreshes them.
        const bool turned = day_.isValid();
        day_ = at.date();
        emit todayChanged();
        // The lists' today moved with it.
        if (turned)
            refreshLists();
    }
    // Worked out on each call, also when the date is unchanged, because the single-shot timer has
    // to be started again each time.
    const std::optional<QDateTime> next = DeskPlanLists::dayBoundary(at, page.zone());
    // Waits at most an hour, then looks again: four hours before the boundary it sleeps 3600000
    // ms, not 14400000, so a changed clock or zone is noticed within the hour. The lower bound of
    // 1 keeps a boundary already reached from giving a zero or negative wait.
    if (next)
        midnight_->start(int(std::clamp<qint64>(at.msecsTo(*next), 1, 3600000)));
}
