// The main cat in the screen corner. Until the hide-out is built the cat is never tucked away, so it
// never reveals itself, peeks or animates from a corner.
#include "app/maincat/CornerHideOut.h"

#include "app/hub/MewlinController.h"
#include "app/maincat/MainCat.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "platform/qt/Panel.h"

using namespace BridgeFields;

CornerHideOut::CornerHideOut(MewlinController& hub) : QObject(&hub), hub(hub) {}

void CornerHideOut::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("cornerFrame"), [this](const QJsonObject& message) {
        const auto id = string(message, QStringLiteral("id"));
        if (cornerAnimation && id && *id == cornerAnimation->id) {
            cornerAnimation->receivedFrame();
            hub.mainCat().setCornerShapes(rectangles(message, QStringLiteral("hit")).value_or(MainCat::Areas{}));
            if (Panel* panel = hub.mainPanel().panel())
                panel->setWindowOpacity(1);
        }
    });
    page.handle(QStringLiteral("cornerFinished"), [this](const QJsonObject& message) {
        const auto id = string(message, QStringLiteral("id"));
        if (cornerAnimation && id && *id == cornerAnimation->id)
            finishCornerAnimation();
    });
}

bool CornerHideOut::canRevealCorner() const { return false; }

bool CornerHideOut::showingCornerPeek() const { return false; }

void CornerHideOut::startCornerAnimation(DeskCatCorner::Motion, DeskCatCorner::Reason, std::optional<ScreenInfo>,
                                         std::optional<Point>)
{
}

void CornerHideOut::finishCornerAnimation() { cornerAnimation.reset(); }

void CornerHideOut::pollCorner(double, Point, bool, bool) {}

void CornerHideOut::tuckCat(const ScreenInfo&) {}

void CornerHideOut::leaveCorner(bool, DeskCatCorner::Reason) {}

void CornerHideOut::showDeskCornerAnimation(const DeskCatCorner::Animation& animation, Panel* target, Point origin,
                                            const std::function<void(const QString&, const QJsonValue&)>& call)
{
    if (!target)
        return;
    target->setIgnoresMouseEvents(true);
    if (!(target->isVisible() && target->frame().origin == origin))
        target->setWindowOpacity(0);
    target->orderFront();
    call(QStringLiteral("cornerMotion"), animation.payload(origin, target->frame().origin));
    call(QStringLiteral("visible"), true);
}
