// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A pull-down of the menu shown as a native pop-up menu below its button, transient to the button's window,
// so it may reach beyond the small panel.
class PetMenuPopup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    using QObject::QObject;
    ~PetMenuPopup() override;

    // Shows one item per entry ({text, checked, name}): `text` with a check mark when `checked`, named
    // `name` (its objectName). Choosing an item emits `chosen` with its index. Replaces an open menu.
    Q_INVOKABLE void popup(QQuickItem* anchor, const QVariantList& entries);
    Q_INVOKABLE void dismiss();

    bool isOpen() const;
    // The open menu, null when none is open.
    QMenu* menu() const { return menu_; }

signals:
    void chosen(int index);
    void openChanged();

private:
    QPointer<QMenu> menu_;
};
