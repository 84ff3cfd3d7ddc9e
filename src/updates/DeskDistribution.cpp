// SPDX-License-Identifier: GPL-3.0-or-later
#include "updates/DeskDistribution.h"

#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "updates/QtUpdateSession.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QPointer>
#include <QSysInfo>

#ifndef MEWLIN_VERSION
// With this fallback, any well-formed version above 0.0.0 counts as newer.
#define MEWLIN_VERSION "0.0.0"
#endif
#ifndef MEWLIN_UPDATE_API
#define MEWLIN_UPDATE_API ""
#endif
#ifndef MEWLIN_UPDATE_SITE
#define MEWLIN_UPDATE_SITE ""
#endif

// Runs one update check at a time: checkUpdates decides whether a query goes out, the session
// fetches the answer, and finishCheck records the outcome in the preferences and shows alerts if
// the user asked. The newest release is loaded from the preferences once, then kept in memory and
// replaced by successful checks. Two flags, checkingUpdates and requestedUpdateDialog, connect the
// start of a check with its later answer. `defaults` and a session passed in are not owned and
// must outlive their use here.
DeskDistribution::DeskDistribution(Preferences* defaults, UpdateSession* session, QObject* parent)
    : QObject(parent), defaults(defaults), session(session),
      service(DeskUpdateSettings::fromEnvironment(QStringLiteral(MEWLIN_UPDATE_API),
                                                  QStringLiteral(MEWLIN_UPDATE_SITE)))
{
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

// Defined here because deleting `ownSession` needs the full UpdateSession type, which the header
// only declares.
DeskDistribution::~DeskDistribution() = default;

QString DeskDistribution::version()
{
    return QStringLiteral(MEWLIN_VERSION);
}

double DeskDistribution::now() const
{
    // Seconds since the epoch with a fraction (1500 ms gives 1.5), the unit of the stored times
    // and of the throttling rules.
    const QDateTime time = wallClock ? wallClock->now() : QDateTime::currentDateTimeUtc();
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

void DeskDistribution::checkUpdates(bool manual)
{
    if (manual) {
        if (checkingUpdates) {
            // No second query is sent. The flag makes the check under way show its result when the
            // answer comes.
            requestedUpdateDialog = true;
            return;
        }
    } else {
        if (attemptedAutomaticUpdate)
            return;
        // Set before the remaining tests, so the launch's one attempt is used up even if the check
        // is then skipped as busy, unusable or not yet due.
        attemptedAutomaticUpdate = true;
        if (checkingUpdates)
            return;
    }

    // Without a service to ask, only the user hears about it.
    if (!service.usable()) {
        if (!manual)
            return;
        qCInfo(lcUpdates, "No update service is set");
        // Raised around the alert so that checking() covers it, and a request made while it is
        // open returns early instead of opening another.
        checkingUpdates = true;
        showAlert(QStringLiteral("暂时无法检查更新"), QStringLiteral("请稍后重试。"));
        checkingUpdates = false;
        requestedUpdateDialog = false;
        return;
    }

    const qint64 stored = defaults->integer(DeskUpdateKeys::failures);
    const qint64 failures = stored > 0 ? stored : 0;
    // The day's wait and the back-off bind only the automatic check; the user's goes out
    // regardless.
    if (!manual && !deskAutomaticCheckDue(now(), defaults->real(DeskUpdateKeys::fetchedAt), failures,
                                          defaults->real(DeskUpdateKeys::failedAt)))
        return;

    checkingUpdates = true;
    requestedUpdateDialog = manual;
    if (!session) {
        ownSession = std::make_unique<QtUpdateSession>();
        session = ownSession.get();
    }
    const QUrl query =
        deskUpdateQuery(service.api, deskUpdateArchitecture(QSysInfo::currentCpuArchitecture()), version());
    // `manual` also permits a metered network. The guarded pointer drops an answer that arrives
    // after this object is gone.
    session->get(query, manual,
                 [self = QPointer<DeskDistribution>(this), failures](const DeskUpdateAnswer& answer) {
                     if (self)
                         self->finishCheck(answer, failures);
                 });
}

void DeskDistribution::finishCheck(const DeskUpdateAnswer& answer, qint64 failures)
{
    DeskUpdateResult result = deskReadUpdateAnswer(answer);
    // A rejected release turns the whole result into a counted failure, so the stored release
    // stays as it was and the back-off grows.
    if (result.success && result.release && !validRelease(*result.release, version(), service.site))
        result = {false, std::nullopt, true, QStringLiteral("the release was rejected")};

    if (result.success) {
        // An answer without a release is a success too: it starts the day's wait and clears the
        // failure record.
        defaults->set(DeskUpdateKeys::fetchedAt, now());
        defaults->remove(DeskUpdateKeys::failures);
        defaults->remove(DeskUpdateKeys::failedAt);
        // newest() loads the stored release first, so the comparison is with what was known
        // earlier, and `updateChanged` runs only on a real difference.
        if (newest() != result.release) {
            cachedNewest = result.release;
            if (cachedNewest)
                defaults->set(DeskUpdateKeys::availableRelease, cachedNewest->toData());
            else
                defaults->remove(DeskUpdateKeys::availableRelease);
            if (updateChanged)
                updateChanged();
        }
        if (requestedUpdateDialog && !showAvailableUpdate())
            showAlert(QStringLiteral("当前已是最新版本"), QStringLiteral("Mewlin ") + version());
    } else {
        qCInfo(lcUpdates).noquote() << "Update check failed:" << result.error.left(200);
        // An uncounted failure leaves the back-off untouched.
        if (result.counted) {
            defaults->set(DeskUpdateKeys::failures, deskFailuresAfterOneMore(failures));
            defaults->set(DeskUpdateKeys::failedAt, now());
        }
        if (requestedUpdateDialog)
            showAlert(QStringLiteral("暂时无法检查更新"), QStringLiteral("请稍后重试。"));
    }

    checkingUpdates = false;
    requestedUpdateDialog = false;
    emit checkFinished();
}

const std::optional<DeskRelease>& DeskDistribution::newest() const
{
    if (newestLoaded)
        return cachedNewest;
    // Set before reading, so an absent or unreadable entry is not looked up again at each call.
    newestLoaded = true;
    if (!defaults->contains(DeskUpdateKeys::availableRelease))
        return cachedNewest;
    const std::optional<QByteArray> data = defaults->data(DeskUpdateKeys::availableRelease);
    const std::optional<DeskRelease> stored = data ? DeskRelease::fromData(*data) : std::nullopt;
    if (!stored) {
        // A later result replaces it: keep the original aside first.
        defaults->keepUnreadable(DeskUpdateKeys::availableRelease);
        return cachedNewest;
    }
    // A release the application has caught up with, or from another site, is no longer news.
    if (validRelease(*stored, version(), service.site))
        cachedNewest = stored;
    return cachedNewest;
}

std::optional<QString> DeskDistribution::availableVersion() const
{
    const std::optional<DeskRelease>& release = newest();
    return release ? std::optional<QString>(release->version) : std::nullopt;
}

QString DeskDistribution::updateTitle() const
{
    const std::optional<QString> available = availableVersion();
    if (!available)
        return QStringLiteral("检查更新…");
    return QStringLiteral("发现新版本 ") + *available + QStringLiteral("…");
}

bool DeskDistribution::showAvailableUpdate()
{
    // A copy, because newest() returns a reference to the cache, which can change while the alert
    // is open.
    const std::optional<DeskRelease> release = newest();
    if (!release)
        return false;
    AlertRequest alert;
    alert.style = AlertRequest::Style::informational;
    alert.messageText = QStringLiteral("Mewlin ") + release->version + QStringLiteral(" 已发布");
    alert.informativeText = deskAlertNotes(release->notes);
    alert.buttons = {QStringLiteral("下载安装包"), QStringLiteral("稍后")};
    // Index of the second button; index 0, the download, is the one tested below.
    alert.cancelButton = 1;
    if (questions && questions->run(alert) == 0 && openUrl)
        openUrl(QUrl(release->url, QUrl::StrictMode));
    // Means that a release is known, even if no alert could be shown.
    return true;
}

void DeskDistribution::showAlert(const QString& message, const QString& informative)
{
    if (!questions)
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Style::informational;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {QStringLiteral("好")};
    questions->run(alert);
}
