// The ground update: until it is built no mover gets a ground answer, and the
// caller keeps its own target.
#include "app/MewlinController.h"

std::optional<Point> MewlinController::groundPosition(const QUuid&, Point, const Rect&, const DeskGroundMotion&)
{
    return std::nullopt;
}
