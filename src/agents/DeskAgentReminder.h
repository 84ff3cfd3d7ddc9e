#pragma once

#include "agents/model/DeskAgentNotice.h"
#include "platform/Geometry.h"

#include <QObject>

#include <functional>

class QWidget;

// The agent reminder card inside the main cat's panel. Not built yet: no card is shown.
class DeskAgentReminder : public QObject {
    Q_OBJECT
public:
    explicit DeskAgentReminder(QObject* parent = nullptr) : QObject(parent) {}

    // Adds the card to the main panel's container.
    void attach(QWidget* /*container*/) {}
    // The point, in the main panel's coordinates, lies on the visible card.
    bool contains(Point) const { return false; }
    void hide() {}
    // The controller's sorted notices; the card shows them.
    void update(const QList<DeskAgentNotice>& /*notices*/) {}

    // The user clicked a notice on the card.
    std::function<void(const DeskAgentNotice&)> onOpen;
};
