// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "updates/UpdateSession.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>

// The update query over HTTPS: no redirects followed (a 3xx is the answer), nothing cached, no cookies,
// no credentials, at most 64 KiB of body, and time limits for a silent and for a slow server.
class QtUpdateSession final : public QObject, public UpdateSession {
    Q_OBJECT
public:
    explicit QtUpdateSession(QObject* parent = nullptr);

    void get(const QUrl& url, bool expensiveAllowed,
             std::function<void(const DeskUpdateAnswer&)> done) override;

    // A transfer that stays silent for `transferMs` fails; so does one still running after `totalMs`.
    void setTimeouts(int transferMs, int totalMs);
    // The TLS settings of every request (the system's by default).
    void setTlsConfiguration(const QSslConfiguration& configuration) { tls = configuration; }

private:
    QNetworkAccessManager manager;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    int transferTimeout = 8000;
    int totalTimeout = 60000;
};
