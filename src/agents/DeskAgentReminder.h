// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentNotice.h"
#include "agents/views/DeskAgentReminderCard.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QQuickItem;
class QWidget;

// The agent reminder card inside the main cat's panel: a QML view over the web view and the input view,
// placed and sized to the card, hidden with it.
class DeskAgentReminder : public QObject {
    Q_OBJECT
public:
    // `accessibility` (may be null) stops the hourglass under Reduce Motion.
    explicit DeskAgentReminder(AccessibilitySettings* accessibility = nullptr, QObject* parent = nullptr);
    ~DeskAgentReminder() override;

    // Adds the card to the main panel's container, above what it holds.
    void attach(QWidget* container);
    // The point, in the main panel's coordinates (y up), lies on the visible card.
    bool contains(Point point) const { return state.contains(point); }
    void update(const QList<DeskAgentNotice>& notices) { state.update(notices); }
    // `bounds` of the container, `available` the visible screen area in its coordinates.
    void show(const Rect& bounds, const Rect& available) { state.show(bounds, available); }
    void hide() { state.hide(); }

    const DeskAgentReminderCard& card() const { return state; }
    DeskAgentReminderCard& card() { return state; }
    // The view, once attached.
    QWidget* view() const { return widget; }

    // The user clicked a notice on the card.
    std::function<void(const DeskAgentNotice&)> onOpen;

private:
    void place();

    QPointer<AccessibilitySettings> accessibility;
    DeskAgentReminderCard state;
    QPointer<QWidget> widget;
    QPointer<QQuickItem> item;
};
