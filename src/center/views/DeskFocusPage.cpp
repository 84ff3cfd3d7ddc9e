// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskFocusPage.h"

#include "center/views/DeskCenterState.h"
#include "planner/model/DeskFocus.h"
#include "planner/model/DeskPlan.h"
#include "planner/model/DeskWorkSession.h"

#include <algorithm>
#include <cmath>

// Presents a control center's focus session, plan and kept inputs as page properties, and turns
// the page's actions into work commands, except the interrupt switch, which writes to the plan
// directly. setCenter hooks the center's signals, and watch then follows whichever plan and
// session objects the center holds. The time shown hangs on `at`, which refresh takes from the
// plan's clock; no timer runs here, so between refreshes the countdown stands still. The getters
// accept a missing center, plan or session and fall back to the ready state.
DeskFocusPage::DeskFocusPage(QObject* parent) : QObject(parent) {}

void DeskFocusPage::setCenter(DeskCenterState* center)
{
    if (center == center_)
        return;
    // The inputs object is a sender of its own, so its connections must be dropped separately;
    // otherwise the old center's draft and length would keep notifying this page.
    if (center_) {
        center_->disconnect(this);
        center_->focusInputs()->disconnect(this);
    }
    center_ = center;
    if (center_) {
        connect(center_, &DeskCenterState::plannerChanged, this, &DeskFocusPage::watch);
        connect(center_->focusInputs(), &DeskFocusInputs::focusMinutesChanged, this,
                &DeskFocusPage::clockChanged);
        connect(center_->focusInputs(), &DeskFocusInputs::thoughtDraftChanged, this,
                &DeskFocusPage::draftChanged);
    }
    // Runs for a null center too: plan() and session() are then null, so the old objects are let
    // go and the page's readers are told.
    watch();
    emit centerChanged();
}

void DeskFocusPage::watch()
{
    // Comparing first keeps a repeated plannerChanged from connecting the same plan twice, which
    // would double each notification.
    if (plan() != watchedPlan) {
        if (watchedPlan)
            watchedPlan->disconnect(this);
        watchedPlan = plan();
        if (watchedPlan)
            connect(watchedPlan, &DeskPlan::stateChanged, this, &DeskFocusPage::planChanged);
    }
    if (session() != watchedSession) {
        if (watchedSession)
            watchedSession->disconnect(this);
        watchedSession = session();
        if (watchedSession) {
            // A focus change needs a new `at` before the clock is read again, so it goes through
            // refresh; a new title leaves the clock alone.
            connect(watchedSession, &DeskWorkSession::focusChanged, this, &DeskFocusPage::refresh);
            connect(watchedSession, &DeskWorkSession::titleChanged, this, &DeskFocusPage::sessionChanged);
        }
    }
    emit planChanged();
    refresh();
}

DeskPlan* DeskFocusPage::plan() const
{
    // The cast gives null for a null object or one of another type, so callers test only the
    // result.
    return center_ ? qobject_cast<DeskPlan*>(center_->plan()) : nullptr;
}

DeskWorkSession* DeskFocusPage::session() const
{
    return center_ ? qobject_cast<DeskWorkSession*>(center_->session()) : nullptr;
}

QDateTime DeskFocusPage::now() const
{
    return plan() ? plan()->now() : QDateTime::currentDateTimeUtc();
}

void DeskFocusPage::refresh()
{
    // Must come before the signals: bindings read time() and progress() during the emit and would
    // otherwise show the previous moment.
    at = now();
    emit sessionChanged();
    emit clockChanged();
}

// --- The timer card

QString DeskFocusPage::state() const
{
    const DeskWorkSession* s = session();
    // A session object without a focus counts as ready; "finished" is what remains when a focus
    // exists but neither runs nor is paused.
    if (!s || !s->focus())
        return QStringLiteral("ready");
    if (s->focus()->isRunning())
        return QStringLiteral("running");
    return s->focus()->isPaused() ? QStringLiteral("paused") : QStringLiteral("finished");
}

QString DeskFocusPage::status() const
{
    const QString phase = state();
    if (phase == u"running")
        return QStringLiteral("专注中");
    if (phase == u"paused")
        return QStringLiteral("已暂停");
    if (phase == u"finished")
        return QStringLiteral("本轮结束");
    return QStringLiteral("准备就绪");
}

QString DeskFocusPage::sessionTitle() const
{
    const DeskWorkSession* s = session();
    return s && s->focus() ? s->title() : QString();
}

QString DeskFocusPage::clockText(double seconds)
{
    // Rounding up keeps the last second visible until it is over: 59.2 gives 60 and "01:00", 0.3
    // gives "00:01". Negative, infinite and NaN input gives "00:00". Minutes don't roll into
    // hours, so 6000 gives "100:00".
    const qint64 s = std::isfinite(seconds) ? std::max<qint64>(0, qint64(std::ceil(seconds))) : 0;
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}

QString DeskFocusPage::time() const
{
    const DeskWorkSession* s = session();
    // Before a focus exists the chosen length is shown in full, 25 minutes or "25:00" without a
    // center.
    if (!s || !s->focus())
        return clockText((center_ ? center_->focusInputs()->focusMinutes() : 25) * 60.0);
    return clockText(s->focus()->remaining(at));
}

double DeskFocusPage::progress() const
{
    const DeskWorkSession* s = session();
    if (!s || !s->focus())
        return 0;
    // A focus that is no longer active shows a full ring, whatever `at` says.
    return s->focus()->isActive() ? s->elapsedFraction(at) : 1.0;
}

QVariantList DeskFocusPage::tasks() const
{
    QVariantList rows{QVariantMap{{QStringLiteral("text"), QStringLiteral("自由专注")},
                                  {QStringLiteral("value"), QString()}}};
    if (const DeskPlan* p = plan()) {
        for (const DeskPlanItem& item : p->state().items) {
            // An unset parked flag counts as not parked.
            if (item.completedAt || item.parkedDuringFocus.value_or(false))
                continue;
            rows.append(QVariantMap{{QStringLiteral("text"), item.title},
                                    {QStringLiteral("value"), uuidString(item.id)}});
        }
    }
    return rows;
}

QVariantList DeskFocusPage::lengths()
{
    QVariantList rows;
    for (const int n : DeskFocus::durations)
        rows.append(QVariantMap{{QStringLiteral("text"), QString::number(n) + QStringLiteral(" 分钟")},
                                {QStringLiteral("value"), n}});
    return rows;
}

void DeskFocusPage::send(const PetMenuCommand& command) const
{
    if (center_)
        center_->switches()->perform(command);
}

void DeskFocusPage::start()
{
    if (!center_)
        return;
    // Over all items: a to-do completed after it was linked still gives its title.
    QString title;
    if (const auto task = center_->focusInputs()->focusTask(); task && plan()) {
        const auto& items = plan()->state().items;
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&task](const DeskPlanItem& item) { return item.id == *task; });
        // With no match, or no linked task, the title stays empty and the focus starts without
        // one.
        if (found != items.cend())
            title = found->title;
    }
    send(PetCommand::StartFocus{center_->focusInputs()->focusMinutes(), title});
}

void DeskFocusPage::pause()
{
    send(PetCommand::PauseFocus{});
}

void DeskFocusPage::takeBreak()
{
    send(PetCommand::TakeFocusBreak{});
}

void DeskFocusPage::extend()
{
    send(PetCommand::ExtendFocus{});
}

void DeskFocusPage::end()
{
    send(PetCommand::EndFocus{});
}

// --- The settings column

bool DeskFocusPage::interrupt() const
{
    const DeskPlan* p = plan();
    return p && p->state().interruptFocus.value_or(false);
}

void DeskFocusPage::setInterrupt(bool on)
{
    if (DeskPlan* p = plan())
        p->setInterruptFocus(on);
    // The switch shows what the plan holds, also when the store refused.
    emit planChanged();
}

int DeskFocusPage::parkedCount() const
{
    const DeskPlan* p = plan();
    if (!p)
        return 0;
    // Completed items count as well, as long as they carry the parked flag.
    return int(
        std::count_if(p->state().items.cbegin(), p->state().items.cend(),
                      [](const DeskPlanItem& item) { return item.parkedDuringFocus.value_or(false); }));
}

bool DeskFocusPage::canPark() const
{
    // Trimming is for this test only: a draft of spaces can't be parked, while parkThought sends
    // the text untrimmed.
    return center_ && !center_->focusInputs()->thoughtDraft().trimmed().isEmpty();
}

bool DeskFocusPage::parkThought()
{
    if (!center_)
        return false;
    // The command is carried out at once; the plan holds one more parked thought when it was.
    const int parked = parkedCount();
    send(PetCommand::ParkThought{center_->focusInputs()->thoughtDraft()});
    // The command may have destroyed the center, hence the second test. Going from 2 parked to 3
    // means success; staying at 2 keeps the draft, so the typed text isn't lost.
    if (!center_ || parkedCount() <= parked)
        return false;
    center_->focusInputs()->setThoughtDraft(QString());
    return true;
}

void DeskFocusPage::showThoughts()
{
    // The callback may be unset, and calling it then would fail.
    if (center_ && center_->focusInputs()->showThoughts)
        center_->focusInputs()->showThoughts();
}

bool DeskFocusPage::takeThoughtRequest()
{
    if (!center_ || !center_->focusInputs()->thoughtRequested())
        return false;
    // Clearing the request makes the next call answer false until it is raised again.
    center_->focusInputs()->setThoughtRequested(false);
    return true;
}
