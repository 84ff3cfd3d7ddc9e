#pragma once

#include "platform/Geometry.h"
#include "society/model/DeskCornerItem.h"
#include "society/model/DeskLampSettings.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <optional>

class DeskPibbinCornerItem;
class MewlinController;
class PetPage;
class Preferences;

// The pibbin corner's items and the main cat's visits to them. Not built yet: the corner stays empty; the
// stored selection and lamp are read and kept.
class Society : public QObject {
    Q_OBJECT
public:
    explicit Society(MewlinController& hub);
    void installPageHandlers(PetPage& page);
    // "pibbinCornerSelection" and the lamp.
    void readSwitches(Preferences* defaults);

    bool cornerItemShown() const;
    void closeCornerItems();
    // The main cat's walk stopped: the corner visit ends and the aquarium stops tracking.
    void dropPibbinCornerVisit();

    // Stored values.
    const QSet<DeskCornerItem>& pibbinCornerSelection() const { return cornerSelection; }
    const DeskLampSettings& pibbinCornerLamp() const { return lamp; }
    // Shows or hides one corner item and stores the selection under "pibbinCornerSelection".
    void setCornerItem(DeskCornerItem item, bool shown);
    // No cat visits the corner before this uptime.
    double nextPibbinCorner() const { return pibbinCornerAt; }

    void updatePibbinCorner(Point mouse, double time, bool routineTick);
    void playPibbinCornerVisit(int token);
    void stopPibbinCornerVisit();
    void setPibbinCornerLamp(const DeskLampSettings& lamp);

private:
    struct PibbinCornerVisit {
        int id = 0;
        DeskCornerItem kind = DeskCornerItem::aquarium;
        int side = 0;
        double deadline = 0;
    };
    void handlePibbinCorner(const QString& type, const QJsonObject& message);

    MewlinController& hub;
    QHash<DeskCornerItem, DeskPibbinCornerItem*> pibbinCornerItems;
    QSet<DeskCornerItem> cornerSelection;
    DeskLampSettings lamp;
    std::optional<PibbinCornerVisit> pibbinCornerVisit;
    double pibbinCornerAt = 0;
};
