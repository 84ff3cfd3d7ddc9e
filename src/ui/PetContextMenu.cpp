// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PetContextMenu.h"

#include "platform/Workspace.h"
#include "platform/qt/Panel.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11CompositorCheck.h"
#include "platform/qt/X11Window.h"
#include "ui/kit/DeskKit.h"
#include "ui/kit/DeskTheme.h"
#include "ui/views/PetMenuFocusClock.h"
#include "ui/views/PetMenuSelection.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// Runs one cat's menu window from construction to dismissal. The constructor builds the QML scene
// around a PetMenuSelection, whose handlers lead back to perform() and dismiss(). present() shows
// the window and starts two press watchers: an event filter for the application's own windows and,
// given an input service, a monitor for the others. A press outside the menu ends in dismiss(), as
// Escape does; it stops the watchers, hides the window and calls didDismiss. reset() and prepare()
// ready a closed menu for its next opening.
constexpr qreal cornerRadius = 17;

constexpr char rootSource[] = R"(
import QtQuick
import Mewlin

PetMenuView {
    objectName: "menuView"
}
)";

} // namespace

PetContextMenu::PetContextMenu(const QUuid& catID, const PetMenuState& state, const Rect& frame,
                               std::function<void(const PetMenuCommand&)> perform, Services services)
    : QQuickView(DeskKit::engine(services.accessibility), nullptr), catID_(catID),
      selection_(new PetMenuSelection(state, this)), perform_(std::move(perform)), services_(services)
{
    DeskKit::keep(this);
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(state.name + QStringLiteral("控制"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    DeskTheme::configure(this, cornerRadius, false, X11CompositorCheck::active(this));
    setFrame(frame);
    // Read back from the window rather than copied from the argument, since setFrame() rounds to
    // whole units; keepClear() then passes the current and the opening frame in the same terms.
    home_ = this->frame();

    QPointer<PetContextMenu> self(this);
    // The handler may outlive the menu, so it holds a guarded pointer and its own copy of the
    // callback. With the menu gone the command still reaches the owner, only without the closing
    // step.
    selection_->setPerformHandler([self, perform = perform_](const PetMenuCommand& command) {
        if (self)
            self->perform(command);
        else if (perform)
            perform(command);
    });
    selection_->setCloseHandler([self] {
        if (self)
            self->dismiss();
    });
    // Must follow setFrame(), because the content takes its first size from the window.
    loadContent();
    Panel::keepInFront(this);
}

PetContextMenu::~PetContextMenu()
{
    if (watching_)
        qApp->removeEventFilter(this);
}

void PetContextMenu::loadContent()
{
    QQmlComponent component(engine());
    component.setData(QByteArray(rootSource), QUrl(QStringLiteral("qrc:/mewlin/PetContextMenu.qml")));
    auto* clock = new PetMenuFocusClock(this);
    clock->setClock(services_.clock);
    QObject* made =
        component.createWithInitialProperties({{QStringLiteral("selection"), QVariant::fromValue(selection_)},
                                               {QStringLiteral("clock"), QVariant::fromValue(clock)},
                                               {QStringLiteral("cornerRadius"), cornerRadius}},
                                              engine()->rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    // When the scene cannot be built the errors are logged and the window stays empty; content_
    // and backdrop_ remain null, which resizeEvent() allows for.
    if (!item) {
        qWarning().noquote() << component.errorString();
        delete made;
        return;
    }
    content_ = item;
    item->setSize(QSizeF(size()));
    QQuickItem* backdrop = DeskTheme::materialContainer(item, DeskTheme::Popover, cornerRadius);
    // Without a material container the item acts as its own backdrop, and both pointers then name
    // the same object.
    backdrop_ = backdrop ? backdrop : item;
    // Two parents are needed: the item parent places the backdrop in the scene, the QObject parent
    // makes the window's content item its owner.
    backdrop_->setParentItem(contentItem());
    backdrop_->setParent(contentItem());
    if (backdrop && !item->parent())
        item->setParent(backdrop);
    backdrop_->setSize(QSizeF(size()));
}

void PetContextMenu::resizeEvent(QResizeEvent* event)
{
    // The scene was attached by hand and not loaded through the view, so the view's own resize
    // mode does not reach it and both items are sized here.
    QQuickView::resizeEvent(event);
    if (backdrop_)
        backdrop_->setSize(QSizeF(size()));
    if (content_)
        content_->setSize(QSizeF(size()));
}

Rect PetContextMenu::frame() const
{
    return QtScreens::coordinates().toRect(QRectF(geometry()));
}

void PetContextMenu::setFrame(const Rect& frame)
{
    setGeometry(QtScreens::coordinates().toQt(frame).toRect());
}

void PetContextMenu::present()
{
    const bool shown = isVisible();
    if (!shown) {
        // Recorded before the menu is shown and takes the focus, so that dismiss() can give it
        // back. create() then makes the native window that the first markDeskPanel() call works on
        // ahead of show().
        focusBefore_ = X11Window::activeWindow();
        create();
        X11Window::markDeskPanel(this, false);
    }
    show();
    if (!shown)
        X11Window::markDeskPanel(this, true);
    raise();
    requestActivate();
    // Calling present() on an open menu raises it again but must not add a second filter or
    // monitor.
    if (watching_)
        return;
    watching_ = true;
    qApp->installEventFilter(this);
    if (services_.input) {
        QPointer<PetContextMenu> self(this);
        outsideMonitor_ = services_.input->addButtonPressMonitor([self](const GlobalMouseDown& press) {
            if (self)
                self->outsidePress(press.window);
        });
    }
}

void PetContextMenu::dismiss()
{
    if (watching_) {
        qApp->removeEventFilter(this);
        outsideMonitor_.reset();
        watching_ = false;
    }
    // Read before hide(), after which the window is no longer active.
    const bool hadFocus = isActive();
    hide();
    // Focus goes back only if the menu still had it; when the user has already moved to another
    // window, that window keeps it. Zero means that no earlier window was recorded.
    if (hadFocus && focusBefore_ && focusBefore_ != winId())
        X11Window::activate(focusBefore_);
    focusBefore_ = 0;
    // The callback is emptied before it runs, so a dismiss() made from inside it, or a later one,
    // does not call it again. The local copy keeps the function alive during the call.
    const std::function<void()> callback = std::exchange(didDismiss, nullptr);
    if (callback)
        callback();
}

void PetContextMenu::updateState(const PetMenuState& state)
{
    selection_->updateState(state);
}

void PetContextMenu::reset(const PetMenuState& state, const Rect& frame)
{
    setTitle(state.name + QStringLiteral("控制"));
    selection_->updateState(state);
    selection_->setPage(initialMenuPage(state));
    setFrame(frame);
    home_ = this->frame();
}

void PetContextMenu::prepare()
{
    if (isVisible())
        return;
    create();
    // Rendering offscreen loads the scene's textures, glyphs and shaders.
    grabWindow();
}

void PetContextMenu::keepClear(const Rect& head, const Rect& area)
{
    // A move made here leaves home_ alone; only the constructor and reset() set it, so the opening
    // place is still known after several moves.
    const PetMenuPlacement::KeepClear step = PetMenuPlacement::keepClear(frame(), head, area, home_);
    if (step.dismiss)
        dismiss();
    else if (step.moveTo)
        setFrame(*step.moveTo);
}

void PetContextMenu::perform(const PetMenuCommand& command)
{
    // The owner may drop the menu while it closes; the command still goes through.
    const std::function<void(const PetMenuCommand&)> handler = perform_;
    if (closesMenuFirst(command))
        dismiss();
    if (handler)
        handler(command);
}

bool PetContextMenu::handleKey(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // Tested ahead of the modifiers, so Escape closes the menu even with Shift or Control held,
    // while the arrows work only without them.
    if (event.key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    if (event.key() != Qt::Key_Left && event.key() != Qt::Key_Right)
        return false;
    // Keypad and group flags do not count.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held)
        return false;
    selection_->setPage(cycledPage(selection_->page(), event.key() == Qt::Key_Right ? 1 : -1));
    return true;
}

bool PetContextMenu::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<const QKeyEvent&>(*event)))
        return true;
    return QQuickView::event(event);
}

bool PetContextMenu::keepsOpenFor(const QWindow* clicked) const
{
    // Climbs by parent, or by transient parent where a window has no parent, so a popup opened
    // from a child of the menu still counts as the menu's. A null window gives false.
    for (const QWindow* w = clicked; w; w = w->parent() ? w->parent() : w->transientParent()) {
        if (w == this)
            return true;
    }
    return false;
}

bool PetContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Each press reaches its window first; widgets and items get it from there.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TabletPress) {
        if (auto* window = qobject_cast<QWindow*>(watched); window && !keepsOpenFor(window))
            dismiss(); // the press still goes on to its window
    }
    return QQuickView::eventFilter(watched, event);
}

void PetContextMenu::outsidePress(quint64 window)
{
    // Presses in our own windows are the event filter's.
    for (QWindow* ours : QGuiApplication::allWindows()) {
        // handle() is checked first because winId() would create a native window for one that has
        // none yet.
        if (ours->handle() && ours->winId() == window)
            return;
    }
    dismiss();
}
