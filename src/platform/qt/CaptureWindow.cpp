// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CaptureWindow.h"

#include "platform/PixelShapes.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/X11Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

// Sets up a frameless, translucent window that refuses focus, and keeps its geometry in step with
// callers who think in screen points. Frames are converted on the way in and out. A left press
// hands the drag to the window system, whose moves return through moveEvent() and leave as
// moved(). The X11 hints belong to the native window, so they are applied on show and again
// whenever that window is replaced.
CaptureWindow::CaptureWindow(const QString& title, const Size& size)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(int(size.width), int(size.height));
}

Rect CaptureWindow::frame() const
{
    return QtScreens::coordinates().toRect(QRectF(geometry()));
}

void CaptureWindow::setFrame(const Rect& frame)
{
    setGeometry(PixelShapes::window(QtScreens::coordinates().toQt(frame)));
}

void CaptureWindow::setContent(QWidget* content)
{
    // Deletion waits for the event loop, as the old content may still be handling an event. Null
    // just empties the window.
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (!content_)
        return;
    content_->setParent(this);
    // Presses fall through to this window, which is what lets the content area drag it.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(content_);
}

void CaptureWindow::setBackground(const std::optional<QColor>& color)
{
    background_ = color;
    update();
}

void CaptureWindow::orderFront()
{
    show();
    raise();
}

bool CaptureWindow::event(QEvent* event)
{
    // Qt may replace the native window (the web view's GL surface): the new one gets the hints before it
    // is mapped.
    if (event->type() == QEvent::WinIdChange && internalWinId()) {
        if (QWindow* window = windowHandle())
            X11Window::markDeskPanel(window, false);
    }
    return QWidget::event(event);
}

void CaptureWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode overwrites alpha too; with normal blending a transparent fill would leave the
    // old pixels standing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), background_.value_or(Qt::transparent));
}

void CaptureWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CaptureWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Placing a hidden window stays silent, but setFrame() on a visible one is reported just like
    // a drag.
    if (isVisible())
        emit moved(frame());
}

void CaptureWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWindow* window = windowHandle())
        X11Window::markDeskPanel(window, false);
}
