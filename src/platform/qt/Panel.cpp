// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Panel.h"

#include "platform/Compositor.h"
#include "platform/PixelShapes.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11Window.h"

#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
QList<Panel*>& allPanels()
{
    static QList<Panel*> panels;
    return panels;
}
quint64 nextSerial = 0;
QList<QPointer<QWindow>>& windowsInFront()
{
    static QList<QPointer<QWindow>> windows;
    return windows;
}
QPointer<Compositor> compositor;
QMetaObject::Connection compositorChanges;
} // namespace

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

Panel::~Panel()
{
    allPanels().removeOne(this);
}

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
    raiseWindowsInFront();
}

void Panel::keepInFront(QWindow* window)
{
    windowsInFront().removeAll(nullptr);
    if (window && !windowsInFront().contains(window))
        windowsInFront().append(window);
}

void Panel::raiseWindowsInFront()
{
    windowsInFront().removeAll(nullptr);
    for (const QPointer<QWindow>& window : std::as_const(windowsInFront())) {
        if (window->isVisible())
            window->raise();
    }
}

bool Panel::event(QEvent* event)
{
    // Qt may replace the native window (for one when the web view brings a GL surface):
    // the new one gets the input flag, the hints and the shape before it is mapped.
    if (event->type() == QEvent::WinIdChange && internalWinId()) {
        shapedWindow_ = nullptr;
        applyInputFlag();
        applyShape();
        inputShapeResent_ = false;
        if (QWindow* window = windowHandle()) {
            X11Window::markDeskPanel(window, false);
            if (watchedWindow_ != window) {
                if (watchedWindow_)
                    watchedWindow_->removeEventFilter(this);
                watchedWindow_ = window;
                window->installEventFilter(this);
            }
        }
    }
    return QWidget::event(event);
}

bool Panel::eventFilter(QObject* watched, QEvent* event)
{
    // Mapped and managed: the window manager is told of the input shape once more.
    if (event->type() == QEvent::Expose && watched == watchedWindow_ && watchedWindow_->isExposed() &&
        !inputShapeResent_) {
        inputShapeResent_ = true;
        if (ignoresMouse_ || inputEllipse_ || !restingInput_.isEmpty())
            X11Window::resendInputShape(watchedWindow_);
    }
    return QWidget::eventFilter(watched, event);
}

void Panel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyInputFlag();
    inputShapeResent_ = false;
    // Sent before the window is mapped: the window manager reads the hints at the map
    // (and drops them when a window is hidden).
    if (QWindow* window = windowHandle())
        X11Window::markDeskPanel(window, false);
}

void Panel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The ellipses are measured from the bottom.
    if (!fallbackShapes_.isEmpty())
        applyShape();
    if (inputEllipse_ || takesRestingInput())
        applyInputShape();
}

Rect Panel::frame() const
{
    return QtScreens::coordinates().toRect(QRectF(geometry()));
}

Point Panel::screenPoint(const QPointF& global)
{
    return QtScreens::coordinates().toPoint(global);
}

void Panel::setFrame(const Rect& frame)
{
    setGeometry(PixelShapes::window(QtScreens::coordinates().toQt(frame)));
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
    raiseWindowsInFront();
}

void Panel::orderOut()
{
    hide();
}

void Panel::setAcceptsFocus(bool accepts)
{
    acceptsFocus_ = accepts;
    setAttribute(Qt::WA_X11DoNotAcceptFocus, !accepts);
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    applyInputFlag();
}

void Panel::setIgnoresMouseEvents(bool ignore)
{
    ignoresMouse_ = ignore;
    applyInputFlag();
}

void Panel::setCompositor(Compositor* watch)
{
    QObject::disconnect(compositorChanges);
    compositor = watch;
    if (watch) {
        compositorChanges = QObject::connect(watch, &Compositor::activeChanged, watch, [] {
            for (Panel* panel : std::as_const(allPanels()))
                panel->applyShape();
        });
    }
    for (Panel* panel : std::as_const(allPanels()))
        panel->applyShape();
}

bool Panel::translucent()
{
    return !compositor || compositor->isActive();
}

void Panel::setCompositorFallbackShapes(const QList<QList<double>>& ellipses)
{
    if (ellipses == fallbackShapes_)
        return;
    fallbackShapes_ = ellipses;
    applyShape();
}

void Panel::setCompositorFallbackRects(const QList<Rect>& rects)
{
    if (rects == fallbackRects_)
        return;
    fallbackRects_ = rects;
    applyShape();
}

// Whole pixels that cover each ellipse within the panel; Qt's y runs down from the top. Empty when no
// ellipse is whole.
QRegion Panel::ellipsesRegion(const QList<QList<double>>& ellipses) const
{
    const double height = this->height();
    const QRect bounds = rect();
    QRegion region;
    for (const QList<double>& e : ellipses) {
        if (e.size() != 4 || !(e[2] > 0) || !(e[3] > 0))
            continue;
        const QList<QRect> rows = PixelShapes::ellipse(e[0], height - e[1], e[2], e[3], bounds);
        QRegion ellipse;
        ellipse.setRects(rows.constData(), int(rows.size()));
        region += ellipse;
    }
    return region;
}

void Panel::applyShape()
{
    QWindow* window = windowHandle();
    if (!window)
        return; // applied when the window is made
    QRegion shape;
    if (compositor && !compositor->isActive()) {
        // Whole pixels that cover each ellipse within the panel; Qt's y runs down from the top.
        const double height = this->height();
        const QRect bounds = rect();
        const bool cut =
            std::any_of(fallbackShapes_.cbegin(), fallbackShapes_.cend(),
                        [](const QList<double>& e) { return e.size() == 4 && e[2] > 0 && e[3] > 0; });
        if (cut) {
            shape = ellipsesRegion(fallbackShapes_);
            for (const Rect& r : std::as_const(fallbackRects_))
                shape +=
                    PixelShapes::covering(r.minX(), height - r.maxY(), r.maxX(), height - r.minY(), bounds);
            // Nothing of the cat inside the panel: a pixel outside it, as an empty region removes the cut.
            if (shape.isEmpty())
                shape = QRegion(-1, -1, 1, 1);
        }
    }
    if (window == shapedWindow_ && shape == appliedShape_)
        return;
    shapedWindow_ = window;
    appliedShape_ = shape;
    // An empty region removes the shape: the full rectangle.
    window->setMask(shape);
    X11Window::flush();
}

void Panel::applyInputFlag()
{
    // On the window itself: QWidget::setWindowFlag would re-create it. Qt drops the keys of a window
    // transparent for input, so one that may take the keyboard lets clicks through by an empty input shape.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput,
                        ignoresMouse_ && !acceptsFocus_ && restingInput_.isEmpty());
    applyInputShape();
}

void Panel::setInputEllipse(const std::optional<Rect>& box)
{
    if (box == inputEllipse_)
        return;
    const bool had = inputEllipse_.has_value();
    inputEllipse_ = box;
    if (inputEllipse_ || had)
        applyInputShape();
}

void Panel::setRestingInput(const QList<QList<double>>& ellipses)
{
    if (ellipses == restingInput_)
        return;
    const bool had = !restingInput_.isEmpty();
    restingInput_ = ellipses;
    if (ignoresMouse_ && had != !restingInput_.isEmpty())
        applyInputFlag();
    else if (ignoresMouse_)
        applyInputShape();
}

void Panel::applyInputShape()
{
    // Qt empties the input shape while the panel ignores the mouse and gives it back whole after.
    QWindow* window = windowHandle();
    if (!window)
        return;
    if (takesRestingInput()) {
        X11Window::setInputShape(window, ellipsesRegion(restingInput_));
        return;
    }
    if (ignoresMouse_) {
        if (acceptsFocus_)
            X11Window::setInputShape(window, QRegion());
        return;
    }
    if (!inputEllipse_) {
        X11Window::setInputShape(window, std::nullopt);
        return;
    }
    const Rect& e = *inputEllipse_;
    const QList<QRect> rows =
        PixelShapes::ellipse(e.midX(), height() - e.midY(), e.width() / 2, e.height() / 2, rect());
    QRegion shape;
    shape.setRects(rows.constData(), int(rows.size()));
    X11Window::setInputShape(window, shape);
}
