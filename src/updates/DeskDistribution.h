// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "updates/model/DeskRelease.h"
#include "updates/model/DeskUpdateRules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Alerts;
class Clock;
class Preferences;
class UpdateSession;

// The update checker: asks the update service for a newer release once per launch (throttled by earlier
// results) and when the user asks, keeps the newest release it was told about, and announces it.
class DeskDistribution : public QObject {
    Q_OBJECT
public:
    // No session: the checker makes its own.
    explicit DeskDistribution(Preferences* defaults, UpdateSession* session = nullptr,
                              QObject* parent = nullptr);
    ~DeskDistribution() override;

    // The running application's version.
    static QString version();

    // The automatic check (false), at most once per launch and throttled, which shows nothing; or the
    // user's check (true), whose result is shown.
    void checkUpdates(bool manual);

    // Called whenever the known newest release changes.
    std::function<void()> updateChanged;

    // The version of a known newer release.
    std::optional<QString> availableVersion() const;
    // The title of the status menu's update item.
    QString updateTitle() const;
    // Shows the alert of a known newer release; false when none is known.
    bool showAvailableUpdate();

    // What the checker runs on: the wall clock (the system's when unset), the alerts (none are shown when
    // unset), the service settings (the build's, or the environment's) and the opener of download links.
    void setClock(const Clock* clock) { wallClock = clock; }
    void setAlerts(Alerts* alerts) { questions = alerts; }
    void setSettings(const DeskUpdateSettings& settings) { service = settings; }
    std::function<void(const QUrl&)> openUrl;

    // A check is under way, its alerts included.
    bool checking() const { return checkingUpdates; }

signals:
    // A check that sent its request has finished (for tests and the log).
    void checkFinished();

private:
    double now() const;
    const std::optional<DeskRelease>& newest() const;
    void finishCheck(const DeskUpdateAnswer& answer, qint64 failures);
    void showAlert(const QString& message, const QString& informative);

    Preferences* defaults;
    std::unique_ptr<UpdateSession> ownSession;
    UpdateSession* session;
    const Clock* wallClock = nullptr;
    Alerts* questions = nullptr;
    DeskUpdateSettings service;

    bool attemptedAutomaticUpdate = false;
    bool checkingUpdates = false;
    bool requestedUpdateDialog = false;
    mutable bool newestLoaded = false;
    mutable std::optional<DeskRelease> cachedNewest;
};
