#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Preferences;
class QNetworkAccessManager;

// The update checker. Not built yet: it asks no update service, so no newer release is ever known.
class DeskDistribution : public QObject {
    Q_OBJECT
public:
    // No session: the checker makes its own.
    explicit DeskDistribution(Preferences* defaults, QNetworkAccessManager* session = nullptr,
                              QObject* parent = nullptr)
        : QObject(parent)
    {
        Q_UNUSED(defaults);
        Q_UNUSED(session);
    }

    // The automatic check (false) or the user's check with its result shown (true).
    void checkUpdates(bool /*manual*/) {}

    // Called whenever the known newest release changes.
    std::function<void()> updateChanged;

    // The version of a known newer release.
    std::optional<QString> availableVersion() const { return availableVersion_; }
    // The title of the status menu's update item.
    QString updateTitle() const;
    // Shows the alert of a known newer release; false when none is known.
    bool showAvailableUpdate() { return false; }

private:
    std::optional<QString> availableVersion_;
};
