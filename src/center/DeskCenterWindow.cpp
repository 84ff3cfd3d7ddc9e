// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/DeskCenterWindow.h"

#include "center/views/DeskCenterState.h"
#include "ui/kit/DeskCenterAssets.h"
#include "ui/kit/DeskKit.h"
#include "ui/kit/DeskTheme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

// The edge strip that resizes the window.
constexpr int grip = 5;
// The stage's corners.
constexpr int stageRadius = 16;

// The path is flattened to a polygon of whole pixels, because a region has no partly covered ones.
// Both the window's own mask and the studio's are cut this way.
QRegion rounded(const QSize& size, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

DeskCenterWindow::DeskCenterWindow(DeskCenterState* state, QWidget* studio) : state(state), studio(studio)
{
    // Closing only hides the window; its owner listens to closing() and decides when to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(QStringLiteral("Mewlin"));
    const QImage brand = DeskCenterAssets::image(QStringLiteral("brand"));
    setWindowIcon(brand.isNull() ? QApplication::windowIcon() : QIcon(QPixmap::fromImage(brand)));
    // Without tracking, move events come only while a button is held, and the resize cursors would
    // not show on hover.
    setMouseTracking(true);
    setMinimumSize(860, 560);

    auto* layout = new QVBoxLayout(this);
    // The left, right and bottom strips stay free of children, so presses there reach the window
    // itself. At the top the center view runs up to the edge.
    layout->setContentsMargins(grip, 0, grip, grip);
    layout->setSpacing(0);

    center = new QQuickWidget(DeskKit::engine(nullptr), this);
    DeskKit::keep(center);
    center->setObjectName(QStringLiteral("centerView"));
    center->setResizeMode(QQuickWidget::SizeRootObjectToView);
    center->setClearColor(DeskTheme::color(DeskTheme::Role::background, false));
    center->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/center/views/DeskCenterView.qml")));
    // The root item exists only after setSource, so its properties are set here. When loading
    // failed the errors are logged, the window still opens and view() returns null.
    if (QQuickItem* root = center->rootObject()) {
        root->setProperty("center", QVariant::fromValue(state));
        root->setProperty("headerHeight", headerHeight);
        root->setProperty("headerLeadingInset", headerLeadingInset);
    } else {
        qWarning() << "control window view:" << center->errors();
    }
    layout->addWidget(center, 1);

    // The studio's view lies over the center view at the stage, never unloaded while pages change.
    if (studio) {
        // Reparenting hides a widget, so the studio stays unseen until placeStage shows it;
        // raise() puts it over the center view.
        studio->setParent(this);
        studio->raise();
        if (QQuickItem* root = center->rootObject()) {
            if (auto* stage = root->findChild<QQuickItem*>(QStringLiteral("catStage"))) {
                connect(stage, &QQuickItem::xChanged, this, &DeskCenterWindow::placeStage);
                connect(stage, &QQuickItem::yChanged, this, &DeskCenterWindow::placeStage);
                connect(stage, &QQuickItem::widthChanged, this, &DeskCenterWindow::placeStage);
                connect(stage, &QQuickItem::heightChanged, this, &DeskCenterWindow::placeStage);
                connect(stage, &QQuickItem::opacityChanged, this, &DeskCenterWindow::placeStage);
            }
        }
        connect(state, &DeskCenterState::editingChanged, this, &DeskCenterWindow::placeStage);
        // Pop-ups lie on the view's overlay, made with the first of them.
        if (QQuickWindow* scene = center->quickWindow()) {
            connect(scene->contentItem(), &QQuickItem::childrenChanged, this, &DeskCenterWindow::watchPopUps);
            // Called once by hand in case the overlay is already there and no childrenChanged will
            // tell of it.
            watchPopUps();
        }
    }
    placeStage();

    connect(state, &DeskCenterState::closeRequested, this, &QWidget::close);
    connect(state, &DeskCenterState::minimiseRequested, this, &QWidget::showMinimized);
    connect(state, &DeskCenterState::moveRequested, this, [this] {
        if (QWindow* handle = windowHandle())
            handle->startSystemMove();
    });
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

// center is null before its view is deleted, so placeStage and watchPopUps, when a dying item's
// signal reaches them, return at once.
DeskCenterWindow::~DeskCenterWindow()
{
    // The view goes first, while the window is whole: its items tell of their going.
    delete std::exchange(center, nullptr);
}

QQuickItem* DeskCenterWindow::view() const
{
    return center ? center->rootObject() : nullptr;
}

// The studio's view follows the stage: its rectangle, its visibility and its accessible name.
void DeskCenterWindow::placeStage()
{
    // The owner may delete the studio's view before this window, and the guarded pointer then
    // reads as null.
    if (!studio || !state || !center)
        return;
    QQuickItem* root = center->rootObject();
    auto* stage = root ? root->findChild<QQuickItem*>(QStringLiteral("catStage")) : nullptr;
    // With no stage item in the view the studio covers the whole center view, unmasked.
    if (!stage) {
        studio->setGeometry(center->geometry());
        return;
    }
    // The stage's rectangle goes from scene to window coordinates, widened to whole pixels. A
    // stage from x 10.4 to 310.6 becomes 10 to 311, and the center view's offset of 5 puts it at
    // 15, 301 wide. Clipping keeps it off the resize strips.
    const QRect rect = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()))
                           .toAlignedRect()
                           .translated(center->pos())
                           .intersected(center->geometry());
    studio->setAccessibleName(state->editing() ? QStringLiteral("实时 3D 猫咪，拖动可旋转或绘画")
                                               : QStringLiteral("实时 3D 猫咪"));
    // An empty rectangle leaves the last geometry alone; the studio is hidden below instead.
    if (!rect.isEmpty())
        studio->setGeometry(rect);
    // Corners are rounded only when both sides exceed 32, twice the radius. A strip of 30 by 200
    // stays square.
    QRegion shown = rect.width() > 2 * stageRadius && rect.height() > 2 * stageRadius
                        ? rounded(rect.size(), stageRadius)
                        : QRegion(QRect(QPoint(0, 0), rect.size()));
    // The native view lies above the whole center view: an open pop-up is cut out of it to show whole.
    if (overlay) {
        for (QQuickItem* popUp : overlay->childItems()) {
            // The mask counts from the studio's own corner. With the center view at (5, 0) and the
            // studio at (25, 60), a pop-up at scene (100, 80) is shifted by (-20, -60) and cut out
            // at (80, 20).
            if (popUp->inherits("QQuickPopupItem") && popUp->isVisible())
                shown -= popUp->mapRectToScene(QRectF(0, 0, popUp->width(), popUp->height()))
                             .toAlignedRect()
                             .translated(center->pos() - rect.topLeft());
        }
    }
    studio->setMask(shown);
    // Hidden as well when pop-ups cover the whole stage, since nothing is left of the mask then.
    studio->setVisible(stage->opacity() > 0 && !rect.isEmpty() && !shown.isEmpty());
}

// Follows the pop-ups on the view's overlay: each one shown, hidden, moved or resized places the stage.
void DeskCenterWindow::watchPopUps()
{
    QQuickWindow* scene = center ? center->quickWindow() : nullptr;
    // The overlay is looked for until it is found. From then on its own childrenChanged calls this
    // method again for each pop-up added or removed.
    if (!overlay && scene) {
        for (QQuickItem* child : scene->contentItem()->childItems()) {
            if (child->inherits("QQuickOverlay")) {
                overlay = child;
                connect(child, &QQuickItem::childrenChanged, this, &DeskCenterWindow::watchPopUps);
            }
        }
    }
    if (!overlay)
        return;
    for (QQuickItem* popUp : overlay->childItems()) {
        if (!popUp->inherits("QQuickPopupItem"))
            continue;
        // This method runs again over the same pop-ups, so the connections must be unique;
        // otherwise each run would add one more call of placeStage per change.
        connect(popUp, &QQuickItem::visibleChanged, this, &DeskCenterWindow::placeStage,
                Qt::UniqueConnection);
        connect(popUp, &QQuickItem::xChanged, this, &DeskCenterWindow::placeStage, Qt::UniqueConnection);
        connect(popUp, &QQuickItem::yChanged, this, &DeskCenterWindow::placeStage, Qt::UniqueConnection);
        connect(popUp, &QQuickItem::widthChanged, this, &DeskCenterWindow::placeStage, Qt::UniqueConnection);
        connect(popUp, &QQuickItem::heightChanged, this, &DeskCenterWindow::placeStage, Qt::UniqueConnection);
    }
    // Also needed when a pop-up has just gone, to give its cut-out back to the studio.
    placeStage();
}

bool DeskCenterWindow::onScreen() const
{
    // Qt counts a minimised window as visible, so that state has to be tested by itself.
    return isVisible() && !minimised() && exposed;
}

void DeskCenterWindow::closeEvent(QCloseEvent* event)
{
    // Sent before the window hides: the control window stores the frame in its handler, and does
    // so only while the window is visible.
    emit closing();
    event->accept();
}

void DeskCenterWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit frameChanged();
}

void DeskCenterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStage();
    // The mask has a fixed size, so it is cut anew for each new size.
    setMask(rounded(size(), cornerRadius));
    emit frameChanged();
}

void DeskCenterWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit presenceChanged();
}

void DeskCenterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWindow* handle = windowHandle()) {
        // The native handle may be made only when the window is shown, so the filter goes on here.
        // Taking it off first keeps repeated showings from stacking it.
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
    updateExposure();
}

void DeskCenterWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateExposure();
}

// Occlusion is the window's exposure: a window wholly covered or unmapped is not exposed.
bool DeskCenterWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, so the exposure is read after the event has been delivered rather than in the middle
    // of it.
    if (event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &DeskCenterWindow::updateExposure, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void DeskCenterWindow::updateExposure()
{
    const bool now = isVisible() && windowHandle() && windowHandle()->isExposed();
    // Several events lead here; presenceChanged goes out only when the answer differs from the
    // last one.
    if (now == exposed)
        return;
    exposed = now;
    emit presenceChanged();
}

void DeskCenterWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DeskTheme::color(DeskTheme::Role::background, false));
}

Qt::Edges DeskCenterWindow::edgesAt(const QPoint& p) const
{
    // For a width of 860, x from 0 to 4 is the left edge and 855 to 859 the right. Near a corner
    // two flags are set, and the resize then follows both sides.
    Qt::Edges edges;
    if (p.x() < grip)
        edges |= Qt::LeftEdge;
    if (p.x() >= width() - grip)
        edges |= Qt::RightEdge;
    if (p.y() < grip)
        edges |= Qt::TopEdge;
    if (p.y() >= height() - grip)
        edges |= Qt::BottomEdge;
    return edges;
}

void DeskCenterWindow::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // From here the window manager runs the resize. A press off the edges, or with another button,
    // takes the usual way.
    if (event->button() == Qt::LeftButton && edges && windowHandle())
        windowHandle()->startSystemResize(edges);
    else
        QWidget::mousePressEvent(event);
}

void DeskCenterWindow::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners are tested first, because the single-edge tests further down would match them too.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
    // Set on every move, so the arrow comes back once the pointer leaves an edge.
    setCursor(shape);
    QWidget::mouseMoveEvent(event);
}
