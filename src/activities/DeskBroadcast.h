#pragma once

#include "app/model/records/DeskRecordSupport.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The loopback streaming server. Not built yet: it never serves.
class DeskBroadcast : public QObject {
    Q_OBJECT
public:
    explicit DeskBroadcast(QObject* parent = nullptr) : QObject(parent) {}

    // The browser-source address while serving.
    std::optional<QUrl> url() const { return std::nullopt; }
    // The main cat is shown only in the streaming source.
    bool only() const { return false; }

    // Stores the pointer's direction (each -1...1) and the flags for the server's state.
    void sample(Point /*pointer*/, bool /*secure*/, bool /*quiet*/) {}
    void setAppearance(const DeskStringMap&) {}
    void stop() {}

    // The first agent notice of the served state; none when there is no notice.
    const std::optional<QVariantMap>& agent() const { return agentState; }
    void setAgent(std::optional<QVariantMap> state) { agentState = std::move(state); }

private:
    std::optional<QVariantMap> agentState;
};
