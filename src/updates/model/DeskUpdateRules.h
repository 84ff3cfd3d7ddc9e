// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "updates/model/DeskRelease.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The preference keys of the update checker.
namespace DeskUpdateKeys {
inline const QString availableRelease = QStringLiteral("OrvoAvailableRelease");
inline const QString fetchedAt = QStringLiteral("OrvoUpdateFetchedAt");
inline const QString failures = QStringLiteral("OrvoUpdateFailures");
inline const QString failedAt = QStringLiteral("OrvoUpdateFailedAt");
} // namespace DeskUpdateKeys

// An answer larger than this is a failed check.
inline constexpr qsizetype deskUpdateMaxAnswerBytes = 64 * 1024;

// Where to ask and where releases come from. Both unset (or unusable): no automatic check, and a manual
// check fails.
struct DeskUpdateSettings {
    QString api;  // absolute https URL whose path ends in "/"
    QString site; // absolute https URL; only its host counts

    // The built-in values, each replaced by MEWLIN_UPDATE_API / MEWLIN_UPDATE_SITE when that is set.
    static DeskUpdateSettings fromEnvironment(const QString& builtApi, const QString& builtSite);
    bool usable() const;
};

// The service's query: `api` + "updates" with platform, architecture and version, in this order.
QUrl deskUpdateQuery(const QString& api, const QString& architecture, const QString& version);
// The architecture as the service names it: "x64" for Qt's "x86_64", others as Qt reports them.
QString deskUpdateArchitecture(const QString& qtArchitecture);

// Seconds an automatic check waits after the last counted failure, for a stored failure count.
double deskUpdateBackOff(qint64 failures);
// Whether an automatic check may ask now (seconds since 1970): a day after a success, and the back-off
// after counted failures. Stored times in the future hold nothing off.
bool deskAutomaticCheckDue(double now, double fetchedAt, qint64 failures, double failedAt);
// The count stored after one more counted failure: 1 to 6.
qint64 deskFailuresAfterOneMore(qint64 failures);

// What the transport brought back.
struct DeskUpdateAnswer {
    enum class Transport {
        answered,           // an HTTP response with `status` and `body`
        failed,             // no connection, time-out, TLS, name lookup, an oversized body, ...
        networkUnavailable, // refused before sending: only an expensive network was usable
    };
    Transport transport = Transport::answered;
    int status = 0;
    QByteArray body;
};

// The answer read: a success (with or without a release) or a failure, and whether the failure counts.
struct DeskUpdateResult {
    bool success = false;
    std::optional<DeskRelease> release;
    bool counted = true;
    QString error; // for the log only
};

// Reads a 2xx body as {"release": …} (missing or null: no release) and anything else as an error body.
// The release is not validated here.
DeskUpdateResult deskReadUpdateAnswer(const DeskUpdateAnswer& answer);

// The notes as the release alert shows them: at most 20 lines and 1,000 characters.
QString deskAlertNotes(const QString& notes);
