// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/views/PetMenuPopup.h"

#include "ui/kit/SymbolImageProvider.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

PetMenuPopup::~PetMenuPopup()
{
    dismiss();
}

bool PetMenuPopup::isOpen() const
{
    return menu_ && menu_->isVisible();
}

void PetMenuPopup::dismiss()
{
    if (menu_)
        menu_->close();
}

void PetMenuPopup::popup(QQuickItem* anchor, const QVariantList& entries)
{
    // Native menus are widgets: without a widget application there is nothing to show.
    if (!anchor || !anchor->window() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    dismiss();

    auto* menu = new QMenu;
    const QIcon check(QPixmap::fromImage(SymbolImageProvider::render(
        QStringLiteral("checkmark"), QSize(16, 16), menu->palette().color(QPalette::Text))));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        QAction* action = menu->addAction(entry.value(QStringLiteral("text")).toString());
        action->setObjectName(entry.value(QStringLiteral("name")).toString());
        if (entry.value(QStringLiteral("checked")).toBool())
            action->setIcon(check);
        connect(action, &QAction::triggered, this, [this, i] { emit chosen(int(i)); });
    }
    // Hidden by a choice, a click elsewhere or Escape; the chosen action still runs before it goes.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    connect(menu, &QObject::destroyed, this, &PetMenuPopup::openChanged);

    // The native window exists once winId() is asked for; it stands over the menu's window.
    menu->winId();
    if (QWindow* handle = menu->windowHandle())
        handle->setTransientParent(anchor->window());
    menu_ = menu;
    const QPointF below = anchor->mapToGlobal(QPointF(0, anchor->height()));
    menu->popup(below.toPoint());
    emit openChanged();
}
