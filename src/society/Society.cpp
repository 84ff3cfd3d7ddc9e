// The pibbin corner. Its items and visits arrive later and stand in as no-ops; the stored selection and
// lamp are read and kept.
#include "society/Society.h"

#include "activities/DeskActivities.h"
#include "app/hub/MewlinController.h"
#include "app/maincat/MainCat.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "platform/Preferences.h"
#include "society/DeskPibbinCornerItem.h"

#include <QJsonObject>

using namespace BridgeFields;

Society::Society(MewlinController& hub) : QObject(&hub), hub(hub) {}

void Society::installPageHandlers(PetPage& page)
{
    for (const QString& type : {QStringLiteral("pibbinCornerDone"), QStringLiteral("pibbinCornerLampPress"),
                                QStringLiteral("pibbinCornerContact")})
        page.handle(type, [this, type](const QJsonObject& m) { handlePibbinCorner(type, m); });
}

void Society::handlePibbinCorner(const QString& type, const QJsonObject& message)
{
    const auto id = integer(message, QStringLiteral("id"));
    if (!pibbinCornerVisit || !id || *id != pibbinCornerVisit->id)
        return;
    if (type == u"pibbinCornerDone") {
        pibbinCornerVisit.reset();
        if (DeskPibbinCornerItem* aquarium = pibbinCornerItems.value(DeskCornerItem::aquarium);
            aquarium && aquarium->isShown())
            aquarium->track(false);
        hub.mainCat().scheduleWalk(false);
    } else if (type == u"pibbinCornerLampPress") {
        if (pibbinCornerVisit->kind == DeskCornerItem::lamp) {
            DeskLampSettings changed = lamp;
            changed.on = !changed.on;
            setPibbinCornerLamp(changed);
        }
    } else if (pibbinCornerVisit->kind == DeskCornerItem::plant) {
        if (const auto side = number(message, QStringLiteral("side"))) {
            if (DeskPibbinCornerItem* plant = pibbinCornerItems.value(DeskCornerItem::plant);
                plant && plant->isShown())
                plant->touch(*side);
            hub.activities().playSound(QStringLiteral("corner-leaf"), 0.23, false, 1, std::nullopt);
        }
    }
}

void Society::setCornerItem(DeskCornerItem item, bool shown)
{
    if (shown) {
        cornerSelection.insert(item);
    } else {
        cornerSelection.remove(item);
        if (pibbinCornerVisit && pibbinCornerVisit->kind == item)
            stopPibbinCornerVisit();
        if (DeskPibbinCornerItem* panel = pibbinCornerItems.take(item)) {
            panel->close();
            panel->deleteLater();
        }
    }
    QStringList stored;
    for (DeskCornerItem each : allCases<DeskCornerItem>()) {
        if (cornerSelection.contains(each))
            stored.append(rawValue(each));
    }
    hub.defaults()->set(QStringLiteral("pibbinCornerSelection"), stored);
    if (shown)
        pibbinCornerAt = hub.uptime() + 2.5;
}

void Society::readSwitches(Preferences* defaults)
{
    cornerSelection.clear();
    for (const QString& raw :
         defaults->stringArray(QStringLiteral("pibbinCornerSelection")).value_or(QStringList{})) {
        if (const auto item = fromRaw<DeskCornerItem>(raw))
            cornerSelection.insert(*item);
    }
    DeskLampSettings stored;
    stored.on = defaults->boolValue(QStringLiteral("pibbinCornerLampOn")).value_or(true);
    stored.brightness = defaults->doubleValue(QStringLiteral("pibbinCornerLampBrightness")).value_or(85);
    stored.temperature = defaults->doubleValue(QStringLiteral("pibbinCornerLampTemperature")).value_or(2700);
    lamp = stored.normalized();
}

bool Society::cornerItemShown() const
{
    return std::any_of(pibbinCornerItems.cbegin(), pibbinCornerItems.cend(),
                       [](const DeskPibbinCornerItem* item) { return item->isShown(); });
}

void Society::closeCornerItems()
{
    for (DeskPibbinCornerItem* item : std::as_const(pibbinCornerItems))
        item->close();
}

void Society::updatePibbinCorner(Point, double, bool) {}
void Society::playPibbinCornerVisit(int) {}
void Society::stopPibbinCornerVisit() {}

void Society::dropPibbinCornerVisit()
{
    if (!pibbinCornerVisit)
        return;
    if (DeskPibbinCornerItem* aquarium = pibbinCornerItems.value(DeskCornerItem::aquarium))
        aquarium->track(false);
    pibbinCornerVisit.reset();
}
void Society::setPibbinCornerLamp(const DeskLampSettings&) {}
