// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskTaskNotice.h"

#include "planner/model/DeskPlanRules.h"
#include "ui/kit/DeskTheme.h"

namespace {

// Turns one notice into the texts, colours and buttons of a card and turns the card's clicks into
// signals for its owner. setNotice stores the notice, the count and the preview flag, then emits
// changed, the notify signal shared by all properties; the getters work out their values from that
// state on each read. Buttons reach QML as maps whose action texts, "snooze" and "primaryAction",
// equal the names of invokable methods, so the two must be renamed together.
QVariantMap button(const QString& action, const QString& title, const QString& symbol, const QString& kind)
{
    return {{QStringLiteral("action"), action},
            {QStringLiteral("title"), title},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("kind"), kind}};
}

QVariantMap pair(quint32 light, quint32 dark)
{
    return {{QStringLiteral("light"), light}, {QStringLiteral("dark"), dark}};
}

} // namespace

void DeskTaskNotice::setNotice(const DeskPlanNotice& notice, int count, bool preview)
{
    notice_ = notice;
    // A count below 1 becomes 1, because the notice shown is itself one of them; moreLabel can
    // then subtract it without going negative.
    count_ = std::max(count, 1);
    preview_ = preview;
    const std::optional<DeskWebLink> link = DeskPlanRules::linkURL(notice.link);
    // Keeps the link only if it parses and has a host. The host, the address and openLink all rely
    // on an empty link_ meaning no link.
    link_ = link && !link->url.host().isEmpty() ? link->url : QUrl();
    // Emitted last, so a view reading back at once finds the notice, count and link from the same
    // call.
    emit changed();
}

QString DeskTaskNotice::kind() const
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // newly added kind. The return below covers a value outside the enum.
    switch (notice_.kind) {
    case DeskPlanNotice::Kind::item:
        return QStringLiteral("item");
    case DeskPlanNotice::Kind::countdown:
        return QStringLiteral("countdown");
    case DeskPlanNotice::Kind::water:
        return QStringLiteral("water");
    }
    return {};
}

QString DeskTaskNotice::categoryTitle(DeskPlanNotice::Kind kind)
{
    switch (kind) {
    case DeskPlanNotice::Kind::item:
        return QStringLiteral("任务提醒");
    case DeskPlanNotice::Kind::countdown:
        return QStringLiteral("倒计时结束");
    case DeskPlanNotice::Kind::water:
        return QStringLiteral("喝水提醒");
    }
    return {};
}

QString DeskTaskNotice::symbol(DeskPlanNotice::Kind kind)
{
    switch (kind) {
    case DeskPlanNotice::Kind::item:
        return QStringLiteral("calendar");
    case DeskPlanNotice::Kind::countdown:
        return QStringLiteral("timer");
    case DeskPlanNotice::Kind::water:
        return QStringLiteral("drop.fill");
    }
    return {};
}

QVariantMap DeskTaskNotice::tint() const
{
    switch (notice_.kind) {
    case DeskPlanNotice::Kind::item: {
        // To-dos take their colour from the theme and so follow it when it changes; the other two
        // kinds use fixed values.
        const DeskTheme::Pair ink = DeskTheme::pair(DeskTheme::Role::selectionInk);
        return pair(ink.light, ink.dark);
    }
    case DeskPlanNotice::Kind::countdown:
        return pair(0xFF9500, 0xFF9F0A); // the system's orange
    case DeskPlanNotice::Kind::water:
        return pair(0x30B0C7, 0x40C8E0); // the system's teal
    }
    return {};
}

QString DeskTaskNotice::timeText() const
{
    // A preview has no real due moment, so its time stays empty even if the notice carries one.
    if (preview_ || !notice_.time.isValid())
        return {};
    // Shown in the current zone, whatever zone the stored time has: 06:30 UTC reads 14:30 at
    // UTC+8.
    return notice_.time.toTimeZone(DeskPlanRules::currentZone()).toString(QStringLiteral("HH:mm"));
}

QString DeskTaskNotice::moreLabel() const
{
    // The notice on the card is not counted: three notices give "另有 2 项". A count of 1 would give
    // 0, but moreShown is false then.
    return QStringLiteral("另有 %1 项").arg(count_ - 1);
}

QVariantList DeskTaskNotice::buttons() const
{
    // All kinds share this one action, so whoever handles primaryActionRequested must go by the
    // notice's kind to know what to do.
    const QString primary = QStringLiteral("primaryAction");
    switch (notice_.kind) {
    case DeskPlanNotice::Kind::item:
        // Only a to-do can be snoozed. The list order is the order on the card, which puts the
        // primary button last.
        return {
            button(QStringLiteral("snooze"), QStringLiteral("稍后 10 分钟"), QStringLiteral("clock"),
                   QStringLiteral("secondary")),
            button(primary, QStringLiteral("完成"), QStringLiteral("checkmark"), QStringLiteral("primary"))};
    case DeskPlanNotice::Kind::countdown:
        return {button(primary, QStringLiteral("查看倒计时"), QStringLiteral("timer"),
                       QStringLiteral("primary"))};
    case DeskPlanNotice::Kind::water:
        return {button(primary, QStringLiteral("知道了"), QStringLiteral("checkmark"),
                       QStringLiteral("primary"))};
    }
    return {};
}

void DeskTaskNotice::openLink()
{
    // setNotice has already dropped links without a host, so checking for an empty link is enough
    // here.
    if (!link_.isEmpty())
        emit urlOpenRequested(link_);
}
