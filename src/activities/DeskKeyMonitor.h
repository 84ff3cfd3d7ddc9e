#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The listen-only keyboard monitor. Not built yet: it never runs and reports no key.
class DeskKeyMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeskKeyMonitor(QObject* parent = nullptr) : QObject(parent) {}

    // The name of each key pressed while the monitor runs.
    std::function<void(const QString& key)> onKey;

    void stop() {}

    // Secure keyboard input is on (no key may be reported).
    static bool secureInputEnabled() { return false; }
};
