/*
 * Shows a frameless, translucent window that stays on top of others and asks not to take the
 * keyboard focus. Positions come in and go out as Rect and pass through QtScreens::coordinates(),
 * which converts them to and from Qt's geometry. Mouse pass-through is remembered in ignoresMouse_
 * and applied to the native window once there is one.
 */
#include "platform/Panel.h"

#include "platform/QtScreens.h"

#include <QVBoxLayout>
#include <QWindow>

Panel::Panel(const Size& size, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(int(size.width), int(size.height));
}

Rect Panel::frame() const { return QtScreens::coordinates().toRect(QRectF(geometry())); }

void Panel::setFrame(const Rect& frame)
{
    setGeometry(QtScreens::coordinates().toQt(frame).toRect());
}

void Panel::setFrameOrigin(const Point& origin)
{
    const Rect current = frame();
    setFrame(Rect(origin, current.size));
}

void Panel::setContent(QWidget* content)
{
    // The old content is deleted later from the event loop, so it may itself be what triggered the
    // replacement.
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        layout()->addWidget(content_);
    }
}

void Panel::orderFront()
{
    show();
    // Needs show() first: before that there may be no windowHandle(), and a flag set earlier was
    // only remembered.
    applyInputFlag();
    raise();
}

void Panel::orderOut() { hide(); }

void Panel::setIgnoresMouseEvents(bool ignore)
{
    ignoresMouse_ = ignore;
    applyInputFlag();
}

void Panel::applyInputFlag()
{
    // On the window itself: QWidget::setWindowFlag would re-create it.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, ignoresMouse_);
}
