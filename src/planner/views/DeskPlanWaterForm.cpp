// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskPlanWaterForm.h"

#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanMessages.h"
#include "planner/model/DeskPlanNumbers.h"
#include "planner/model/DeskPlanTimes.h"
#include "planner/views/DeskPlanPageDesk.h"

// Shows the plan's water reminder to QML and stores the interval typed into the page's draft. The
// getters read the plan, draft or page afresh on each call, and only the error text is kept here.
// These methods emit waterErrorChanged alone, so a change of plan, draft or preview reaches QML
// only when the matching signal is raised from outside them.
DeskPlanWaterForm::DeskPlanWaterForm(DeskPlanPageDesk& page, QObject* parent) : QObject(parent), page(page) {}

void DeskPlanWaterForm::setWaterError(const QString& message)
{
    if (message == waterError_)
        return;
    waterError_ = message;
    emit waterErrorChanged();
}

QVariantMap DeskPlanWaterForm::waterState() const
{
    const auto label = [](const QString& text, const QString& symbol, bool tinted) {
        return QVariantMap{{QStringLiteral("text"), text},
                           {QStringLiteral("symbol"), symbol},
                           {QStringLiteral("tinted"), tinted}};
    };
    // Off is tested before quiet, so a plan without a water reminder reads "已关闭" even during
    // quiet.
    if (!page.plan() || !page.plan()->state().water)
        return label(QStringLiteral("已关闭"), QStringLiteral("minus.circle"), false);
    if (page.plan()->state().quiet)
        return label(QStringLiteral("已暂停"), QStringLiteral("moon"), false);
    return label(QStringLiteral("已开启"), QStringLiteral("checkmark.circle.fill"), true);
}

QString DeskPlanWaterForm::nextWater() const
{
    // While a reminder is pending there is no next time to show, and the empty text hides the row.
    if (!page.plan() || !page.plan()->state().water || page.plan()->state().water->pendingSince)
        return {};
    return DeskPlanTimes::numericDateTime(page.plan()->state().water->nextDue.toDateTime(), page.zone());
}

QString DeskPlanWaterForm::lastWater() const
{
    if (!page.plan() || !page.plan()->state().lastWaterConfirmation)
        return {};
    return DeskPlanTimes::numericDateTime(page.plan()->state().lastWaterConfirmation->toDateTime(),
                                          page.zone());
}

bool DeskPlanWaterForm::canSaveWater() const
{
    // With no stored interval there is nothing to compare the field with, so saving stays enabled
    // and can turn the reminder on.
    if (!page.plan() || !page.draft() || !page.plan()->state().water)
        return true;
    const std::optional<qint64> typed = DeskPlanNumbers::number(page.draft()->waterMinutes());
    // Text that is not a number also enables saving, so that saveWater can show the error. With 60
    // stored, "60" gives false, while "45" and an empty parse result give true.
    return !typed || *typed != page.plan()->state().water->minutes;
}

void DeskPlanWaterForm::saveWater()
{
    if (!page.plan() || !page.draft())
        return;
    const std::optional<qint64> minutes = DeskPlanNumbers::number(page.draft()->waterMinutes());
    // Takes 1 to 10080, both included; anything else leaves the plan untouched and moves the focus
    // to the interval field.
    if (!minutes || *minutes < 1 || *minutes > 10080) {
        setWaterError(DeskPlanMessages::minutes);
        page.setFocusedField(DeskPlanDraft::Field::waterInterval);
        return;
    }
    // The button's state is no guard against a direct call, so an unchanged interval is caught
    // here before it reaches the plan.
    if (page.plan()->state().water && page.plan()->state().water->minutes == *minutes)
        return;
    if (!page.plan()->setWater(*minutes, page.now()))
        return;
    // Writes the parsed number back, so the field shows exactly the interval that was stored.
    page.draft()->setWaterMinutes(QString::number(*minutes));
    setWaterError({});
}

void DeskPlanWaterForm::turnOffWater()
{
    // An empty interval means off. The error is cleared only when the plan reports success.
    if (page.plan() && page.plan()->setWater(std::nullopt, page.now()))
        setWaterError({});
}

bool DeskPlanWaterForm::waterPending() const
{
    const DeskPlan* plan = page.plan();
    return plan && plan->state().water && plan->state().water->pendingSince;
}

int DeskPlanWaterForm::waterInterval() const
{
    const DeskPlan* plan = page.plan();
    // 0 can stand for off because saveWater accepts no interval below 1.
    return plan && plan->state().water ? int(plan->state().water->minutes) : 0;
}

bool DeskPlanWaterForm::drinkPopoverShown() const
{
    // Quiet hides the popover without ending the preview, so it can show again if quiet ends while
    // the preview is still set.
    return page.preview() == DeskReminderMotion::drink && !page.quiet();
}

void DeskPlanWaterForm::previewDrink()
{
    page.showPreview(DeskReminderMotion::drink);
}
