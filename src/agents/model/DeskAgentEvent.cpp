// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentEvent.h"

#include "pet/model/records/DeskCatRecords.h"
#include "platform/Files.h"
#include "platform/JsonBytes.h"

#include <QJsonDocument>

#include <cmath>

namespace {

// An absent value leaves its key out instead of writing null; a present but empty string is still
// written.
void insertOptional(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

// ASCII digits and letters only: a full-width digit, for example, does not pass.
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

std::optional<DeskAgentEvent> DeskAgentEvent::fromJson(const QJsonValue& value)
{
    DeskJsonReader r(value);
    DeskAgentEvent event;
    const auto id = uuidFromString(r.string("id"));
    event.source = r.string("source");
    event.session = r.string("session");
    event.status = r.string("status");
    event.time = r.number("time");
    const auto thread = r.optionalString("threadID");
    event.turnID = r.optionalString("turnID");
    event.workBuddyID = r.optionalString("workBuddyID");
    event.title = r.optionalString("title");
    event.hook = r.optionalString("hook");
    event.request = r.optionalString("request");
    event.project = r.optionalString("project");
    // One check covers all the reads above. An id that is a string but does not parse as a UUID
    // also ends here.
    if (!r.ok() || !id)
        return std::nullopt;
    event.id = *id;
    // The thread may be missing, but one that is present and does not parse rejects the whole
    // event rather than being dropped.
    if (thread) {
        event.threadID = uuidFromString(*thread);
        if (!event.threadID)
            return std::nullopt;
    }
    return event;
}

std::optional<DeskAgentEvent> DeskAgentEvent::decode(const QByteArray& bytes)
{
    // Checked before parsing, so an oversized file costs no JSON work. A file of exactly the limit
    // passes, which matches where the hook's fitInFile stops cutting.
    if (bytes.size() > largestFile)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QJsonObject DeskAgentEvent::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), uuidString(id)},
                  {QStringLiteral("source"), source},
                  {QStringLiteral("session"), session},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("time"), time}};
    if (threadID)
        o.insert(QStringLiteral("threadID"), uuidString(*threadID));
    insertOptional(o, "turnID", turnID);
    insertOptional(o, "workBuddyID", workBuddyID);
    insertOptional(o, "title", title);
    insertOptional(o, "hook", hook);
    insertOptional(o, "request", request);
    insertOptional(o, "project", project);
    return o;
}

std::optional<QByteArray> DeskAgentEvent::encoded() const
{
    // JSON has no infinity or NaN, and fromJson needs a number here, so such an event gets no
    // bytes at all.
    if (!std::isfinite(time))
        return std::nullopt;
    return JsonBytes::write(QJsonDocument(toJson()), QJsonDocument::Compact);
}

QString DeskAgentEvent::fileName() const
{
    return uuidString(id) + QStringLiteral(".json");
}

// How long an event counts, by status: 180 for working, 3600 for waiting, 86400 for done or
// failed. Other statuses, such as the hook's "idle", get 0.
double DeskAgentEvent::lifetime() const
{
    if (status == u"working")
        return 180;
    if (status == u"waiting")
        return 3600;
    if (status == u"done" || status == u"failed")
        return 86400;
    return 0;
}

std::optional<DeskAgentNotice> DeskAgentEvent::notice() const
{
    const auto noticeStatus = agentStatus(status);
    if (!noticeStatus)
        return std::nullopt;
    DeskAgentNotice notice;
    // The event's id is part of the key, so two events of one session have different keys.
    notice.key = source + u':' + session + u':' + uuidString(id);
    notice.source = source;
    // The title wins over the project, even when it is empty. With neither, the session's start
    // tells conversations apart: a session "3fa9c1d2..." shows as "3fa9c1".
    if (title)
        notice.title = *title;
    else if (project)
        notice.title = *project;
    else
        notice.title = QStringLiteral("会话 ") + firstCharacters(session, 6);
    notice.status = *noticeStatus;
    notice.time = time;
    if (source == u"WorkBuddy" && workBuddyID)
        notice.destination = workBuddyLink(*workBuddyID);
    return notice;
}

std::optional<QUrl> DeskAgentEvent::workBuddyLink(const QString& id)
{
    // The length test also keeps out the empty string, for which all_of alone would be true.
    const bool hex = id.size() == 32 && std::all_of(id.begin(), id.end(), isHexDigit);
    if (!hex && !uuidFromString(id))
        return std::nullopt;
    const QUrl link(QStringLiteral("workbuddy://chat/") + id, QUrl::StrictMode);
    return link.isValid() ? std::optional<QUrl>(link) : std::nullopt;
}

QString DeskAgentEvent::defaultFolder()
{
    // Worked out on the first call and kept for the life of the process.
    static const QString folder = Files::applicationSupport(QStringLiteral("OrvoDesktop/AgentEvents"));
    return folder;
}
