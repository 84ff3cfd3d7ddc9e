#include "ui/kit/DeskPageWindow.h"

#include "ui/kit/DeskKit.h"
#include "ui/kit/DeskTheme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml>

DeskPageWindow::DeskPageWindow(const QString& title, const QUrl& view, const QVariantMap& properties)
    : QQuickView(DeskKit::engine(nullptr), nullptr)
{
    DeskKit::keep(this);
    setTitle(title);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(QSize(640, 420));
    resize(900, 620);
    // The theme's window background, following the appearance.
    const int themeType = qmlTypeId("Mewlin", 1, 0, "DeskTheme");
    if (auto* theme = themeType < 0 ? nullptr : engine()->singletonInstance<DeskTheme*>(themeType)) {
        setColor(theme->background());
        connect(theme, &DeskTheme::appearanceChanged, this, [this, theme] { setColor(theme->background()); });
    }
    QQmlComponent component(engine(), view);
    if (!component.isReady()) {
        qWarning().noquote() << "The window's view does not load:" << component.errorString();
        return;
    }
    QObject* made = component.createWithInitialProperties(properties, engine()->rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qWarning().noquote() << "The window's view does not load:" << component.errorString();
        delete made;
        return;
    }
    item->setParentItem(contentItem());
    item->setParent(contentItem());
    item->setSize(size());
    connect(this, &QQuickWindow::widthChanged, item, [item](int width) { item->setWidth(width); });
    connect(this, &QQuickWindow::heightChanged, item, [item](int height) { item->setHeight(height); });
}

QQuickItem* DeskPageWindow::content() const
{
    const QList<QQuickItem*> children = contentItem()->childItems();
    return children.isEmpty() ? nullptr : children.first();
}

bool DeskPageWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Close)
        emit closed();
    return QQuickView::event(event);
}
