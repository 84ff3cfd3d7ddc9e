// SPDX-License-Identifier: GPL-3.0-or-later
// Agent notices on the desktop: the inbox, the Codex reader and the card over the main cat.
#include "agents/AgentNotices.h"

#include "activities/CaptureStreaming.h"
#include "agents/model/DeskAgentSource.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

// Merges the notices of the Codex reader and the agent inbox into one ordered list and shows the
// first of them on a card over the main cat. Each poll feeds inbox events to the Codex reader,
// rebuilds the list when a source reports a change, then refreshes the card. The list drives the
// card, the broadcast and the cat's reaction, while a set of presented keys keeps that reaction to
// once per notice for as long as it stays listed. Opening a finished notice acknowledges it at its
// source, which leads to another rebuild.
AgentNotices::AgentNotices(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), codexActivity(this->desk.services.defaults),
      agentReminder(this->desk.services.accessibility)
{
    // The parameter `desk` hides the member and has been moved from, so the body goes through
    // `this->desk`. The inbox gets seconds with their fraction: 1500 ms becomes 1.5.
    if (const Clock* clock = this->desk.services.clock)
        agentInbox.setWallClock([clock] { return double(clock->now().toMSecsSinceEpoch()) / 1000; });
    if (const DeskMoments* moments = this->desk.services.moments)
        connect(moments, &DeskMoments::quitting, this, &AgentNotices::hideReminder);
    connect(&this->desk.main.cat->page(), &PetPage::started, this, &AgentNotices::showAgentReminder);
}

void AgentNotices::installCallbacks()
{
    // The QPointer turns the callback into a no-op once this object is gone.
    agentReminder.onOpen = [self = QPointer<AgentNotices>(this)](const DeskAgentNotice& notice) {
        if (self)
            self->openAgentNotice(notice);
    };
}

void AgentNotices::poll(double at)
{
    // The Codex reader reports changes through its callback, while the inbox returns whether it
    // changed; hence only the second needs an explicit update here.
    codexActivity.poll(at, codexChanged());
    if (agentInbox.poll(at, [this](const DeskAgentEvent& event) { codexActivity.receive(event); }))
        updateAgentNotices();
    showAgentReminder();
}

DeskCodexActivity::Changed AgentNotices::codexChanged()
{
    return [self = QPointer<AgentNotices>(this)](const QList<DeskAgentNotice>&) {
        if (self)
            self->updateAgentNotices();
    };
}

void AgentNotices::updateAgentNotices()
{
    // Taken before the list is replaced, since the recall below depends on whether a different
    // notice has come first.
    const std::optional<QString> previousFirst =
        agentNotices.isEmpty() ? std::nullopt : std::optional<QString>(agentNotices.first().key);

    QList<DeskAgentNotice> merged = codexActivity.reminders() + agentInbox.notices();
    // Status outranks time, the greater raw value first. Within one status a notice from time 160
    // precedes one from 100, and equal times fall back to the key, so the order does not flicker
    // between rebuilds.
    std::stable_sort(merged.begin(), merged.end(), [](const DeskAgentNotice& a, const DeskAgentNotice& b) {
        if (a.status != b.status)
            return rawValue(a.status) > rawValue(b.status);
        if (a.time != b.time)
            return a.time > b.time;
        return a.key < b.key;
    });
    agentNotices = std::move(merged);

    QSet<QString> listed;
    for (const DeskAgentNotice& notice : std::as_const(agentNotices))
        listed.insert(notice.key);
    // Forgets notices that have left the list: this keeps the set from growing, and a key that
    // returns later gets a reaction again.
    presentedAgentNotices.intersect(listed);

    agentReminder.update(agentNotices);
    desk.streaming->setBroadcastAgent(
        agentNotices.isEmpty() ? std::nullopt : std::optional<QVariantMap>(agentNotices.first().payload()));

    if (!agentNotices.isEmpty()) {
        const DeskAgentNotice& first = agentNotices.first();
        // An earlier empty list counts as a change, because no value compares unequal to any key.
        // A notice that is still working does not recall the cat, though it does get the card.
        if (first.key != previousFirst && !presentedAgentNotices.contains(first.key) &&
            first.status != DeskAgentStatus::working)
            desk.main.playmate().recallForNotice();
    }
    showAgentReminder();
}

void AgentNotices::openAgentNotice(const DeskAgentNotice& notice)
{
    const auto listed = std::find_if(agentNotices.cbegin(), agentNotices.cend(),
                                     [&](const DeskAgentNotice& n) { return n.key == notice.key; });
    // The card may hold a notice that has since left the list; such a click does nothing.
    if (listed == agentNotices.cend())
        return;
    if (notice.destination) {
        UrlOpener* urls = desk.services.urls;
        if (!urls || !urls->open(*notice.destination)) {
            // A session that could not be opened is not acknowledged, so its notice stays and can
            // be tried again.
            if (questions)
                questions->run(
                    AlertRequest{AlertRequest::Style::warning,
                                 QStringLiteral("无法打开 ") + notice.source + QStringLiteral(" 会话"),
                                 QStringLiteral("请确认客户端已安装。"),
                                 {QStringLiteral("好")}});
            return;
        }
    }
    // Other states remain listed after opening; only a finished notice is acknowledged. One
    // without a destination comes straight here.
    if (notice.status != DeskAgentStatus::done && notice.status != DeskAgentStatus::failed)
        return;
    const QList<DeskCodexNotice>& codex = codexActivity.notices();
    const auto fromCodex = std::find_if(codex.cbegin(), codex.cend(),
                                        [&](const DeskCodexNotice& n) { return n.key() == notice.key; });
    if (fromCodex != codex.cend()) {
        // The refresh comes through the callback here, whereas the inbox branch below has to call
        // the update itself.
        codexActivity.acknowledge(*fromCodex, codexChanged());
        return;
    }
    agentInbox.acknowledge(notice);
    updateAgentNotices();
}

void AgentNotices::copyAgentConfiguration(const QVariant& representedObject)
{
    // Tests the stored type exactly, because toString would also convert other types: a number 5
    // would become the id "5".
    if (representedObject.typeId() != QMetaType::QString)
        return;
    const QString id = representedObject.toString();
    // The list is kept in a local because `source` points into it until the end of the method.
    const QList<DeskAgentSource> sources = DeskAgentSource::all();
    const auto source = std::find_if(sources.begin(), sources.end(),
                                     [&](const DeskAgentSource& candidate) { return candidate.id == id; });
    if (source == sources.end())
        return;
    const std::optional<QString> text = source->configuration();
    if (!text)
        return;
    QGuiApplication::clipboard()->setText(*text);
    // The clipboard is already filled by now; without `questions` only the confirmation is left
    // out.
    if (!questions)
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Style::informational;
    alert.messageText = QStringLiteral("已复制 ") + source->name + QStringLiteral(" Hook 配置");
    alert.informativeText = QStringLiteral("把剪贴板中的 hooks 合并到 ") + source->path +
                            QStringLiteral("，保留原来的配置，然后重启对应客户端。");
    alert.buttons = {QStringLiteral("好")};
    questions->run(alert);
}

// Every tick, after the notices changed, after the cat's visibility changed and when the page is ready:
// the card over the cat, and the cat's reaction once per first notice.
void AgentNotices::showAgentReminder()
{
    if (agentNotices.isEmpty()) {
        agentReminder.hide();
        return;
    }
    const DeskAgentNotice& first = agentNotices.first();
    Panel* panel = desk.main.cat->panel();
    QWidget* content = panel ? panel->content() : nullptr;
    // The card needs a cat that is free for it, a page that is ready and a panel with content. It
    // is only hidden otherwise, and a later call shows it again.
    if (!desk.main.playmate().isFree(CatHoldSets::reminderCard) || !desk.main.cat->page().isReady() ||
        !content) {
        agentReminder.hide();
        return;
    }

    const Rect frame = panel->frame();
    const Rect bounds(0, 0, content->width(), content->height());
    Rect available = bounds;
    // Moves the screen's visible area into the panel's own coordinates: with the panel at (1200,
    // 700), a screen area starting at (0, 0) starts at (-1200, -700). If no screen is found, the
    // card has just the panel's bounds.
    if (const std::optional<ScreenInfo> screen = desk.main.panel().screenNearPoint(frame.center()))
        available = screen->visibleFrame.offsetBy(-frame.origin.x, -frame.origin.y);
    agentReminder.show(bounds, available);

    // A cat that is busy leaves the key unrecorded, so a later tick tries the reaction again while
    // the card is already showing.
    if (presentedAgentNotices.contains(first.key) || !desk.main.playmate().isFree(CatHoldSets::notice))
        return;
    // Recorded before the cat reacts, so that a call leading back here would not start the
    // reaction twice.
    presentedAgentNotices.insert(first.key);
    desk.main.playmate().turnToNotice();
    desk.main.cat->page().send(QStringLiteral("agentAction"), key(first.status));
}
