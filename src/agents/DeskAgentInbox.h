#pragma once

#include "agents/model/DeskAgentEvent.h"

#include <QObject>

#include <functional>
#include <optional>

// The inbox of agent hook events. Not built yet: it reads no spool folder and never has notices.
class DeskAgentInbox : public QObject {
    Q_OBJECT
public:
    // None gives the default spool folder.
    explicit DeskAgentInbox(const std::optional<QString>& folder = std::nullopt, QObject* parent = nullptr)
        : QObject(parent)
    {
        Q_UNUSED(folder);
    }

    // The spool folder the hook handler writes into.
    static QString defaultFolder() { return DeskAgentEvent::defaultFolder(); }

    // Hands each Codex event to `codex`; true when the notices changed.
    bool poll(double /*at*/, const std::function<void(const DeskAgentEvent&)>& /*codex*/) { return false; }
};
