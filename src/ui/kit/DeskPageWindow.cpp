// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskPageWindow.h"

#include "ui/kit/DeskKit.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

// Opens a window on the shared QML engine and fills it with one view created from a URL. The
// constructor registers the window as a keeper of the engine, makes the item, parents and sizes it
// by hand, then creates a small QML object whose background property drives the window colour
// through takeBackground(). If the view fails, the constructor logs a warning and returns early,
// so content() gives null and no colour is bound.
DeskPageWindow::DeskPageWindow(const QString& title, const QUrl& view, const QVariantMap& properties)
    : QQuickView(DeskKit::engine(nullptr), nullptr)
{
    DeskKit::keep(this);
    setTitle(title);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(QSize(640, 420));
    resize(900, 620);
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
    // setParentItem puts the item into the scene; setParent makes contentItem delete it.
    item->setParentItem(contentItem());
    item->setParent(contentItem());
    item->setSize(size());
    connect(this, &QQuickWindow::widthChanged, item, [item](int width) { item->setWidth(width); });
    connect(this, &QQuickWindow::heightChanged, item, [item](int height) { item->setHeight(height); });
    // The theme's window background, following the appearance.
    QQmlComponent themed(engine());
    themed.setData("import QtQuick\nimport Mewlin\nQtObject { readonly property color background: "
                   "DeskTheme.background }",
                   QUrl());
    if (QObject* theme = themed.create()) {
        theme->setParent(this);
        theme_ = theme;
        // Read once by hand, as the notify signal reports only later changes.
        takeBackground();
        QQmlProperty(theme, QStringLiteral("background")).connectNotifySignal(this, SLOT(takeBackground()));
    }
}

void DeskPageWindow::takeBackground()
{
    if (theme_)
        setColor(theme_->property("background").value<QColor>());
}

QQuickItem* DeskPageWindow::content() const
{
    const QList<QQuickItem*> children = contentItem()->childItems();
    return children.isEmpty() ? nullptr : children.first();
}

bool DeskPageWindow::event(QEvent* event)
{
    // closed() goes out before the base class handles the event, so a slot must not delete the
    // window directly.
    if (event->type() == QEvent::Close)
        emit closed();
    return QQuickView::event(event);
}
