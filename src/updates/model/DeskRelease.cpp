// SPDX-License-Identifier: GPL-3.0-or-later
#include "updates/model/DeskRelease.h"

#include "platform/JsonBytes.h"

#include <QJsonDocument>
#include <QRegularExpression>

// Converts releases between JSON and DeskRelease and decides which ones are acceptable. Bytes pass
// through fromData to fromJson, which checks only the shape; toJson and toData go the other way,
// so a stored release can be read back. validRelease then applies the stricter rules, using
// compareNumeric for the version and DeskUrlParts::split for the address.
std::optional<DeskRelease> DeskRelease::fromJson(const QJsonObject& json)
{
    const QJsonValue version = json.value(QLatin1String("version"));
    const QJsonValue url = json.value(QLatin1String("url"));
    const QJsonValue notes = json.value(QLatin1String("notes"));
    // A missing key reads as undefined, which is not a string, so it is refused like a null or a
    // number. Empty version and notes pass here.
    if (!version.isString() || !url.isString() || !notes.isString())
        return std::nullopt;
    const QString address = url.toString();
    // QUrl only checks the address; the text is kept as received, so that split later sees it
    // without normalisation.
    if (address.isEmpty() || !QUrl(address, QUrl::StrictMode).isValid())
        return std::nullopt;
    return DeskRelease{version.toString(), address, notes.toString()};
}

QJsonObject DeskRelease::toJson() const
{
    return {
        {QLatin1String("version"), version}, {QLatin1String("url"), url}, {QLatin1String("notes"), notes}};
}

std::optional<DeskRelease> DeskRelease::fromData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QByteArray DeskRelease::toData() const
{
    return JsonBytes::write(QJsonDocument(toJson()), QJsonDocument::Compact);
}

namespace {

// The digits of a run without its leading zeros.
QStringView significant(QStringView digits)
{
    qsizetype start = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty run.
    while (start < digits.size() - 1 && digits[start] == u'0')
        ++start;
    return digits.mid(start);
}

bool isDigit(QChar c)
{
    // ASCII only, unlike QChar::isDigit, which accepts digits of other scripts.
    return c >= u'0' && c <= u'9';
}

} // namespace

int compareNumeric(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            const QStringView x = significant(QStringView(a).mid(i, endA - i));
            const QStringView y = significant(QStringView(b).mid(j, endB - j));
            // Without leading zeros the longer run is the larger number, and equal lengths compare
            // as text, so no run can overflow an integer. For 1.10.0 and 1.9.9, "10" is longer
            // than "9" and the result is 1.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0)
                return order < 0 ? -1 : 1;
            // Each index skips its own run, since equal values may differ in length, as "007" and
            // "7" do.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text is a prefix of the other, the longer is greater: "1.2.0" comes after "1.2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

DeskUrlParts DeskUrlParts::split(const QString& url)
{
    // Groups 2, 4, 5, 7 and 9 hold scheme, authority, path, query and fragment. The outer groups
    // 3, 6 and 8 include the delimiter and so show whether a part is present even when it is
    // empty.
    static const QRegularExpression pattern(
        QStringLiteral("^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\\?([^#]*))?(#(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    DeskUrlParts parts;
    const QRegularExpressionMatch match = pattern.match(url);
    if (!match.hasMatch())
        return parts;
    parts.scheme = match.captured(2);
    parts.hasAuthority = match.capturedStart(3) >= 0;
    if (parts.hasAuthority) {
        QString authority = match.captured(4);
        // The last "@" divides, so "a@b@host" has the user "a@b" and the host "host".
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
            parts.userInfo = authority.left(at);
            authority = authority.mid(at + 1);
        }
        // An IPv6 literal keeps its brackets; the port follows the last colon after it.
        const qsizetype bracket = authority.lastIndexOf(u']');
        const qsizetype colon = authority.lastIndexOf(u':');
        // In "[::1]:443" the last colon follows the bracket and the port is 443; in "[::1]" it
        // lies inside, so there is no port.
        if (colon > bracket) {
            parts.port = authority.mid(colon + 1);
            authority = authority.left(colon);
        }
        parts.host = authority;
    }
    parts.path = QUrl::fromPercentEncoding(match.captured(5).toUtf8());
    // A bare "?" must give an empty but non-null query, because validRelease tells present from
    // absent by isNull.
    if (match.capturedStart(6) >= 0)
        parts.query = match.captured(7).isNull() ? QStringLiteral("") : match.captured(7);
    if (match.capturedStart(8) >= 0)
        parts.fragment = match.captured(9).isNull() ? QStringLiteral("") : match.captured(9);
    return parts;
}

bool validRelease(const DeskRelease& release, const QString& running, const QString& site)
{
    // Whole-string matches: a final line break does not end the text.
    static const QRegularExpression versionPattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(0|[1-9][0-9]{0,5})\\.(0|[1-9][0-9]{0,5})\\.(0|[1-9][0-9]{0,5})")));
    static const QRegularExpression pathPattern(QRegularExpression::anchoredPattern(
        QStringLiteral("/orvo/downloads/[A-Za-z0-9][A-Za-z0-9._-]*\\.(zip|dmg)")));
    if (!versionPattern.match(release.version).hasMatch())
        return false;
    // Refuses the running version itself as well as older ones.
    if (compareNumeric(running, release.version) >= 0)
        return false;
    const DeskUrlParts url = DeskUrlParts::split(release.url);
    if (url.scheme != QLatin1String("https"))
        return false;
    const DeskUrlParts home = DeskUrlParts::split(site);
    // Hosts compare as written, so letter case counts.
    const bool sameHost = url.hasAuthority ? home.hasAuthority && url.host == home.host : !home.hasAuthority;
    if (!sameHost)
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The digits are tested first because toLongLong would also take a sign, as in "+443".
    if (!url.port.isEmpty() && (!digits.match(url.port).hasMatch() || url.port.toLongLong() != 443))
        return false;
    // isNull, not isEmpty: an address ending in a bare "?" or "#" is refused too.
    if (!url.userInfo.isNull() || !url.query.isNull() || !url.fragment.isNull())
        return false;
    // Works on the decoded path. An escaped slash has become a real one by now, and the pattern
    // allows none in the file name.
    return pathPattern.match(url.path).hasMatch();
}
