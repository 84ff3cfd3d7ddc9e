#include "planner/DeskPlanController.h"

DeskPlanController::DeskPlanController(QObject* parent) : DeskPlanController(new DeskPlan(), parent) {}

DeskPlanController::DeskPlanController(DeskPlan* plan, QObject* parent) : QObject(parent), plan(*plan)
{
    plan->setParent(this);
}
