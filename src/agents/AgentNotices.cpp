// Agent notices on the desktop. The inbox, the Codex reader and the card arrive later and stand in as
// no-ops.
#include "agents/AgentNotices.h"

#include "agents/model/DeskAgentSource.h"
#include "app/hub/MewlinController.h"
#include "platform/Alerts.h"

#include <QClipboard>
#include <QGuiApplication>

AgentNotices::AgentNotices(MewlinController& hub) : QObject(&hub), hub(hub), codexActivity(hub.defaults()) {}

void AgentNotices::installCallbacks()
{
    agentReminder.onOpen = [self = QPointer<AgentNotices>(this)](const DeskAgentNotice& notice) {
        if (self)
            self->openAgentNotice(notice);
    };
}

void AgentNotices::poll(double at)
{
    codexActivity.poll(at, [self = QPointer<AgentNotices>(this)](const QList<DeskAgentNotice>&) {
        if (self)
            self->updateAgentNotices();
    });
    if (agentInbox.poll(at, [this](const DeskAgentEvent& event) { codexActivity.receive(event); }))
        updateAgentNotices();
    showAgentReminder();
}

void AgentNotices::updateAgentNotices() {}
void AgentNotices::showAgentReminder() {}
void AgentNotices::openAgentNotice(const DeskAgentNotice&) {}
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
