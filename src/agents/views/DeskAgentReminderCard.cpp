// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/views/DeskAgentReminderCard.h"

#include "platform/AccessibilitySettings.h"

DeskAgentReminderCard::DeskAgentReminderCard(QObject* parent) : QObject(parent)
{
    // Gives the getters a consistent layout, made from empty bounds and no notices, before
    // anything is shown.
    layOut();
    // That first layout is not counted: layoutCount() starts at 0.
    layouts = 0;
}

void DeskAgentReminderCard::setAccessibility(AccessibilitySettings* settings)
{
    // Without this the former settings object would keep driving the hourglass after being
    // replaced. The QPointer is null if that object has already been destroyed.
    if (accessibility)
        disconnect(accessibility, nullptr, this, nullptr);
    accessibility = settings;
    if (settings)
        connect(settings, &AccessibilitySettings::reduceMotionChanged, this,
                &DeskAgentReminderCard::updateHourglassAnimation);
    updateHourglassAnimation();
}

void DeskAgentReminderCard::update(const QList<DeskAgentNotice>& notices)
{
    if (notices == notices_)
        return;
    // Read before `notices_` is replaced. It is none after an empty list, so the first notice to
    // arrive sets the icon again even if its status is the one last shown.
    const std::optional<DeskAgentStatus> previous =
        notices_.isEmpty() ? std::nullopt : std::optional(notices_.first().status);
    notices_ = notices;
    if (notices_.isEmpty()) {
        if (shown_) {
            shown_ = false;
            emit shownChanged();
            updateHourglassAnimation();
        }
        expanded_ = false;
        layOut();
        return;
    }
    if (notices_.size() == 1)
        expanded_ = false;
    primary_ = row(notices_.first());
    emit primaryChanged();
    // Of the values the animation depends on, only the first notice's status can change here, so
    // it is enough to check again when that differs.
    if (!previous || *previous != notices_.first().status) {
        icon_ = key(notices_.first().status);
        emit iconChanged();
        updateHourglassAnimation();
    }
    // Rows come before layOut(), which passes their count to the layout: going from 2 to 5
    // notices, the other order would lay out 2 rows. While folded the rows may be out of date;
    // toggleChoices() refreshes them on unfolding.
    if (expanded_)
        updateChoices();
    layOut();
}

void DeskAgentReminderCard::show(const Rect& bounds, const Rect& available)
{
    if (notices_.isEmpty())
        return;
    const Rect visible = bounds.intersected(available);
    if (visible.isEmpty()) {
        hide();
        return;
    }
    // `available_` holds the clipped part, so that is what gets compared. Repeated calls with
    // unchanged geometry make no new layout.
    if (bounds != bounds_ || visible != available_) {
        bounds_ = bounds;
        available_ = visible;
        layOut();
    }
    if (!shown_) {
        shown_ = true;
        emit shownChanged();
        updateHourglassAnimation();
    }
}

void DeskAgentReminderCard::hide()
{
    if (!shown_)
        return;
    shown_ = false;
    emit shownChanged();
    updateHourglassAnimation();
    expanded_ = false;
    layOut();
}

void DeskAgentReminderCard::toggleChoices()
{
    expanded_ = !expanded_;
    if (expanded_)
        updateChoices();
    layOut();
}

void DeskAgentReminderCard::openNotice(const QString& key)
{
    if (key.isEmpty())
        return;
    const auto found = std::find_if(notices_.cbegin(), notices_.cend(),
                                    [&](const DeskAgentNotice& n) { return n.key == key; });
    if (found == notices_.cend() || !found->canSelect())
        return;
    // A copy, because `found` points into `notices_`: a slot on layoutChanged or the onOpen
    // handler may call update(), which replaces that list.
    const DeskAgentNotice notice = *found;
    expanded_ = false;
    layOut();
    if (onOpen)
        onOpen(notice);
}

void DeskAgentReminderCard::layOut()
{
    ++layouts;
    const double before = layout_.contentHeight;
    layout_ =
        DeskAgentReminderLayout::make(bounds_, available_, notices_.size(), rows_.list().size(), expanded_);
    // Emitted on every call, even for an equal layout, since `expanded` is announced by it too.
    // scrollToTop follows it, so the view has already been told of the new height.
    emit layoutChanged();
    if (expanded_ && layout_.contentHeight != before)
        emit scrollToTop();
}

// Row models are reused by the view's delegates; only their data is replaced.
void DeskAgentReminderCard::updateChoices()
{
    QVariantList rows;
    rows.reserve(notices_.size());
    for (const DeskAgentNotice& notice : std::as_const(notices_))
        rows.append(row(notice));
    rows_.setRows(rows);
}

QVariant DeskAgentReminderRows::data(const QModelIndex& index, int role) const
{
    // Qt::UserRole is the one role served; roleNames() exposes it to QML as "row".
    if (role != Qt::UserRole || !index.isValid() || index.row() >= rows.size())
        return {};
    return rows.at(index.row());
}

void DeskAgentReminderRows::setRows(const QVariantList& next)
{
    const int now = int(rows.size());
    const int wanted = int(next.size());
    // Rows are matched by position, not by key. The ranges are inclusive: from 5 rows to 3, rows 3
    // to 4 are removed.
    if (wanted < now) {
        beginRemoveRows({}, wanted, now - 1);
        rows.resize(wanted);
        endRemoveRows();
    }
    for (int i = 0; i < std::min(now, wanted); ++i) {
        if (rows.at(i) != next.at(i)) {
            rows[i] = next.at(i);
            emit dataChanged(index(i), index(i));
        }
    }
    // From 2 rows to 5, rows 2 to 4 are inserted, filled from the new list's tail.
    if (wanted > now) {
        beginInsertRows({}, now, wanted - 1);
        rows.append(next.mid(now));
        endInsertRows();
    }
}

void DeskAgentReminderCard::updateHourglassAnimation()
{
    // Without a settings object motion counts as allowed.
    const bool run = shown_ && !notices_.isEmpty() && notices_.first().status == DeskAgentStatus::working &&
                     !(accessibility && accessibility->reduceMotion());
    if (run == flipping_)
        return;
    flipping_ = run;
    emit flippingChanged();
}

QVariantMap DeskAgentReminderCard::row(const DeskAgentNotice& notice)
{
    const QString separator = QStringLiteral("  \u00B7  ");
    return {{QStringLiteral("key"), notice.key},
            {QStringLiteral("status"), label(notice.status)},
            {QStringLiteral("detail"), separator + notice.source + separator + notice.title},
            {QStringLiteral("enabled"), notice.canSelect()},
            {QStringLiteral("tooltip"), DeskAgentReminderLayout::tooltip(notice)}};
}

QRectF DeskAgentReminderCard::viewFrame() const
{
    // Turns y up into y down, measured from the top of the bounds: with bounds ending at 300 and a
    // card ending at 280, y becomes 20.
    const Rect& c = layout_.card;
    return QRectF(c.origin.x, bounds_.maxY() - c.maxY(), c.width(), c.height());
}

QRectF DeskAgentReminderCard::inCard(const Rect& r) const
{
    // The same flip within the card: in a card 100 high, a part at y 10 with height 30 lands at
    // 100 - 10 - 30 = 60.
    return QRectF(r.origin.x, layout_.card.height() - r.origin.y - r.height(), r.width(), r.height());
}

double DeskAgentReminderCard::rowWidth() const
{
    // Six units narrower than the list and never negative: a list 4 wide gives 0, not -2.
    return std::max(0.0, layout_.list.width() - 6);
}
