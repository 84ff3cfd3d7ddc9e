// Visits and company play arrive later and stand in as no-ops; the switch and the history are kept.
#include "society/CatVisits.h"

#include "app/hub/CatRecordStore.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/model/DeskRoutine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

using namespace BridgeFields;

namespace {

// Dates in stored records are seconds since 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDate = 978307200.0;

} // namespace

CatVisits::CatVisits(CatRecordStore& records, Preferences* defaults, Clock* clock, Random* random)
    : records(records), defaults(defaults), clock(clock), random(random)
{
}

CatVisits::CatPair CatVisits::catPair(const QUuid& a, const QUuid& b)
{
    return a.toString() < b.toString() ? CatPair{a, b} : CatPair{b, a};
}

std::optional<QList<std::pair<QSet<QUuid>, CatVisits::CompanyHistory>>>
CatVisits::companyHistoryFromJson(const QJsonValue& value)
{
    // A flat array alternating a key (a set of cat ids) and its record.
    if (!value.isArray() || value.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray a = value.toArray();
    QList<std::pair<QSet<QUuid>, CompanyHistory>> entries;
    for (qsizetype i = 0; i < a.size(); i += 2) {
        if (!a[i].isArray() || !a[i + 1].isObject())
            return std::nullopt;
        QSet<QUuid> ids;
        for (const QJsonValue& id : a[i].toArray()) {
            const auto uuid = id.isString() ? uuidFromString(id.toString()) : std::nullopt;
            if (!uuid)
                return std::nullopt;
            ids.insert(*uuid);
        }
        const QJsonObject record = a[i + 1].toObject();
        const QJsonValue last = record.value(QStringLiteral("last"));
        const QJsonValue rounds = record.value(QStringLiteral("rounds"));
        if (!last.isDouble() || !std::isfinite(last.toDouble()) || !rounds.isDouble() ||
            rounds.toDouble() != std::floor(rounds.toDouble()))
            return std::nullopt;
        CompanyHistory h;
        h.last = QDateTime::fromMSecsSinceEpoch(qint64((last.toDouble() + kReferenceDate) * 1000),
                                                QTimeZone::utc());
        h.rounds = qint64(rounds.toDouble());
        entries.append({ids, h});
    }
    return entries;
}

QJsonValue CatVisits::companyHistoryToJson(const QHash<CatPair, CompanyHistory>& history)
{
    QJsonArray flat;
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        flat.append(QJsonArray{uuidString(it.key().first), uuidString(it.key().second)});
        flat.append(
            QJsonObject{{QStringLiteral("last"), it->last.toMSecsSinceEpoch() / 1000.0 - kReferenceDate},
                        {QStringLiteral("rounds"), double(it->rounds)}});
    }
    return flat;
}

void CatVisits::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("stepAside"), [this](const QJsonObject& m) {
        if (const auto side = integer(m, QStringLiteral("side")))
            stepAside(DeskCatProfile::primaryID, *side);
    });
}

void CatVisits::readSwitches()
{
    visitsOn = defaults->boolValue(QStringLiteral("automaticCatVisits")).value_or(true);
}

void CatVisits::setAutomaticVisits(bool on)
{
    visitsOn = on;
    defaults->set(QStringLiteral("automaticCatVisits"), on);
}

void CatVisits::readRecords()
{
    // Only pairs of cats that still exist.
    records.decodeStored(QStringLiteral("deskCatCompanyHistory"), [this](const QJsonValue& v) {
        const auto decoded = companyHistoryFromJson(v);
        if (!decoded)
            return false;
        QSet<QUuid> ids;
        for (const DeskCatProfile& cat : records.settings()->cats())
            ids.insert(cat.id);
        history.clear();
        for (const auto& [pair, record] : *decoded) {
            if (pair.size() == 2 && ids.contains(pair)) {
                const QList<QUuid> two = pair.values();
                history.insert(catPair(two[0], two[1]), record);
            }
        }
        return true;
    });
}

void CatVisits::scheduleFirstVisit()
{
    visitAt = clock->uptime() +
              random->uniform(DeskRoutine::firstVisitDelay.lower, DeskRoutine::firstVisitDelay.upper);
}

bool CatVisits::isVisiting(const QUuid&) const
{
    return false;
}

void CatVisits::saveCompanyHistory()
{
    records.storeJson(QStringLiteral("deskCatCompanyHistory"), companyHistoryToJson(history));
}

void CatVisits::forgetCat(const QUuid& cat)
{
    for (auto it = history.begin(); it != history.end();) {
        if (it.key().first == cat || it.key().second == cat)
            it = history.erase(it);
        else
            ++it;
    }
    saveCompanyHistory();
}

void CatVisits::startVisit(const QUuid&, bool) {}
void CatVisits::visitFromMenu() {}
void CatVisits::completeVisit(const QUuid&) {}
void CatVisits::cancelVisit(const QUuid&) {}
void CatVisits::moveCompanyCat(const QUuid&, int, double) {}
void CatVisits::stepAside(const QUuid&, int) {}
