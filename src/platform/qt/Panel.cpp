#include "platform/qt/Panel.h"

#include "platform/qt/QtScreens.h"
#include "platform/qt/X11Window.h"

#include <QVBoxLayout>
#include <QWindow>

namespace {
QList<Panel*>& allPanels()
{
    static QList<Panel*> panels;
    return panels;
}
quint64 nextSerial = 0;
}  // namespace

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
    serial_ = nextSerial++;
    allPanels().append(this);
}

Panel::~Panel() { allPanels().removeOne(this); }

void Panel::setLevel(int level)
{
    if (level == level_)
        return;
    level_ = level;
    restack();
}

QList<Panel*> Panel::stackingOrder()
{
    QList<Panel*> panels = allPanels();
    std::stable_sort(panels.begin(), panels.end(), [](const Panel* a, const Panel* b) {
        return a->level_ != b->level_ ? a->level_ < b->level_ : a->serial_ < b->serial_;
    });
    return panels;
}

void Panel::restack()
{
    // Raising from the back to the front leaves the highest level on top.
    for (Panel* panel : stackingOrder()) {
        if (panel->isVisible())
            panel->raise();
    }
}

void Panel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyInputFlag();
    // Sent before the window is mapped: the window manager reads the hints at the map.
    if (QWindow* window = windowHandle())
        X11Window::markDeskPanel(window, false);
}

Rect Panel::frame() const { return QtScreens::coordinates().toRect(QRectF(geometry())); }

Point Panel::screenPoint(const QPointF& global) { return QtScreens::coordinates().toPoint(global); }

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
    const bool shown = isVisible();
    show();
    if (!shown) {
        // A window manager that mapped the window before reading its hints is asked again.
        if (QWindow* window = windowHandle())
            X11Window::markDeskPanel(window, true);
    }
    raise();
    // Nothing of a higher level may end up behind it.
    for (Panel* panel : stackingOrder()) {
        if (panel != this && panel->level_ > level_ && panel->isVisible())
            panel->raise();
    }
}

void Panel::orderOut() { hide(); }

void Panel::setAcceptsFocus(bool accepts)
{
    setAttribute(Qt::WA_X11DoNotAcceptFocus, !accepts);
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
}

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
