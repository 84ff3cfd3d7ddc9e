// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtAnnouncer.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QLabel>

// Keeps one hidden label per window, found again by its object name, and gives it the new text
// before sending the event, so that a listener reads the current words; a null or non-widget
// window is ignored.
void QtAnnouncer::announce(const QString& text, QObject* window)
{
    auto* host = qobject_cast<QWidget*>(window);
    if (!host)
        return;
    const QString name = QStringLiteral("announcement");
    auto* status = host->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    if (!status) {
        status = new QLabel(host);
        status->setObjectName(name);
        status->setTextFormat(Qt::PlainText);
        status->hide();
    }
    status->setText(text);
    status->setAccessibleName(text);
    QAccessibleEvent event(status, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
