// Bond events, purring and feeding arrive later and stand in as no-ops; the stored bonds are kept.
#include "society/CatBonds.h"

#include "app/hub/CatRecordStore.h"
#include "app/model/page/BridgeFields.h"
#include "app/model/records/DeskCatRecords.h"
#include "app/page/PetPage.h"
#include "settings/views/DeskSettingsModel.h"

#include <QJsonObject>

using namespace BridgeFields;

CatBonds::CatBonds(CatRecordStore& records) : records(records) {}

void CatBonds::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("purr"), [this](const QJsonObject& m) {
        setPurr(number(m, QStringLiteral("level")).value_or(0), DeskCatProfile::primaryID);
    });
    page.handle(QStringLiteral("bond"),
                [this](const QJsonObject& m) { handleBond(m, DeskCatProfile::primaryID); });
}

void CatBonds::readRecords()
{
    records.decodeStored(DeskBond::storageKey, [this](const QJsonValue& v) {
        const auto decoded = DeskBond::tableFromJson(v);
        if (decoded)
            bondTable = *decoded;
        return decoded.has_value();
    });
    records.settings()->setBonds(bondTable);
}

void CatBonds::saveBonds(bool publish)
{
    records.storeJson(DeskBond::storageKey, DeskBond::tableToJson(bondTable));
    if (publish)
        records.settings()->setBonds(bondTable);
}

void CatBonds::forgetCat(const QUuid& cat)
{
    bondTable.remove(cat);
    setPurr(0, cat);
    saveBonds(true);
}

void CatBonds::stroke(const std::optional<Point>&) {}
void CatBonds::feedCat(const QUuid&) {}
void CatBonds::handleBond(const QJsonValue&, const QUuid&) {}
void CatBonds::sendBond(const QUuid&) {}
void CatBonds::setPurr(double, const QUuid&) {}
void CatBonds::refreshPurr() {}
void CatBonds::forgetPurrLevels() {}
void CatBonds::markSeenCats() {}
void CatBonds::updateBondVisits(double) {}
void CatBonds::exportBond(const QUuid&) {}
void CatBonds::importBond(const QUuid&) {}
