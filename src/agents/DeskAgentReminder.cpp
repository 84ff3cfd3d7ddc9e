// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/DeskAgentReminder.h"

#include "platform/qt/Panel.h"
#include "ui/kit/DeskKit.h"

#include <QCursor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QToolTip>

namespace {

// The card's view: the card goes before the view's own teardown, while its window and engine still stand
// (a child object would go after them).
class CardView final : public QQuickWidget {
public:
    using QQuickWidget::QQuickWidget;
    ~CardView() override { delete card; }
    QPointer<QQuickItem> card;
};

} // namespace

DeskAgentReminder::DeskAgentReminder(AccessibilitySettings* accessibility, QObject* parent)
    : QObject(parent), accessibility(accessibility)
{
    state.setAccessibility(accessibility);
    state.onOpen = [this](const DeskAgentNotice& notice) {
        if (onOpen)
            onOpen(notice);
    };
    connect(&state, &DeskAgentReminderCard::layoutChanged, this, &DeskAgentReminder::place);
    connect(&state, &DeskAgentReminderCard::shownChanged, this, &DeskAgentReminder::place);
    connect(&state, &DeskAgentReminderCard::tooltipRequested, this, [this](const QString& text) {
        if (text.isEmpty() || !widget)
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, widget);
    });
}

DeskAgentReminder::~DeskAgentReminder()
{
    delete widget;
}

void DeskAgentReminder::attach(QWidget* container)
{
    delete widget;
    if (!container)
        return;
    auto* quick = new CardView(DeskKit::engine(accessibility), container);
    DeskKit::keep(quick);
    widget = quick;
    quick->setAttribute(Qt::WA_AlwaysStackOnTop);
    quick->setAttribute(Qt::WA_TranslucentBackground);
    quick->setClearColor(Qt::transparent);
    // The card goes in as the view's content; it sizes itself to the card's frame.
    QQmlComponent component(
        quick->engine(), QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/agents/views/DeskAgentReminderView.qml")));
    QObject* made =
        component.createWithInitialProperties({{QStringLiteral("card"), QVariant::fromValue(&state)}});
    item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qWarning().noquote() << "The reminder card does not load:" << component.errorString();
        delete made;
    } else {
        item->setParent(quick);
        item->setParentItem(quick->quickWindow()->contentItem());
        quick->card = item;
    }
    quick->hide();
    place();
}

void DeskAgentReminder::place()
{
    if (!widget)
        return;
    // A panel cut to the cat without a compositing manager keeps the card.
    if (auto* panel = qobject_cast<Panel*>(widget->window()))
        panel->setCompositorFallbackRects(state.shown() ? QList<Rect>{state.frame()} : QList<Rect>{});
    if (!state.shown()) {
        widget->hide();
        return;
    }
    const QRect frame = state.viewFrame().toAlignedRect();
    if (widget->geometry() != frame)
        widget->setGeometry(frame);
    if (!widget->isVisible()) {
        widget->show();
        widget->raise();
    }
}
