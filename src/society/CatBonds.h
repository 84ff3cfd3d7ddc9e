#pragma once

#include "society/model/DeskBond.h"
#include "society/model/DeskStrokeInput.h"

#include <QHash>
#include <QJsonValue>
#include <QUuid>

#include <optional>

class CatRecordStore;
class PetPage;

// Each cat's bond with the user, petting, purring and feeding. Not built yet beyond the stored bonds:
// events, purring and feeding do nothing.
class CatBonds {
public:
    explicit CatBonds(CatRecordStore& records);
    void installPageHandlers(PetPage& page);
    // The bonds; after the cat records.
    void readRecords();

    const QHash<QUuid, DeskBond>& bonds() const { return bondTable; }
    bool resetStroke() { return strokeInput.reset(); }
    // `point` in view coordinates, y from the top.
    void stroke(const std::optional<Point>& point);
    void feedCat(const QUuid& cat);
    void handleBond(const QJsonValue& body, const QUuid& cat);
    void sendBond(const QUuid& cat);
    void setPurr(double level, const QUuid& cat);
    void refreshPurr();
    void forgetPurrLevels();
    void markSeenCats();
    void updateBondVisits(double at);
    // Stores the bonds under "deskCatBonds" and, when `publish`, hands them to the settings.
    void saveBonds(bool publish);
    void exportBond(const QUuid& cat);
    void importBond(const QUuid& cat);
    // A removed cat: its bond goes, its purr stops, the bonds are stored.
    void forgetCat(const QUuid& cat);

private:
    CatRecordStore& records;
    QHash<QUuid, DeskBond> bondTable;
    DeskStrokeInput strokeInput;
};
