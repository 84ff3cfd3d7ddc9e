// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/DeskPlanController.h"

#include "platform/HotKeys.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr double edgeMargin = 18;
constexpr double bottomGap = 8;
constexpr double catGap = 10;

} // namespace

DeskPlanController::DeskPlanController(QObject* parent) : DeskPlanController(new DeskPlan(), parent) {}

DeskPlanController::DeskPlanController(DeskPlan* plan, QObject* parent)
    : DeskPlanController(plan, nullptr, parent)
{
}

DeskPlanController::DeskPlanController(DeskPlan* plan, std::unique_ptr<DeskPlanTimer> dismissTimer,
                                       QObject* parent)
    : QObject(parent), plan(*plan),
      dismissTask(dismissTimer ? std::move(dismissTimer) : std::make_unique<DeskPlanQtTimer>())
{
    plan->setParent(this);
    if (const auto& water = plan->state().water)
        draft->setWaterMinutes(QString::number(water->minutes));
}

DeskPlanController::~DeskPlanController()
{
    hotKey.reset();
    thoughtHotKey.reset();
    cancelDismiss();
}

void DeskPlanController::start(Workspace* workspace, Screens* screenList, HotKeys* hotKeys)
{
    screens = screenList;
    const QPointer<DeskPlanController> self(this);
    plan.canPresent = [self] {
        if (!self || !self->allowed())
            return DeskPlanGate::never;
        return self->timedPresentationAllowed ? self->timedPresentationAllowed() : DeskPlanGate::now;
    };
    plan.canPresentWater = [self] {
        return self && self->allowed() &&
               (!self->waterPresentationAllowed || self->waterPresentationAllowed());
    };
    plan.onNotice = [self](const QList<DeskPlanNotice>& notices) {
        if (self)
            self->present(notices, false);
    };
    plan.onItemAdded = [self] {
        if (self && self->workspaceActive() && self->allowed())
            self->animate(DeskReminderMotion::takeNote, self->recipient);
    };
    plan.onQuietChange = [self] {
        if (!self)
            return;
        if (self->plan.state().quiet) {
            self->dismiss();
            if (self->onSuppressAnimation)
                self->onSuppressAnimation();
        }
        if (self->onQuietChange)
            self->onQuietChange();
    };

    if (workspace) {
        const std::pair<void (Workspace::*)(), WorkspaceEvent> events[] = {
            {&Workspace::willSleep, WorkspaceEvent::willSleep},
            {&Workspace::didWake, WorkspaceEvent::didWake},
            {&Workspace::screensDidSleep, WorkspaceEvent::screensDidSleep},
            {&Workspace::screensDidWake, WorkspaceEvent::screensDidWake},
            {&Workspace::sessionDidResignActive, WorkspaceEvent::sessionDidResignActive},
            {&Workspace::sessionDidBecomeActive, WorkspaceEvent::sessionDidBecomeActive},
        };
        for (const auto& [signal, event] : events)
            workspaceObservers.append(
                connect(workspace, signal, this, [this, event = event] { workspaceChanged(event); }));
        workspaceObservers.append(
            connect(workspace, &Workspace::clockDidChange, this, [this] { reconcile(); }));
        workspaceObservers.append(
            connect(workspace, &Workspace::timeZoneDidChange, this, [this] { reconcile(); }));
    }

    if (hotKeys) {
        hotKey = hotKeys->registerControlAlt(HotKeys::Key::r, false, [self] {
            if (self)
                self->open(DeskPlanDraft::Destination::tasks, std::nullopt);
            return bool(self);
        });
        thoughtHotKey = hotKeys->registerControlAlt(HotKeys::Key::j, true, [self] {
            return self && self->onThoughtShortcut && self->onThoughtShortcut();
        });
    }

    reconcile();
}

void DeskPlanController::stop()
{
    hotKey.reset();
    thoughtHotKey.reset();
    for (const QMetaObject::Connection& c : std::as_const(workspaceObservers))
        disconnect(c);
    workspaceObservers.clear();
    dismiss();
}

void DeskPlanController::reconcile()
{
    plan.reconcile();
}

void DeskPlanController::open(DeskPlanDraft::Destination destination,
                              const std::optional<QUuid>& noteRecipient)
{
    recipient = noteRecipient;
    draft->open(destination);
    if (onOpen)
        onOpen(recipient);
}

void DeskPlanController::openPlan(DeskPlanDraft::Destination destination)
{
    open(destination, std::nullopt);
}

bool DeskPlanController::capture(const QString& text, const QUuid& cat)
{
    const std::optional<QUuid> previous = recipient;
    recipient = cat;
    const bool stored = plan.capture(text);
    recipient = previous;
    return stored;
}

bool DeskPlanController::canPreview() const
{
    return !plan.state().quiet && workspaceActive() && allowed();
}

void DeskPlanController::preview(DeskReminderMotion motion, const std::optional<QUuid>& cat)
{
    if (!canPreview())
        return;
    if (motion == DeskReminderMotion::drink) {
        DeskPlanNotice notice;
        notice.id = QUuid::createUuid();
        notice.kind = DeskPlanNotice::Kind::water;
        notice.title = QStringLiteral("一起喝口水？");
        notice.time = QDateTime::currentDateTimeUtc();
        present({notice}, true);
        return;
    }
    animate(motion, cat ? cat : recipient);
}

void DeskPlanController::animate(DeskReminderMotion motion, const std::optional<QUuid>& cat)
{
    if (onAnimation)
        onAnimation(motion, cat);
}

double DeskPlanController::cardWidthOn(const Rect& visible)
{
    return std::min(visible.width() - 2 * edgeMargin, cardWidth);
}

Rect DeskPlanController::placeCard(const Rect& visible, double height, const std::optional<Rect>& pet)
{
    const double width = cardWidthOn(visible);
    const std::optional<Rect> anchor = pet && pet->intersects(visible) ? pet : std::nullopt;
    double x = std::max(visible.minX() + edgeMargin, (anchor ? anchor->maxX() : visible.maxX()) - width);
    x = std::min(x, visible.maxX() - width - edgeMargin);
    double y = (anchor ? anchor->maxY() : visible.minY() + bottomGap) + catGap;
    if (y + height > visible.maxY() - edgeMargin)
        y = visible.minY() + edgeMargin;
    return {x, y, width, height};
}

void DeskPlanController::present(const QList<DeskPlanNotice>& notices, bool preview)
{
    if (notices.isEmpty() || plan.state().quiet || !allowed() || !screens)
        return;
    const Point pointer = screens->pointerLocation();
    std::optional<ScreenInfo> screen;
    for (const ScreenInfo& s : screens->screens()) {
        if (s.frame.contains(pointer)) {
            screen = s;
            break;
        }
    }
    if (!screen)
        screen = screens->mainScreen();
    if (!screen)
        return;

    const DeskPlanNotice& first = notices.first();
    if (first.kind == DeskPlanNotice::Kind::water && !preview) {
        if (!reminder && onWater)
            onWater();
        return;
    }
    dismiss();
    switch (first.kind) {
    case DeskPlanNotice::Kind::item:
        animate(DeskReminderMotion::deliverNote, std::nullopt);
        break;
    case DeskPlanNotice::Kind::water:
        animate(DeskReminderMotion::drink, std::nullopt);
        break;
    case DeskPlanNotice::Kind::countdown:
        if (onCountdown)
            onCountdown();
        break;
    }

    DeskNoticeCard card{first, int(notices.size()), preview, DeskPlanDraft::Destination::countdowns};
    if (std::any_of(notices.begin() + 1, notices.end(),
                    [](const DeskPlanNotice& n) { return n.kind == DeskPlanNotice::Kind::item; }))
        card.otherDestination = DeskPlanDraft::Destination::tasks;

    std::unique_ptr<DeskNoticePanel> panel = makePanel(card);
    if (!panel)
        return;
    const Rect& visible = screen->visibleFrame;
    const double height = panel->fittingHeight(cardWidthOn(visible));
    const Rect frame = placeCard(visible, height, petFrame ? petFrame() : std::nullopt);
    reminder = std::move(panel);
    ++presentation;
    shownCard = card;
    shownFrame = frame;
    pointerInNotice = frame.contains(pointer);
    reminder->show(frame);
    updateNoticeTimeout();
}

void DeskPlanController::dismiss()
{
    cancelDismiss();
    std::unique_ptr<DeskNoticePanel> panel = std::move(reminder);
    shownCard.reset();
    shownFrame.reset();
    pointerInNotice = false;
    if (panel)
        panel->orderOut();
}

void DeskPlanController::showOtherNotices()
{
    if (!shownCard)
        return;
    const DeskPlanDraft::Destination to = shownCard->otherDestination;
    dismiss();
    openPlan(to);
}

void DeskPlanController::snoozeNotice()
{
    settleItem(false);
}

void DeskPlanController::noticePrimaryAction()
{
    if (!shownCard)
        return;
    switch (shownCard->notice.kind) {
    case DeskPlanNotice::Kind::item:
        settleItem(true);
        break;
    case DeskPlanNotice::Kind::countdown:
        dismiss();
        openPlan(DeskPlanDraft::Destination::countdowns);
        break;
    case DeskPlanNotice::Kind::water:
        dismiss();
        if (onSuppressAnimation)
            onSuppressAnimation();
        break;
    }
}

void DeskPlanController::settleItem(bool complete)
{
    if (!shownCard || shownCard->notice.kind != DeskPlanNotice::Kind::item)
        return;
    // The card on screen by its presentation, not its address: a newer panel may reuse the old one's.
    const auto onScreen = [this] { return reminder ? std::optional(presentation) : std::nullopt; };
    const std::optional<quint64> before = onScreen();
    const QUuid id = shownCard->notice.id;
    const bool done = complete ? plan.complete(id) : plan.snooze(id);
    if (!done)
        openPlan(DeskPlanDraft::Destination::tasks);
    else if (onScreen() == before)
        dismiss();
}

void DeskPlanController::noticeHovered(bool inside)
{
    if (!reminder)
        return;
    pointerInNotice = inside;
    updateNoticeTimeout();
}

void DeskPlanController::updateNoticeTimeout()
{
    if (!reminder || !shownCard)
        return;
    if (pointerInNotice || reminder->isKey())
        cancelDismiss();
    else
        scheduleDismiss(noticeLifetime);
}

void DeskPlanController::scheduleDismiss(double seconds)
{
    const QPointer<DeskPlanController> self(this);
    dismissArmed = true;
    dismissTask->arm(seconds, 0, [self] {
        if (!self)
            return;
        self->dismissArmed = false;
        self->dismiss();
    });
}

void DeskPlanController::cancelDismiss()
{
    if (!dismissArmed)
        return;
    dismissArmed = false;
    dismissTask->disarm();
}

void DeskPlanController::workspaceChanged(WorkspaceEvent event)
{
    const bool wasActive = workspaceActive();
    switch (event) {
    case WorkspaceEvent::willSleep:
        systemAsleep = true;
        break;
    case WorkspaceEvent::didWake:
        systemAsleep = false;
        break;
    case WorkspaceEvent::screensDidSleep:
        screenAsleep = true;
        break;
    case WorkspaceEvent::screensDidWake:
        screenAsleep = false;
        break;
    case WorkspaceEvent::sessionDidResignActive:
        sessionInactive = true;
        break;
    case WorkspaceEvent::sessionDidBecomeActive:
        sessionInactive = false;
        break;
    }
    const bool active = workspaceActive();
    if (active != wasActive && onWorkspaceActivityChange)
        onWorkspaceActivityChange(active);
    if (!active) {
        dismiss();
        if (onSuppressAnimation)
            onSuppressAnimation();
    }
    plan.suspend(!active);
}
