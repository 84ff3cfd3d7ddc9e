/*
 * Translates bond records between memory and JSON, one at a time or as a table keyed by cat id.
 * Writing copies the values as they are, without range checks. Reading fills a fresh local value
 * and returns nothing at the first malformed part, so a caller gets a whole record or none and
 * never a partly filled one. The table functions run the single-record ones for each cat, and the
 * local helpers hold the rules for counts and dates. No state is kept between calls.
 */
#include "society/model/DeskBondCoding.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// Seconds between 1970-01-01 and 2001-01-01, UTC.
constexpr double kReferenceOffset = 978307200;

// The touch names accepted when reading; any other name rejects the record, so a new touch must be
// added here too.
const QStringList kTouches{QStringLiteral("head"), QStringLiteral("chin"), QStringLiteral("back"),
                           QStringLiteral("brush")};

// A JSON number is a double, so 3.0 passes as 3 while 2.5 is refused. The range is checked before
// the cast because converting an out-of-range double to int is undefined. Negative counts pass.
std::optional<int> count(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}

std::optional<QDateTime> date(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Shifts to the 1970 epoch and rounds to whole milliseconds: 1.5 becomes 978307201500.
    const double milliseconds = std::round((value.toDouble() + kReferenceOffset) * 1000);
    // Written as a negated comparison so that NaN fails as well. The bound lies below the largest
    // 64-bit integer, about 9.22e18, which keeps the cast defined.
    if (!(std::abs(milliseconds) < 9.0e18))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
}

double dateJson(const QDateTime& date)
{
    // The inverse of `date`: dividing as a double keeps the milliseconds, so 978307201500 gives
    // 1.5 again.
    return double(date.toMSecsSinceEpoch()) / 1000 - kReferenceOffset;
}

// A missing key arrives as an undefined value and fails the object test, which is what makes
// "play" and "rests" required. The names inside are not checked, only their counts.
std::optional<QMap<QString, int>> counts(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, int> result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto n = count(it.value());
        if (!n)
            return std::nullopt;
        result.insert(it.key(), *n);
    }
    return result;
}

QJsonObject countsJson(const QMap<QString, int>& counts)
{
    QJsonObject object;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

namespace DeskBondCoding {

QJsonObject toJson(const DeskBond& bond)
{
    // Name and count follow each other in one flat array, such as ["head", 3, "chin", 1], and
    // `fromJson` relies on this pairing.
    QJsonArray touches;
    for (auto it = bond.touches.begin(); it != bond.touches.end(); ++it) {
        touches.append(it.key());
        touches.append(it.value());
    }
    QJsonObject moments;
    for (auto it = bond.moments.begin(); it != bond.moments.end(); ++it)
        moments.insert(it.key(), dateJson(it.value()));
    QJsonObject object{{QStringLiteral("touches"), touches},
                       {QStringLiteral("play"), countsJson(bond.play)},
                       {QStringLiteral("rests"), countsJson(bond.rests)},
                       {QStringLiteral("moments"), moments}};
    if (bond.lastSeen)
        object.insert(QStringLiteral("lastSeen"), dateJson(*bond.lastSeen));
    return object;
}

std::optional<DeskBond> fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    DeskBond bond;

    const QJsonValue touches = object.value(QLatin1String("touches"));
    // An odd length would leave a name without its count; the even length also keeps the i + 1
    // access below within the array.
    if (!touches.isArray() || touches.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray pairs = touches.toArray();
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const QString name = pairs.at(i).toString();
        const auto n = count(pairs.at(i + 1));
        // `toString` turns a value that is no string into an empty one, so the type is tested here
        // as well as the name.
        if (!pairs.at(i).isString() || !kTouches.contains(name) || !n)
            return std::nullopt;
        bond.touches.insert(name, *n);
    }

    const auto play = counts(object.value(QLatin1String("play")));
    const auto rests = counts(object.value(QLatin1String("rests")));
    if (!play || !rests)
        return std::nullopt;
    bond.play = *play;
    bond.rests = *rests;

    const QJsonValue moments = object.value(QLatin1String("moments"));
    if (!moments.isObject())
        return std::nullopt;
    const QJsonObject momentObject = moments.toObject();
    for (auto it = momentObject.begin(); it != momentObject.end(); ++it) {
        const auto when = date(it.value());
        if (!when)
            return std::nullopt;
        bond.moments.insert(it.key(), *when);
    }

    const QJsonValue lastSeen = object.value(QLatin1String("lastSeen"));
    // An explicit null counts as missing, but any other value that is no valid date rejects the
    // whole record.
    if (!lastSeen.isUndefined() && !lastSeen.isNull()) {
        const auto when = date(lastSeen);
        if (!when)
            return std::nullopt;
        bond.lastSeen = *when;
    }
    return bond;
}

QJsonArray tableToJson(const QHash<QUuid, DeskBond>& bonds)
{
    QJsonArray array;
    // The hash has no fixed order, so the same bonds may be written in a different sequence;
    // reading doesn't depend on it.
    for (auto it = bonds.begin(); it != bonds.end(); ++it) {
        array.append(uuidString(it.key()));
        array.append(toJson(it.value()));
    }
    return array;
}

std::optional<QHash<QUuid, DeskBond>> tableFromJson(const QJsonValue& value)
{
    if (!value.isArray() || value.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QHash<QUuid, DeskBond> bonds;
    for (qsizetype i = 0; i < array.size(); i += 2) {
        const auto id = array.at(i).isString() ? uuidFromString(array.at(i).toString()) : std::nullopt;
        const auto bond = fromJson(array.at(i + 1));
        if (!id || !bond)
            return std::nullopt;
        // If an id occurs twice, the later bond replaces the earlier one.
        bonds.insert(*id, *bond);
    }
    return bonds;
}

} // namespace DeskBondCoding
