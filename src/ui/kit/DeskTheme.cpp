// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskTheme.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QSurfaceFormat>

namespace {

// The platform's own dynamic colours (separator, primary label) have no pair
// of their own; these stand in for them, translucent like the originals.
QColor platformColor(DeskTheme::Role role, bool dark)
{
    // Alpha 36 of 255 is about 14 percent white, 31 about 12 percent black; any role other than
    // stroke gets the label colour at 217, about 85 percent.
    if (role == DeskTheme::Role::stroke)
        return dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 31);
    return dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

// Takes left presses that no item above it handled and moves the window.
class BackgroundMover final : public QQuickItem {
public:
    explicit BackgroundMover(QQuickItem* parent) : QQuickItem(parent)
    {
        setObjectName(QStringLiteral("windowBackgroundMover"));
        setAcceptedMouseButtons(Qt::LeftButton);
        // Far below its siblings, so items of the content see a press first and this one gets what
        // they leave.
        setZ(-1e9);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The window system takes over the drag from this press, so no move or release handling is
        // needed here.
        if (window())
            window()->startSystemMove();
        event->accept();
    }
};

// The rounded region of a window without an alpha channel.
QRegion roundedRegion(const QSize& size, qreal radius)
{
    // The polygon is rounded to whole pixels and a region has no partial coverage, so the corners
    // come out hard-edged.
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

DeskTheme::DeskTheme(QObject* parent) : QObject(parent) {}

QColor DeskTheme::color(quint32 light, quint32 dark, bool darkAppearance)
{
    // Each channel is shifted down, masked to a byte and divided by 255: 0x0868CD gives 8, 104 and
    // 205. The bits above the red byte are masked away.
    const quint32 value = darkAppearance ? dark : light;
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                            (value & 0xFF) / 255.0, 1.0);
}

DeskTheme::Pair DeskTheme::pair(Role role)
{
    switch (role) {
    case Role::accent:
        return {0x0868CD, 0x1B6FC8};
    case Role::controlTint:
        return {0x0868CD, 0x388CED};
    case Role::selectionInk:
        return {0x0757A7, 0xADD7FF};
    case Role::danger:
        return {0xAA2F40, 0xFFA3AE};
    case Role::background:
        return {0xF7FAFE, 0x1E2B3C};
    case Role::surface:
        return {0xFFFFFF, 0x293A4E};
    case Role::fieldSurface:
        return {0xF7FAFF, 0x233347};
    case Role::controlFill:
        return {0xF1F6FD, 0x32465D};
    case Role::selectedFill:
        return {0xDEEEFF, 0x305171};
    case Role::selectionHover:
        return {0xCFE6FF, 0x375C82};
    case Role::selectionStroke:
        return {0x91BCE8, 0x6A92BB};
    case Role::swatchStroke:
        return {0x9CA1AA, 0x888D98};
    case Role::stroke:
    case Role::label:
        break;
    }
    // Only stroke and label get here. Their alpha is dropped to fit 0xRRGGBB, so stroke becomes
    // 0x000000 and 0xFFFFFF; code that needs the translucent colour must call color() with the
    // role instead.
    const QColor light = platformColor(role, false);
    const QColor dark = platformColor(role, true);
    return {light.rgb() & 0xFFFFFF, dark.rgb() & 0xFFFFFF};
}

QColor DeskTheme::color(Role role, bool darkAppearance)
{
    // Tested before pair(), which would return these two roles without alpha.
    if (role == Role::stroke || role == Role::label)
        return platformColor(role, darkAppearance);
    const Pair values = pair(role);
    return color(values.light, values.dark, darkAppearance);
}

void DeskTheme::setDarkAppearance(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    emit appearanceChanged();
}

namespace {

QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont DeskTheme::windowTitle()
{
    // Built on the first call and kept, so the application object must exist by then and a later
    // change of its font is not picked up. The other font getters work the same way, which matches
    // their CONSTANT properties.
    static const QFont font = systemFont(18, QFont::DemiBold);
    return font;
}

QFont DeskTheme::pageTitle()
{
    static const QFont font = systemFont(23, QFont::DemiBold);
    return font;
}

QFont DeskTheme::sectionTitle()
{
    static const QFont font = systemFont(13, QFont::DemiBold);
    return font;
}

QFont DeskTheme::body()
{
    static const QFont font = systemFont(12, QFont::Normal);
    return font;
}

QFont DeskTheme::caption()
{
    static const QFont font = systemFont(11, QFont::Normal);
    return font;
}

void DeskTheme::configure(QQuickWindow* window, qreal cornerRadius, bool movable, bool composited)
{
    if (!window)
        return;
    window->setFlag(Qt::FramelessWindowHint, true);
    if (composited) {
        // The alpha channel has to be requested before the platform window is created; setFormat
        // has no effect afterwards, so configure() belongs before the first show.
        QSurfaceFormat format = window->format();
        format.setAlphaBufferSize(8);
        window->setFormat(format);
        window->setColor(Qt::transparent);
    } else if (cornerRadius > 0) {
        // A mask has a fixed shape, so it is cut again on each width or height change, and once
        // right away for the current size.
        auto cut = [window, cornerRadius] { window->setMask(roundedRegion(window->size(), cornerRadius)); };
        QObject::connect(window, &QWindow::widthChanged, window, cut);
        QObject::connect(window, &QWindow::heightChanged, window, cut);
        cut();
    }
    if (movable && !window->contentItem()->findChild<BackgroundMover*>()) {
        auto* mover = new BackgroundMover(window->contentItem());
        // The mover has no anchors, so it is resized by hand to cover the whole content item;
        // being the receiver, it takes both connections with it when destroyed.
        auto fit = [mover, window] { mover->setSize(window->contentItem()->size()); };
        QObject::connect(window->contentItem(), &QQuickItem::widthChanged, mover, fit);
        QObject::connect(window->contentItem(), &QQuickItem::heightChanged, mover, fit);
        fit();
    }
}

QQuickItem* DeskTheme::materialBackdrop(QQmlEngine* engine, const QRectF& frame, Material material,
                                        qreal cornerRadius)
{
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/ui/kit/DeskMaterial.qml")));
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    QObject* made = component.createWithInitialProperties({{QStringLiteral("material"), int(material)},
                                                           {QStringLiteral("cornerRadius"), cornerRadius},
                                                           {QStringLiteral("x"), frame.x()},
                                                           {QStringLiteral("y"), frame.y()},
                                                           {QStringLiteral("width"), frame.width()},
                                                           {QStringLiteral("height"), frame.height()}});
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qWarning().noquote() << component.errorString();
        delete made;
        return nullptr;
    }
    // The item is returned without a parent. C++ ownership keeps the QML garbage collector from
    // deleting it, so the caller must give it an owner or delete it.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

QQuickItem* DeskTheme::materialContainer(QQuickItem* host, Material material, qreal cornerRadius)
{
    if (!host)
        return nullptr;
    // The engine is found through the host, so a host with no QML engine yields null here and is
    // left unchanged.
    QQuickItem* backdrop =
        materialBackdrop(qmlEngine(host), QRectF(QPointF(0, 0), host->size()), material, cornerRadius);
    if (!backdrop)
        return nullptr;
    auto* holder = backdrop->property("contentHolder").value<QQuickItem*>();
    // Only the visual parent changes; the host keeps its QObject owner. Without a contentHolder
    // item it goes straight into the backdrop.
    host->setParentItem(holder ? holder : backdrop);
    host->setPosition(QPointF(0, 0));
    host->setSize(backdrop->size());
    // The backdrop is the sender and the host the receiver, so the connection ends with whichever
    // goes first and the lambda does not outlive its captures.
    QObject::connect(backdrop, &QQuickItem::widthChanged, host,
                     [host, backdrop] { host->setWidth(backdrop->width()); });
    QObject::connect(backdrop, &QQuickItem::heightChanged, host,
                     [host, backdrop] { host->setHeight(backdrop->height()); });
    return backdrop;
}
