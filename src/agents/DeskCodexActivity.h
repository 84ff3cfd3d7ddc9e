#pragma once

#include "agents/model/DeskAgentEvent.h"
#include "agents/model/DeskAgentNotice.h"

#include <QList>
#include <QObject>

#include <functional>

class Preferences;

// The Codex client monitor. Not built yet: it reads no history and reports no notice.
class DeskCodexActivity : public QObject {
    Q_OBJECT
public:
    explicit DeskCodexActivity(Preferences* defaults, QObject* parent = nullptr) : QObject(parent)
    {
        Q_UNUSED(defaults);
    }

    // Calls `changed` with the new Codex notices when they change.
    void poll(double /*at*/, const std::function<void(const QList<DeskAgentNotice>&)>& /*changed*/) {}
    void receive(const DeskAgentEvent&) {}
};
