// SPDX-License-Identifier: GPL-3.0-or-later
#include "updates/model/DeskUpdateRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Holds the rules of the update check as functions without stored state: which settings are
// usable, how the query is built, when an automatic check is due, and how an answer becomes a
// result. The caller supplies the time and the failure count and stores what comes back. Settings
// should pass usable() before deskUpdateQuery builds on them, because it appends to the path
// without checking it.
bool httpsWithHost(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString setting(const char* variable, const QString& built)
{
    // A variable that is set but empty still overrides the built value.
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : built;
}

} // namespace

DeskUpdateSettings DeskUpdateSettings::fromEnvironment(const QString& builtApi, const QString& builtSite)
{
    return {setting("MEWLIN_UPDATE_API", builtApi), setting("MEWLIN_UPDATE_SITE", builtSite)};
}

bool DeskUpdateSettings::usable() const
{
    const QUrl service(api, QUrl::StrictMode);
    const QUrl downloads(site, QUrl::StrictMode);
    // The path must end in a slash because deskUpdateQuery appends "updates" directly: "/api/"
    // becomes "/api/updates", while "/api" would become "/apiupdates".
    return httpsWithHost(service) && service.path().endsWith(u'/') && !service.hasQuery() &&
           !service.hasFragment() && httpsWithHost(downloads);
}

QUrl deskUpdateQuery(const QString& api, const QString& architecture, const QString& version)
{
    QUrl url(api, QUrl::StrictMode);
    // Taken and set in encoded form, so escapes already in the path are kept as they are.
    url.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral("updates"), QUrl::StrictMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
    query.addQueryItem(QStringLiteral("arch"), architecture);
    query.addQueryItem(QStringLiteral("version"), version);
    url.setQuery(query);
    return url;
}

QString deskUpdateArchitecture(const QString& qtArchitecture)
{
    // Only this name differs; others, such as "arm64", pass through.
    return qtArchitecture == QLatin1String("x86_64") ? QStringLiteral("x64") : qtArchitecture;
}

double deskUpdateBackOff(qint64 failures)
{
    const qint64 n = std::clamp<qint64>(failures, 0, 6);
    // Doubles with each failure: 900 s after one, 1800 after two, 14400 after five. Six would give
    // 28800 and is capped at 21600, or six hours. The clamp above also keeps the shift in range.
    return double(std::min<qint64>(450LL << n, 21600));
}

bool deskAutomaticCheckDue(double now, double fetchedAt, qint64 failures, double failedAt)
{
    const double sinceSuccess = now - fetchedAt;
    // A success within the last day settles it. A negative span means the clock was set back; it
    // is ignored, or a time in the future could hold checks off for long.
    if (sinceSuccess >= 0 && sinceSuccess < 86400)
        return false;
    if (failures > 0) {
        const double sinceFailure = now - failedAt;
        if (sinceFailure >= 0 && sinceFailure < deskUpdateBackOff(failures))
            return false;
    }
    return true;
}

qint64 deskFailuresAfterOneMore(qint64 failures)
{
    // Gives 1 to 6: a negative count becomes 1, and it stops at 6, where the back-off has reached
    // its cap.
    return std::clamp<qint64>(failures, 0, 5) + 1;
}

namespace {

std::optional<QJsonObject> jsonObject(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

DeskUpdateResult failure(const QString& error, bool counted = true)
{
    return {false, std::nullopt, counted, error};
}

} // namespace

DeskUpdateResult deskReadUpdateAnswer(const DeskUpdateAnswer& answer)
{
    switch (answer.transport) {
    case DeskUpdateAnswer::Transport::failed:
        return failure(QStringLiteral("no answer"));
    case DeskUpdateAnswer::Transport::networkUnavailable:
        // Not counted, as nothing was sent and the service did not fail.
        return failure(QStringLiteral("only an expensive network was available"), false);
    case DeskUpdateAnswer::Transport::answered:
        break;
    }
    if (answer.body.size() > deskUpdateMaxAnswerBytes)
        return failure(QStringLiteral("answer larger than %1 bytes").arg(deskUpdateMaxAnswerBytes));

    // Parsed before the status is judged, because an error reply may carry its message in JSON
    // too. A body that does not parse matters only for a 2xx status.
    const std::optional<QJsonObject> json = jsonObject(answer.body);
    if (answer.status < 200 || answer.status > 299) {
        const QJsonValue message = json ? json->value(QLatin1String("error")) : QJsonValue();
        return failure(QStringLiteral("status %1: %2")
                           .arg(answer.status)
                           .arg(message.isString() ? message.toString()
                                                   : QStringLiteral("服务暂时不可用，请稍后重试。")));
    }
    if (!json)
        return failure(QStringLiteral("the answer is not a JSON object"));
    const QJsonValue release = json->value(QLatin1String("release"));
    // A missing or null release is a successful answer with nothing to offer; a release of the
    // wrong type or shape is a failure.
    if (release.isUndefined() || release.isNull())
        return {true, std::nullopt, false, {}};
    std::optional<DeskRelease> decoded =
        release.isObject() ? DeskRelease::fromJson(release.toObject()) : std::nullopt;
    if (!decoded)
        return failure(QStringLiteral("the release does not decode"));
    return {true, decoded, false, {}};
}

QString deskAlertNotes(const QString& notes)
{
    constexpr qsizetype maxCharacters = 1000;
    constexpr qsizetype maxLines = 20;
    qsizetype end = notes.size();
    qsizetype lines = 1;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // Counting starts at one line, so the twentieth line break makes 21 and the text ends just
        // before it, with twenty lines kept.
        if (notes[i] == u'\n' && ++lines > maxLines) {
            end = i;
            break;
        }
    }
    // Returned unchanged only if neither limit was reached. Lengths are in UTF-16 units, so an
    // emoji can count as two or more.
    if (end <= maxCharacters && end == notes.size())
        return notes;
    // Cut at a grapheme boundary so no character is split.
    qsizetype cut = std::min(end, maxCharacters);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, notes);
    graphemes.setPosition(cut);
    // Only ever moves back, so the limit still holds; the ellipsis is added on top of it.
    if (!graphemes.isAtBoundary())
        cut = graphemes.toPreviousBoundary();
    return notes.left(cut) + QStringLiteral("…");
}
