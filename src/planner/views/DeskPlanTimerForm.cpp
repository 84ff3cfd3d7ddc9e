// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanTimerForm.h"

#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanLists.h"
#include "planner/model/DeskPlanMessages.h"
#include "planner/model/DeskPlanNumbers.h"
#include "planner/views/DeskPlanPageDesk.h"

// Lists the plan's countdowns for QML, works out each row's remaining time, and starts or stops
// countdowns. The form's input lives in the page's draft and the countdowns in the plan; only the
// error text is kept here. Times cross to QML as doubles in milliseconds since 1970, and
// countdownTime turns them back, so rows can tick on nowMs without the list being read again.
DeskPlanTimerForm::DeskPlanTimerForm(DeskPlanPageDesk& page, QObject* parent) : QObject(parent), page(page) {}

void DeskPlanTimerForm::setTimerError(const QString& message)
{
    // An equal message returns early, so timerErrorChanged is emitted only for a real change.
    if (message == timerError_)
        return;
    timerError_ = message;
    emit timerErrorChanged();
}

QVariantList DeskPlanTimerForm::countdowns() const
{
    QVariantList rows;
    if (!page.plan())
        return rows;
    for (const DeskCountdown& countdown : DeskPlanLists::countdowns(page.plan()->state().countdowns))
        rows.append(QVariantMap{
            {QStringLiteral("id"), countdown.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), countdown.title},
            {QStringLiteral("deadline"), double(countdown.deadline.toDateTime().toMSecsSinceEpoch())}});
    return rows;
}

QVariantMap DeskPlanTimerForm::countdownTime(double deadlineMs, double nowMs)
{
    // The deadline is divided as a double and keeps its fraction of a second; the current moment
    // is cut to whole milliseconds.
    const qint64 left =
        DeskPlanLists::remaining(DeskDate::fromSecondsSince1970(deadlineMs / 1000),
                                 QDateTime::fromMSecsSinceEpoch(qint64(nowMs), QTimeZone::utc()));
    // Exactly zero left already counts as ended, the same limit stopTimer uses.
    if (left <= 0)
        return {{QStringLiteral("running"), false},
                {QStringLiteral("text"), QStringLiteral("已结束")},
                {QStringLiteral("accessible"), QStringLiteral("已结束")}};
    const QString text = DeskPlanNumbers::timeLabel(left);
    return {{QStringLiteral("running"), true},
            {QStringLiteral("text"), text},
            {QStringLiteral("accessible"), QStringLiteral("剩余 ") + text}};
}

void DeskPlanTimerForm::addTimer()
{
    if (!page.plan() || !page.draft())
        return;
    const std::optional<qint64> minutes = DeskPlanNumbers::number(page.draft()->minutes());
    // The empty result is tested first because the comparisons read the value. Both ends are
    // allowed: 1 and 10080 pass, while 0 and 10081 set the error and move the focus to the minutes
    // field.
    if (!minutes || *minutes < 1 || *minutes > 10080) {
        setTimerError(DeskPlanMessages::minutes);
        page.setFocusedField(DeskPlanDraft::Field::timerMinutes);
        return;
    }
    const QString name = page.draft()->timerName().trimmed();
    // A name of nothing but spaces is empty after trimming and gets a title from its length: 25
    // minutes gives "25 分钟倒计时".
    const QString title = name.isEmpty() ? QStringLiteral("%1 分钟倒计时").arg(*minutes) : name;
    // If the plan refuses, the typed name stays in the draft for another try.
    if (!page.plan()->startTimer(title, *minutes, page.now()))
        return;
    // Only the name is cleared; the minutes stay in the draft for the next countdown.
    page.draft()->setTimerName({});
    setTimerError({});
}

void DeskPlanTimerForm::stopTimer(const QString& id)
{
    if (!page.plan())
        return;
    for (const DeskCountdown& countdown : page.plan()->state().countdowns) {
        if (countdown.id != QUuid(id))
            continue;
        // Judged at the moment of the click, so a countdown that ended since the row was drawn is
        // removed without a question.
        if (DeskPlanLists::remaining(countdown.deadline, page.now()) > 0)
            page.ask(countdown);
        else
            page.plan()->removeTimer(countdown.id);
        // Leaves the loop at once, since removing a countdown may change the list being walked.
        return;
    }
}

QVariant DeskPlanTimerForm::number(const QString& text)
{
    const std::optional<qint64> value = DeskPlanNumbers::number(text);
    // An invalid QVariant reaches QML as undefined, which keeps "no number" apart from 0.
    return value ? QVariant(*value) : QVariant();
}

QString DeskPlanTimerForm::timeLabel(qint64 seconds)
{
    return DeskPlanNumbers::timeLabel(seconds);
}

int DeskPlanTimerForm::choiceIndex(const QString& text, const QVariantList& choices)
{
    const std::optional<qint64> value = DeskPlanNumbers::number(text);
    if (!value)
        return -1;
    for (int i = 0; i < choices.size(); ++i) {
        // Compares numbers, not texts: 30 among the choices 15, 30 and 60 gives index 1. The first
        // equal choice wins.
        if (choices[i].toLongLong() == *value)
            return i;
    }
    return -1;
}

double DeskPlanTimerForm::nowMs() const
{
    return double(page.now().toMSecsSinceEpoch());
}
