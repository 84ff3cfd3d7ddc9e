// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/DeskTaskNoticePanel.h"

#include "planner/DeskPlanController.h"
#include "planner/views/DeskTaskNotice.h"
#include "platform/UrlOpener.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11CompositorCheck.h"
#include "platform/qt/X11Window.h"
#include "ui/kit/DeskKit.h"
#include "ui/kit/DeskTheme.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <cmath>

namespace {

// The window theme and the material behind the card both take this radius, so their corners
// coincide.
constexpr qreal cornerRadius = 20;

// The controller's side of one panel: closing it hides the window and lets it go once the event that
// closed it has been handled; from then on the card's buttons reach nobody.
class NoticePanelHolder final : public DeskNoticePanel {
public:
    // The controller is kept only as the receiver to name when its connections are cut.
    NoticePanelHolder(DeskTaskNoticePanel* panel, QObject* controller) : panel(panel), controller(controller)
    {
    }
    ~NoticePanelHolder() override
    {
        if (!panel)
            return;
        // Both calls name the controller as receiver, so the panel's own link to the URL opener
        // stays. They come before hide(), which can change the active state and would otherwise
        // report a closed panel to noticeKeyChanged.
        QObject::disconnect(&panel->notice(), nullptr, controller, nullptr);
        QObject::disconnect(panel, nullptr, controller, nullptr);
        panel->hide();
        // The holder may be destroyed from within a signal of this panel: Escape emits cancelled
        // inside keyPressEvent, and a plain delete would destroy the object whose method is still
        // running.
        panel->deleteLater();
    }
    double fittingHeight(double width) const override { return panel ? panel->fittingHeight(width) : 0; }
    void show(const Rect& frame) override
    {
        if (panel)
            panel->orderFront(frame);
    }
    void orderOut() override
    {
        if (panel)
            panel->hide();
    }
    bool isKey() const override { return panel && panel->isActive(); }

private:
    // Turns null if the panel is deleted elsewhere; each method here checks it first.
    QPointer<DeskTaskNoticePanel> panel;
    QObject* controller;
};

} // namespace

// Builds the card from QML at once. If that fails, content_ and backdrop_ stay null:
// fittingHeight() then returns 0, resizing skips them, and the window itself remains usable.
DeskTaskNoticePanel::DeskTaskNoticePanel(const DeskNoticeCard& card, Services services)
    : QQuickView(DeskKit::engine(services.accessibility), nullptr), notice_(new DeskTaskNotice(this))
{
    DeskKit::keep(this);
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QStringLiteral("Mewlin · ") + DeskTaskNotice::categoryTitle(card.notice.kind));
    // Mapped without taking focus; a click still makes it the focused window.
    setProperty("_q_showWithoutActivating", true);
    setResizeMode(QQuickView::SizeRootObjectToView);
    DeskTheme::configure(this, cornerRadius, false, X11CompositorCheck::active(this));
    // Filled before the QML object exists, so its first bindings already find the card's content.
    notice_->setNotice(card.notice, card.count, card.preview);
    if (UrlOpener* urls = services.urls)
        connect(notice_, &DeskTaskNotice::urlOpenRequested, this,
                [urls](const QUrl& url) { urls->open(url); });

    QQmlComponent component(engine(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/planner/views/DeskTaskNoticeView.qml")));
    // Passed as an initial property, `notice` is set before the bindings are first evaluated.
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("notice"), QVariant::fromValue(notice_)}}, engine()->rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    // A null result and a root that is no QQuickItem both end here; deleting null does nothing.
    if (!item) {
        qWarning().noquote() << "The task notice card does not load:" << component.errorString();
        delete made;
        return;
    }
    item->setObjectName(QStringLiteral("taskNotice"));
    content_ = item;
    // Without a material container the card itself is placed in the window and stands in as the
    // backdrop.
    QQuickItem* backdrop = DeskTheme::materialContainer(item, DeskTheme::Popover, cornerRadius);
    backdrop_ = backdrop ? backdrop : item;
    backdrop_->setParentItem(contentItem());
    // The visual parent does not own an item; the QObject parent does, and deletes it with the
    // window.
    backdrop_->setParent(contentItem());
    if (backdrop && !item->parent())
        item->setParent(backdrop);
}

double DeskTaskNoticePanel::fittingHeight(double width)
{
    // The width goes in before the height is read, so the answer belongs to that width. A height
    // of 143.2 is returned as 144.
    if (!content_)
        return 0;
    content_->setWidth(width);
    // Whole pixels, so that the window holds all of the card.
    return std::ceil(content_->property("fittingHeight").toDouble());
}

void DeskTaskNoticePanel::orderFront(const Rect& frame)
{
    setGeometry(QtScreens::coordinates().toQt(frame).toRect());
    if (!isVisible()) {
        // The native window has to exist before it can be marked, and the first marking must
        // precede mapping. The second follows show(), with the flag telling the two apart.
        create();
        X11Window::markDeskPanel(this, false);
        show();
        X11Window::markDeskPanel(this, true);
    }
    raise();
    Panel::keepInFront(this);
}

void DeskTaskNoticePanel::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier goes on to the QML content like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit cancelled();
        return;
    }
    QQuickView::keyPressEvent(event);
}

void DeskTaskNoticePanel::resizeEvent(QResizeEvent* event)
{
    // The card is parented by hand and not loaded as the view's root object, so the view's resize
    // mode does not reach it. Backdrop and card are both sized here.
    QQuickView::resizeEvent(event);
    if (backdrop_)
        backdrop_->setSize(QSizeF(size()));
    if (content_)
        content_->setSize(QSizeF(size()));
}

std::unique_ptr<DeskNoticePanel> DeskTaskNoticePanel::make(const DeskNoticeCard& card, Services services,
                                                           DeskPlanController* controller)
{
    auto* panel = new DeskTaskNoticePanel(card, services);
    // The controller must be the receiver of each connection made here: NoticePanelHolder cuts
    // exactly those when it closes the panel.
    const DeskTaskNotice* notice = &panel->notice();
    QObject::connect(notice, &DeskTaskNotice::closeRequested, controller, &DeskPlanController::closeNotice);
    QObject::connect(notice, &DeskTaskNotice::showPlanRequested, controller,
                     &DeskPlanController::showOtherNotices);
    QObject::connect(notice, &DeskTaskNotice::snoozeRequested, controller, &DeskPlanController::snoozeNotice);
    QObject::connect(notice, &DeskTaskNotice::primaryActionRequested, controller,
                     &DeskPlanController::noticePrimaryAction);
    QObject::connect(notice, &DeskTaskNotice::hovered, controller, &DeskPlanController::noticeHovered);
    QObject::connect(panel, &DeskTaskNoticePanel::cancelled, controller, &DeskPlanController::closeNotice);
    QObject::connect(panel, &QWindow::activeChanged, controller, &DeskPlanController::noticeKeyChanged);
    return std::make_unique<NoticePanelHolder>(panel, controller);
}
