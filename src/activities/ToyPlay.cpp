#include "activities/ToyPlay.h"

#include "app/cat/DeskCat.h"
#include "app/page/PetPage.h"
#include "app/panel/DeskPetPanel.h"
#include "platform/Workspace.h"

#include <QJsonObject>
#include <QPointer>

ToyPlay::ToyPlay(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk)) {}

void ToyPlay::monitorMouseClicks()
{
    if (!desk.input)
        return;
    mouseClickMonitor =
        desk.input->addMouseDownMonitor([self = QPointer<ToyPlay>(this)](const GlobalMouseDown& event) {
            if (!self)
                return;
            self->desk.resetCursorHunt();
            if (self->desk.followsTablet() && event.tabletPoint)
                return; // pen clicks are not mouse clicks
            self->playMouseClick(event.button == 0 ? 0 : 1, event.location, false);
        });
}

void ToyPlay::dropCursorToy()
{
    if (cursorToyPoint) {
        cursorToyPoint.reset();
        desk.cat->page().send(QStringLiteral("cursorToy"), QJsonValue::Null);
    }
}

void ToyPlay::penNearby()
{
    if (cursorToyPoint) {
        cursorToyPoint.reset();
        desk.cat->page().send(QStringLiteral("cursorToy"));
    }
    if (desk.resetStroke())
        desk.cat->page().send(QStringLiteral("stroke"));
}

void ToyPlay::updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting)
{
    const DeskActivityReport::Result r =
        DeskActivityReport::report(desk.activity(), at, mouse, systemIdle, hunting, desk.catAwake());
    desk.setActivity(r.state);
    if (r.active)
        desk.wakeFromYawn();
    if (r.send) {
        QJsonObject payload{{QStringLiteral("activity"), r.active}, {QStringLiteral("hunting"), hunting}};
        const Panel* panel = desk.cat->panel();
        if (r.moved && panel && (nearPet(mouse - panel->frame().origin) || hunting)) {
            const Point d = DeskActivityReport::pointerDirection(mouse, panel->frame(), desk.scale());
            payload.insert(QStringLiteral("x"), d.x);
            payload.insert(QStringLiteral("y"), d.y);
        }
        desk.cat->page().send(QStringLiteral("pointer"), payload);
    }
    if (r.refreshTimer)
        desk.refreshDesktopTimer();
}

void ToyPlay::clearCursorToy()
{
    if (!cursorToyPoint)
        return;
    cursorToyPoint.reset();
    desk.cat->page().send(QStringLiteral("cursorToy"), QJsonValue::Null);
}
