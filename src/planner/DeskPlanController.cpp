// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/DeskPlanController.h"

#include "pet/DeskMoments.h"
#include "platform/HotKeys.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

#include <QPointer>

#include <algorithm>

namespace {

// Sides, top and fallback bottom share this margin. The two gaps below add up when there is no
// cat: 8 + 10 puts the card 18 points above the bottom, level with the margin.
constexpr double edgeMargin = 18;
constexpr double bottomGap = 8;
constexpr double catGap = 10;

// The stage of a controller alone.
DeskPlanStage alone;

} // namespace

DeskPlanController::DeskPlanController(QObject* parent) : DeskPlanController(new DeskPlan(), parent) {}

DeskPlanController::DeskPlanController(DeskPlan* store, QObject* parent)
    : DeskPlanController(store, nullptr, parent)
{
}

DeskPlanController::DeskPlanController(DeskPlan* store, std::unique_ptr<DeskPlanTimer> dismissTimer,
                                       QObject* parent)
    : QObject(parent), store_(*store),
      dismissTask(dismissTimer ? std::move(dismissTimer) : std::make_unique<DeskPlanQtTimer>()), stage(&alone)
{
    store->setParent(this);
    // The store asks timedGate() and waterGate() through this pointer, so it must be cleared
    // before the controller's own part is gone; the destructor does that.
    store->setGates(this);
    connect(store, &DeskPlan::noticesDue, this, [this](const auto& notices) { present(notices, false); });
    connect(store, &DeskPlan::itemAdded, this, [this] {
        if (awake && allowed())
            emit motionRequested(DeskReminderMotion::takeNote, recipient);
    });
    // The card closes and the motions end before quietChanged goes out, so its listeners already
    // find no card.
    connect(store, &DeskPlan::quietChanged, this, [this] {
        if (store_.state().quiet) {
            dismiss();
            emit motionsSuppressed();
        }
        emit quietChanged();
    });
    if (const auto& water = store->state().water)
        draft->setWaterMinutes(QString::number(water->minutes));
}

DeskPlanController::~DeskPlanController()
{
    hotKey.reset();
    thoughtHotKey.reset();
    cancelDismiss();
    // The store is a child object, deleted only in ~QObject, after this class's members are
    // destroyed. Without this it could still call gates that no longer exist.
    store_.setGates(nullptr);
}

void DeskPlanController::start(const Desk& desk)
{
    // The fallback keeps `stage` non-null, which allowed() and the gates rely on without checking.
    stage = desk.stage ? desk.stage : &alone;
    screens = desk.screens;
    if (desk.moments) {
        // The start-time connections are kept in a list so that stop() can cut just these and
        // leave the store's, made in the constructor, in place.
        observers.append(
            connect(desk.moments, &DeskMoments::workspaceAsleep, this, [this] { setAwake(false); }));
        observers.append(
            connect(desk.moments, &DeskMoments::workspaceAwake, this, [this] { setAwake(true); }));
    }
    if (Workspace* workspace = desk.workspace) {
        observers.append(connect(workspace, &Workspace::clockDidChange, this, [this] { reconcile(); }));
        observers.append(connect(workspace, &Workspace::timeZoneDidChange, this, [this] { reconcile(); }));
    }

    if (HotKeys* hotKeys = desk.hotKeys) {
        const QPointer<DeskPlanController> self(this);
        hotKey = hotKeys->registerControlAlt(HotKeys::Key::r, false, [self] {
            if (self)
                self->open(DeskPlanDraft::Destination::tasks, std::nullopt);
            // Read after open(), whose signal may run code that deletes the controller; the
            // QPointer is null by then.
            return bool(self);
        });
        thoughtHotKey = hotKeys->registerControlAlt(HotKeys::Key::j, true,
                                                    [self] { return self && self->stage->takeThoughtKey(); });
    }

    // Last, because present() drops notices while `screens` is unset and asks the stage whether a
    // card may show.
    reconcile();
}

void DeskPlanController::start()
{
    start(Desk{});
}

DeskPlanGate DeskPlanController::timedGate() const
{
    return allowed() ? stage->timedPresentation() : DeskPlanGate::never;
}

bool DeskPlanController::waterGate() const
{
    return allowed() && stage->waterPresentation();
}

void DeskPlanController::stop()
{
    hotKey.reset();
    thoughtHotKey.reset();
    for (const QMetaObject::Connection& c : std::as_const(observers))
        disconnect(c);
    observers.clear();
    dismiss();
}

void DeskPlanController::reconcile()
{
    store_.reconcile();
}

void DeskPlanController::open(DeskPlanDraft::Destination destination,
                              const std::optional<QUuid>& noteRecipient)
{
    // Replaces the previous carrier even with none, so each openPlan() clears it. It is set before
    // the signal, as is the draft's section, so listeners read the new state.
    recipient = noteRecipient;
    draft->open(destination);
    emit opened(recipient);
}

void DeskPlanController::openPlan(DeskPlanDraft::Destination destination)
{
    open(destination, std::nullopt);
}

bool DeskPlanController::capture(const QString& text, const QUuid& cat)
{
    // The itemAdded handler reads `recipient` when it runs, so the cat stands in for the duration
    // of the store call and a note added within it is carried by that cat. The planner page's own
    // choice is then put back.
    const std::optional<QUuid> previous = recipient;
    recipient = cat;
    const bool stored = store_.capture(text);
    recipient = previous;
    return stored;
}

bool DeskPlanController::canPreview() const
{
    return !store_.state().quiet && awake && allowed();
}

void DeskPlanController::preview(DeskReminderMotion motion, const std::optional<QUuid>& cat)
{
    if (!canPreview())
        return;
    // Only the water preview has a card; present() requests the drink motion itself. The other
    // motions are requested directly, on the current note carrier when no cat is named.
    if (motion == DeskReminderMotion::drink) {
        DeskPlanNotice notice;
        notice.id = QUuid::createUuid();
        notice.kind = DeskPlanNotice::Kind::water;
        notice.title = QStringLiteral("一起喝口水？");
        notice.time = QDateTime::currentDateTimeUtc();
        present({notice}, true);
        return;
    }
    emit motionRequested(motion, cat ? cat : recipient);
}

double DeskPlanController::cardWidthOn(const Rect& visible)
{
    return std::min(visible.width() - 2 * edgeMargin, cardWidth);
}

Rect DeskPlanController::placeCard(const Rect& visible, double height, const std::optional<Rect>& pet)
{
    const double width = cardWidthOn(visible);
    // A cat wholly outside this screen's visible frame is ignored, and the card goes to the bottom
    // right corner.
    const std::optional<Rect> anchor = pet && pet->intersects(visible) ? pet : std::nullopt;
    // Right edges line up with the cat's. On a visible frame from 0 to 1440, a cat ending at 1000
    // gives 1000 - 348 = 652; one ending at 200 would give -148 and is held at 18.
    double x = std::max(visible.minX() + edgeMargin, (anchor ? anchor->maxX() : visible.maxX()) - width);
    x = std::min(x, visible.maxX() - width - edgeMargin);
    double y = (anchor ? anchor->maxY() : visible.minY() + bottomGap) + catGap;
    // y grows upwards, so the card sits above the cat unless its top would pass the margin. With
    // 900 points of height, a cat reaching 800 and a card of 120, 810 + 120 exceeds 882 and the
    // card drops to 18.
    if (y + height > visible.maxY() - edgeMargin)
        y = visible.minY() + edgeMargin;
    return {x, y, width, height};
}

void DeskPlanController::present(const QList<DeskPlanNotice>& notices, bool preview)
{
    if (notices.isEmpty() || store_.state().quiet || !allowed() || !screens)
        return;
    const Point pointer = screens->pointerLocation();
    std::optional<ScreenInfo> screen;
    for (const ScreenInfo& s : screens->screens()) {
        if (s.frame.contains(pointer)) {
            screen = s;
            break;
        }
    }
    // The pointer may lie on none of the screens; the main one then takes the card, if there is
    // one.
    if (!screen)
        screen = screens->mainScreen();
    if (!screen)
        return;

    const DeskPlanNotice& first = notices.first();
    // A real water notice at the head of a pass gets no card: it becomes a signal, and is passed
    // over while a card is up. Returning before dismiss() leaves that card alone.
    if (first.kind == DeskPlanNotice::Kind::water && !preview) {
        if (!reminder)
            emit waterDue();
        return;
    }
    dismiss();
    switch (first.kind) {
    case DeskPlanNotice::Kind::item:
        emit motionRequested(DeskReminderMotion::deliverNote, std::nullopt);
        break;
    case DeskPlanNotice::Kind::water:
        emit motionRequested(DeskReminderMotion::drink, std::nullopt);
        break;
    case DeskPlanNotice::Kind::countdown:
        emit countdownDue();
        break;
    }

    DeskNoticeCard card{first, int(notices.size()), preview, DeskPlanDraft::Destination::countdowns};
    // Starts after the first notice, since the button leads to the others. A countdown followed by
    // a to-do gives a count of 2 and leads to the to-dos; the reverse order leads to the
    // countdowns.
    if (std::any_of(notices.begin() + 1, notices.end(),
                    [](const DeskPlanNotice& n) { return n.kind == DeskPlanNotice::Kind::item; }))
        card.otherDestination = DeskPlanDraft::Destination::tasks;

    std::unique_ptr<DeskNoticePanel> panel = stage->makePanel(card);
    if (!panel)
        return;
    const Rect& visible = screen->visibleFrame;
    const double height = panel->fittingHeight(cardWidthOn(visible));
    const Rect frame = placeCard(visible, height, stage->petFrame());
    reminder = std::move(panel);
    // Number, card, frame and hover state are all set before show(), so a hover or key change
    // reported during it finds a complete card.
    ++presentation;
    shownCard = card;
    shownFrame = frame;
    // A card that comes up under a resting pointer counts as hovered and gets no timeout until the
    // pointer leaves.
    pointerInNotice = frame.contains(pointer);
    reminder->show(frame);
    updateNoticeTimeout();
}

void DeskPlanController::dismiss()
{
    cancelDismiss();
    // Taken out of the member first: a key change reported while the panel is ordered out then
    // finds no card and cannot arm the timer again. The panel is destroyed on return.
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
    // Copied because dismiss() clears the card.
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
        emit motionsSuppressed();
        break;
    }
}

void DeskPlanController::settleItem(bool complete)
{
    if (!shownCard || shownCard->notice.kind != DeskPlanNotice::Kind::item)
        return;
    // The card on screen by its presentation, not its address: a newer panel may reuse the old one's.
    const auto onScreen = [this] { return reminder ? std::optional(presentation) : std::nullopt; };
    // The store call may bring up another card through noticesDue. If card 4 was up before and
    // card 5 is up after, the numbers differ and the new card stays.
    const std::optional<quint64> before = onScreen();
    // A copy, since `shownCard` may be replaced during the store call.
    const QUuid id = shownCard->notice.id;
    const bool done = complete ? store_.complete(id) : store_.snooze(id);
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
    // Hover or key focus holds the card open. Once both end, the whole noticeLifetime is armed
    // again, not the remainder.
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
        // Cleared before dismiss(), so that cancelDismiss() does not disarm the timer from within
        // its own callback.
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

void DeskPlanController::setAwake(bool now)
{
    // Set before the store is suspended or resumed, so an itemAdded handler running meanwhile sees
    // the new state.
    awake = now;
    if (!awake) {
        dismiss();
        emit motionsSuppressed();
    }
    store_.suspend(!awake);
}
