// The cat society's controller methods stand in as no-ops until the society is built.
#include "app/hub/MewlinController.h"

// These bodies do not forward to Society, which has methods of the same names. A call made on the
// controller therefore ends here and does not reach the society object, and a body written in one
// class has no effect on callers of the other.
void MewlinController::synchronizeCompanions() {}
void MewlinController::addCompanion() {}
void MewlinController::removeCompanion(const QUuid&) {}
void MewlinController::makeFamily() {}
void MewlinController::pollRoutine(double, Point, bool) {}
void MewlinController::deferRoutine(const QUuid&) {}
void MewlinController::startVisit(const QUuid&, bool) {}
void MewlinController::visitFromMenu() {}
void MewlinController::completeVisit(const QUuid&) {}
void MewlinController::cancelVisit(const QUuid&) {}
// Callers asking the controller get false for each id, including ids that belong to no cat.
bool MewlinController::isVisiting(const QUuid&) const
{
    return false;
}
void MewlinController::moveCompanyCat(const QUuid&, int, double) {}
void MewlinController::groundContact(const QUuid&) {}
void MewlinController::inviteFollowers(const QUuid&, const DeskWalkPlan&) {}
void MewlinController::finishFollowing(const QUuid&) {}
void MewlinController::stopFollowers(const QUuid&) {}
void MewlinController::startWalk(bool) {}
void MewlinController::stepAside(const QUuid&, int) {}
void MewlinController::stroke(const std::optional<Point>&) {}
void MewlinController::feedCat(const QUuid&) {}
void MewlinController::handleBond(const QJsonValue&, const QUuid&) {}
void MewlinController::sendBond(const QUuid&) {}
void MewlinController::setPurr(double, const QUuid&) {}
void MewlinController::refreshPurr() {}
void MewlinController::markSeenCats() {}
void MewlinController::updateBondVisits(double) {}
void MewlinController::saveBonds(bool) {}
void MewlinController::saveCompanyHistory() {}
void MewlinController::exportBond(const QUuid&) {}
void MewlinController::importBond(const QUuid&) {}
void MewlinController::updateCompanionVisibility() {}
// This method and the three after it have no counterpart in Society. They take their arguments and
// drop them, so no lamp setting or corner state is kept here.
void MewlinController::updatePibbinCorner(Point, double, bool) {}
void MewlinController::playPibbinCornerVisit(int) {}
void MewlinController::stopPibbinCornerVisit() {}
void MewlinController::setPibbinCornerLamp(const DeskLampSettings&) {}
