// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskBond.h"

#include "activities/model/DeskToy.h"
#include "pet/model/records/DeskCatRecords.h"
#include "platform/Random.h"
#include "society/model/DeskStoredDate.h"

#include <algorithm>
#include <cmath>

namespace {

// 8 hours.
constexpr qint64 kWelcomeAfterMs = 28800 * 1000;

// The key is what the moments map stores, and the title is the UTF-8 text shown for it. Both point
// at string literals, so nothing has to be freed.
struct Milestone {
    const char* key;
    const char* title;
};

// The first four keys must equal the raw names of the touches, because milestone() looks them up
// without a check. Keys missing from this table are skipped when a backup is merged.
const Milestone kMilestones[] = {
    {"head", "第一次安心让你摸头"},         {"chin", "第一次抬起下巴让你挠"},
    {"back", "第一次让你顺背毛"},           {"brush", "第一次乖乖让你梳毛"},
    {"play", "第一次和你玩玩具"},           {"catch", "第一次抓住你手里的玩具"},
    {"rest", "第一次在你布置的猫窝里休息"}, {"nudge", "第一次主动靠过来"},
};

// The raised value of a counter: 1 for none or a negative count, at most the cap.
qint64 raised(std::optional<qint64> count)
{
    if (!count || *count < 0)
        return 1;
    // Compares with the cap less one, so the addition never passes the cap: cap - 2 gives cap - 1,
    // and cap - 1 or anything larger gives the cap.
    return *count < DeskBond::countCap - 1 ? *count + 1 : DeskBond::countCap;
}

// Stored counts may be anything a 64-bit integer holds; their sum is taken wide enough not to overflow.
template <typename Map> __int128 total(const Map& counts)
{
    // Two counts near the 64-bit maximum would already overflow a qint64 sum.
    __int128 sum = 0;
    for (const qint64 n : counts)
        sum += n;
    return sum;
}

// The key of the single top count of at least 2 (ties by key, ascending); none on a tie for the top.
std::optional<QString> favorite(QList<std::pair<QString, qint64>> counts)
{
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // The emptiness test comes first because the others index the list. Counts 3 and 2 give the
    // first key; 3 and 3 give none, and so does a single count of 1.
    if (counts.isEmpty() || counts[0].second < 2 ||
        (counts.size() > 1 && counts[1].second >= counts[0].second))
        return std::nullopt;
    return counts[0].first;
}

// Flattens a map into the list form that favorite() sorts.
QList<std::pair<QString, qint64>> entries(const QMap<QString, qint64>& counts)
{
    QList<std::pair<QString, qint64>> list;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

// A whole number that fits 64 bits.
std::optional<qint64> count(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger falls back to 0 for a number that is not whole or does not fit. A 0 is therefore
    // accepted only if the value really is 0: 2.5 gives 0 here but 2.5 as a double, so it is
    // rejected. Negative numbers pass.
    const qint64 n = value.toInteger(0);
    if (n == 0 && value.toDouble() != 0)
        return std::nullopt;
    return n;
}

std::optional<QDateTime> date(const QJsonValue& value)
{
    return DeskStoredDate::read(value);
}

double dateJson(const QDateTime& date)
{
    return DeskStoredDate::json(date);
}

// One bad count rejects the whole object. The keys are not checked, so names that match no toy or
// nest are kept and written out again by toJson.
std::optional<QMap<QString, qint64>> counts(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, qint64> result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto n = count(it.value());
        if (!n)
            return std::nullopt;
        result.insert(it.key(), *n);
    }
    return result;
}

QJsonObject countsJson(const QMap<QString, qint64>& counts)
{
    QJsonObject object;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Raises this record's count under `key` to the backup's count, capped.
template <typename Key> void mergeCount(QMap<Key, qint64>& counts, const Key& key, qint64 backup)
{
    // Takes the larger count and not the sum, so merging the same backup twice changes nothing
    // more. With 5 here, a backup of 3 leaves 5 and a backup of 9 gives 9.
    counts.insert(key, std::max(counts.value(key, 0), std::min(backup, DeskBond::countCap)));
}

} // namespace

// These names are written to stored records and double as milestone keys. Renaming one makes older
// records unreadable, since fromJson rejects a touch it doesn't know.
QString rawValue(DeskTouch touch)
{
    switch (touch) {
    case DeskTouch::head:
        return QStringLiteral("head");
    case DeskTouch::chin:
        return QStringLiteral("chin");
    case DeskTouch::back:
        return QStringLiteral("back");
    case DeskTouch::brush:
        return QStringLiteral("brush");
    }
    return {};
}

QString title(DeskTouch touch)
{
    switch (touch) {
    case DeskTouch::head:
        return QStringLiteral("摸头");
    case DeskTouch::chin:
        return QStringLiteral("挠下巴");
    case DeskTouch::back:
        return QStringLiteral("顺背毛");
    case DeskTouch::brush:
        return QStringLiteral("梳毛");
    }
    return {};
}

// Dereferences without a check, which holds as long as kMilestones has an entry for each touch. A
// new touch needs its row there first.
QString milestone(DeskTouch touch)
{
    return *DeskBond::title(rawValue(touch));
}

template <> QList<DeskTouch> allCases<DeskTouch>()
{
    return {DeskTouch::head, DeskTouch::chin, DeskTouch::back, DeskTouch::brush};
}

QString title(DeskBond::Temperament temperament)
{
    switch (temperament) {
    case DeskBond::Temperament::shy:
        return QStringLiteral("还在熟悉你");
    case DeskBond::Temperament::curious:
        return QStringLiteral("越来越爱玩");
    case DeskBond::Temperament::affectionate:
        return QStringLiteral("越来越愿意亲近你");
    case DeskBond::Temperament::familiar:
        return QStringLiteral("和你越来越熟悉");
    }
    return {};
}

// Weights the draw by repetition: a favoured candidate sits in the pool three times, the others
// once. For a curious cat with sniff and stretch as candidates, the pool is sniff, stretch, sniff,
// sniff. Favoured gestures that are not candidates are not added, and the other temperaments leave
// the pool unweighted.
std::optional<DeskRoutine::Gesture> gesture(DeskBond::Temperament temperament,
                                            const QList<DeskRoutine::Gesture>& candidates, Random& random)
{
    using G = DeskRoutine::Gesture;
    QList<G> favoured;
    if (temperament == DeskBond::Temperament::curious)
        favoured = {G::lookAround, G::headTilt, G::sniff, G::tailWag};
    else if (temperament == DeskBond::Temperament::affectionate)
        favoured = {G::stretch, G::groomPaw, G::knead};

    QList<G> pool = candidates;
    for (int round = 0; round < 2; ++round) {
        for (G g : candidates) {
            if (favoured.contains(g))
                pool.append(g);
        }
    }
    // Without candidates the range below would run from 0 to -1.
    if (pool.isEmpty())
        return std::nullopt;
    const int at = random.uniformInt(0, int(pool.size()) - 1);
    // The clamp keeps the index inside the pool whatever number the generator returns.
    return pool[std::clamp(at, 0, int(pool.size()) - 1)];
}

// Also serves merge() as the test for a known milestone key.
std::optional<QString> DeskBond::title(const QString& key)
{
    for (const Milestone& m : kMilestones) {
        if (key == QLatin1String(m.key))
            return QString::fromUtf8(m.title);
    }
    return std::nullopt;
}

// Counts the touch and then notes its milestone, which takes effect the first time only. A missing
// or negative count restarts at 1.
void DeskBond::recordTouch(DeskTouch touch, const QDateTime& date)
{
    const auto it = touches.constFind(touch);
    touches.insert(touch, raised(it == touches.constEnd() ? std::nullopt : std::optional<qint64>(*it)));
    record(rawValue(touch), date);
}

// Counts are kept per toy, but all toys share the one "play" moment, so it holds the date of the
// first play with any of them.
void DeskBond::recordPlay(DeskToy toy, const QDateTime& date)
{
    const auto it = play.constFind(rawValue(toy));
    play.insert(rawValue(toy), raised(it == play.constEnd() ? std::nullopt : std::optional<qint64>(*it)));
    record(QStringLiteral("play"), date);
}

void DeskBond::recordRest(DeskNest nest, const QDateTime& date)
{
    const auto it = rests.constFind(rawValue(nest));
    rests.insert(rawValue(nest), raised(it == rests.constEnd() ? std::nullopt : std::optional<qint64>(*it)));
    record(QStringLiteral("rest"), date);
}

// The first date stays; later calls with the same key change nothing. The key is not checked
// against the milestone table.
void DeskBond::record(const QString& key, const QDateTime& date)
{
    if (!moments.contains(key))
        moments.insert(key, date);
}

// Brings in a backup without lowering a count or moving a milestone later. The lastSeen value of
// this record is left as it is.
void DeskBond::merge(const DeskBond& other, const QDateTime& now)
{
    for (auto it = other.touches.begin(); it != other.touches.end(); ++it)
        mergeCount(touches, it.key(), it.value());
    // Going through the known toys ignores other names in the backup, and counts below 1 add no
    // entry.
    for (DeskToy toy : allCases<DeskToy>()) {
        const qint64 backup = other.play.value(rawValue(toy), 0);
        if (backup >= 1)
            mergeCount(play, rawValue(toy), backup);
    }
    // The nests are listed by hand, so a new one must be added here or its backup count is not
    // merged.
    for (DeskNest nest : {DeskNest::oat, DeskNest::lavender}) {
        const qint64 backup = other.rests.value(rawValue(nest), 0);
        if (backup >= 1)
            mergeCount(rests, rawValue(nest), backup);
    }
    for (auto it = other.moments.begin(); it != other.moments.end(); ++it) {
        // Skips unknown keys and dates in the future; a date equal to now is accepted.
        if (!title(it.key()) || it.value() > now)
            continue;
        const auto local = moments.constFind(it.key());
        // When both records hold the moment, the earlier date is the true first time.
        moments.insert(it.key(), local == moments.constEnd() ? it.value() : std::min(*local, it.value()));
    }
}

// Rests do not count. A sum of 0 or less gives 0, 1 to 3 gives 1, 4 to 8 gives 2, and 9 or more
// gives 3.
int DeskBond::familiarity() const
{
    const __int128 sum = total(touches) + total(play);
    return sum > 8 ? 3 : sum > 3 ? 2 : sum > 0 ? 1 : 0;
}

// Shy covers sums up to 3. From 4 on the larger side decides: 1 touch and 3 plays give curious, 3
// touches and 1 play give affectionate, and 2 of each give familiar.
DeskBond::Temperament DeskBond::temperament() const
{
    if (familiarity() < 2)
        return Temperament::shy;
    const __int128 t = total(touches);
    const __int128 p = total(play);
    if (p > 2 && t < p)
        return Temperament::curious;
    if (t > p && t > 2)
        return Temperament::affectionate;
    return Temperament::familiar;
}

// Exactly 8 hours is enough. With 5 touches and a last sighting at 08:00, 16:00 gives level 2 and
// 15:59 gives 0. A time before the last sighting gives a negative span and so 0 as well.
int DeskBond::welcomeLevel(const QDateTime& on) const
{
    if (!lastSeen)
        return 0;
    return on.toMSecsSinceEpoch() - lastSeen->toMSecsSinceEpoch() >= kWelcomeAfterMs ? familiarity() : 0;
}

// Converts the enum keys to raw names because favorite() works on strings, then maps the winner
// back.
std::optional<DeskTouch> DeskBond::favoriteTouch() const
{
    QList<std::pair<QString, qint64>> list;
    for (auto it = touches.begin(); it != touches.end(); ++it)
        list.append({rawValue(it.key()), it.value()});
    const auto key = favorite(list);
    return key ? fromRaw<DeskTouch>(*key) : std::nullopt;
}

std::optional<DeskToy> DeskBond::favoriteToy() const
{
    const auto key = favorite(entries(play));
    return key ? fromRaw<DeskToy>(*key) : std::nullopt;
}

std::optional<DeskNest> DeskBond::favoriteNest() const
{
    const auto key = favorite(entries(rests));
    return key ? fromRaw<DeskNest>(*key) : std::nullopt;
}

// Touches become a flat array alternating name and count, while play and rests become objects.
// These fields and the moments are written even when empty because fromJson requires them;
// lastSeen appears only when set.
QJsonObject DeskBond::toJson() const
{
    QJsonArray touchPairs;
    for (auto it = touches.begin(); it != touches.end(); ++it) {
        touchPairs.append(rawValue(it.key()));
        touchPairs.append(it.value());
    }
    QJsonObject momentObject;
    for (auto it = moments.begin(); it != moments.end(); ++it)
        momentObject.insert(it.key(), dateJson(it.value()));
    QJsonObject object{{QStringLiteral("touches"), touchPairs},
                       {QStringLiteral("play"), countsJson(play)},
                       {QStringLiteral("rests"), countsJson(rests)},
                       {QStringLiteral("moments"), momentObject}};
    if (lastSeen)
        object.insert(QStringLiteral("lastSeen"), dateJson(*lastSeen));
    return object;
}

// Returns nothing at the first malformed field, so a caller never receives a half-filled bond.
std::optional<DeskBond> DeskBond::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    DeskBond bond;

    const QJsonValue touchValue = object.value(QLatin1String("touches"));
    if (!touchValue.isArray() || touchValue.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray pairs = touchValue.toArray();
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const auto touch = pairs.at(i).isString() ? fromRaw<DeskTouch>(pairs.at(i).toString()) : std::nullopt;
        const auto n = count(pairs.at(i + 1));
        if (!touch || !n)
            return std::nullopt;
        // If a touch is stored twice, the later count replaces the earlier one.
        bond.touches.insert(*touch, *n);
    }

    const auto playCounts = counts(object.value(QLatin1String("play")));
    const auto restCounts = counts(object.value(QLatin1String("rests")));
    if (!playCounts || !restCounts)
        return std::nullopt;
    bond.play = *playCounts;
    bond.rests = *restCounts;

    const QJsonValue momentValue = object.value(QLatin1String("moments"));
    if (!momentValue.isObject())
        return std::nullopt;
    const QJsonObject momentObject = momentValue.toObject();
    for (auto it = momentObject.begin(); it != momentObject.end(); ++it) {
        const auto when = date(it.value());
        if (!when)
            return std::nullopt;
        // Moment keys are taken as they are, so an unknown one survives loading and saving;
        // merge() is where such keys are filtered.
        bond.moments.insert(it.key(), *when);
    }

    const QJsonValue seen = object.value(QLatin1String("lastSeen"));
    // A missing or null value means the cat has no recorded sighting, which is valid. Any other
    // value has to be a readable date.
    if (!seen.isUndefined() && !seen.isNull()) {
        const auto when = date(seen);
        if (!when)
            return std::nullopt;
        bond.lastSeen = *when;
    }
    return bond;
}

// Writes ids and bonds alternately, the layout tableFromJson reads. The order follows the hash, so
// equal tables may be written in different orders.
QJsonArray DeskBond::tableToJson(const QHash<QUuid, DeskBond>& bonds)
{
    QJsonArray array;
    for (auto it = bonds.begin(); it != bonds.end(); ++it) {
        array.append(uuidString(it.key()));
        array.append(it.value().toJson());
    }
    return array;
}

// One bad id or bond rejects the whole table, and Society::readRecords then keeps the table it
// had. An empty array is a valid empty table, and a repeated id keeps its last bond.
std::optional<QHash<QUuid, DeskBond>> DeskBond::tableFromJson(const QJsonValue& value)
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
        bonds.insert(*id, *bond);
    }
    return bonds;
}
