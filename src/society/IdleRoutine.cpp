// The idle routine's state and the cats' availability.
#include "society/IdleRoutine.h"

#include "app/model/records/DeskCatRecords.h"
#include "platform/Clock.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskRoutine.h"

IdleRoutine::IdleRoutine(Desk desk) : desk(std::move(desk)) {}

double IdleRoutine::now() const
{
    return desk.clock ? desk.clock->uptime() : 0;
}

bool IdleRoutine::available(const QUuid& cat, bool interruptingIdle, bool inPlace) const
{
    if (desk.follows(cat))
        return false;
    if (!interruptingIdle && idleActionUntil.value(cat, 0) > now())
        return false;
    if (cat != DeskCatProfile::primaryID) {
        const DeskCompanion* companion = desk.companion(cat);
        if (!companion)
            return false;
        return inPlace ? companion->canStartIdleAction() : companion->canVisit();
    }
    return desk.mainCatFree(inPlace);
}

void IdleRoutine::deferRoutine(const QUuid& cat)
{
    const double until = now() + DeskRoutine::interactionCooldown;
    quietUntil = until;
    nextIdle.insert(cat, until);
    idleActionUntil.remove(cat);
}

void IdleRoutine::pollRoutine(double, Point, bool) {}

std::optional<double> IdleRoutine::nextIdleAction(const QUuid& cat) const
{
    const auto found = nextIdle.constFind(cat);
    return found == nextIdle.cend() ? std::nullopt : std::optional<double>(*found);
}

void IdleRoutine::forgetCat(const QUuid& cat)
{
    nextIdle.remove(cat);
    idleActionUntil.remove(cat);
}
