// Agent notices on the desktop. The Codex reader and the card arrive later and stand in as no-ops.
#include "agents/AgentNotices.h"

#include "activities/DeskActivities.h"
#include "agents/model/DeskAgentSource.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/CornerHideOut.h"
#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

AgentNotices::AgentNotices(MewlinController& hub) : QObject(&hub), hub(hub), codexActivity(hub.defaults())
{
    if (const Clock* clock = hub.services().clock)
        agentInbox.setWallClock([clock] { return double(clock->now().toMSecsSinceEpoch()) / 1000; });
}

void AgentNotices::installCallbacks()
{
    agentReminder.onOpen = [self = QPointer<AgentNotices>(this)](const DeskAgentNotice& notice) {
        if (self)
            self->openAgentNotice(notice);
    };
}

void AgentNotices::poll(double at)
{
    codexActivity.poll(at, [self = QPointer<AgentNotices>(this)](const QList<DeskAgentNotice>& notices) {
        if (!self)
            return;
        self->codexNotices = notices;
        self->updateAgentNotices();
    });
    if (agentInbox.poll(at, [this](const DeskAgentEvent& event) { codexActivity.receive(event); }))
        updateAgentNotices();
    showAgentReminder();
}

void AgentNotices::updateAgentNotices()
{
    const std::optional<QString> previousFirst =
        agentNotices.isEmpty() ? std::nullopt : std::optional<QString>(agentNotices.first().key);

    QList<DeskAgentNotice> merged = codexNotices + agentInbox.notices();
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
    presentedAgentNotices.intersect(listed);

    agentReminder.update(agentNotices);
    hub.activities().setBroadcastAgent(
        agentNotices.isEmpty() ? std::nullopt : std::optional<QVariantMap>(agentNotices.first().payload()));

    if (!agentNotices.isEmpty()) {
        const DeskAgentNotice& first = agentNotices.first();
        if (first.key != previousFirst && !presentedAgentNotices.contains(first.key) &&
            first.status != DeskAgentStatus::working && hub.corner().canRevealCorner())
            hub.corner().leaveCorner(true, DeskCatCorner::Reason::recall);
    }
    showAgentReminder();
}

void AgentNotices::showAgentReminder() {}

void AgentNotices::openAgentNotice(const DeskAgentNotice& notice)
{
    const auto listed = std::find_if(agentNotices.cbegin(), agentNotices.cend(),
                                     [&](const DeskAgentNotice& n) { return n.key == notice.key; });
    if (listed == agentNotices.cend())
        return;
    if (notice.destination) {
        UrlOpener* urls = hub.services().urls;
        if (!urls || !urls->open(*notice.destination)) {
            if (questions)
                questions->run(
                    AlertRequest{AlertRequest::Style::warning,
                                 QStringLiteral("无法打开 ") + notice.source + QStringLiteral(" 会话"),
                                 QStringLiteral("请确认客户端已安装。"),
                                 {QStringLiteral("好")}});
            return;
        }
    }
    if (notice.status != DeskAgentStatus::done && notice.status != DeskAgentStatus::failed)
        return;
    const bool fromCodex = std::any_of(codexNotices.cbegin(), codexNotices.cend(),
                                       [&](const DeskAgentNotice& n) { return n.key == notice.key; });
    // Codex read marks belong to the Codex reader.
    if (fromCodex)
        return;
    agentInbox.acknowledge(notice);
    updateAgentNotices();
}

void AgentNotices::copyAgentConfiguration(const QVariant& representedObject)
{
    if (representedObject.typeId() != QMetaType::QString)
        return;
    const QString id = representedObject.toString();
    const QList<DeskAgentSource> sources = DeskAgentSource::all();
    const auto source = std::find_if(sources.begin(), sources.end(),
                                     [&](const DeskAgentSource& candidate) { return candidate.id == id; });
    if (source == sources.end())
        return;
    const std::optional<QString> text = source->configuration();
    if (!text)
        return;
    QGuiApplication::clipboard()->setText(*text);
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
