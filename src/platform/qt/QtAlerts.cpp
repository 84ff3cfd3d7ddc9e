// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtAlerts.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

int QtAlerts::run(const AlertRequest& alert)
{
    QMessageBox box;
    switch (alert.style) {
    case AlertRequest::Style::informational:
        box.setIcon(QMessageBox::Information);
        break;
    case AlertRequest::Style::warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case AlertRequest::Style::critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    box.setTextFormat(Qt::PlainText);
    // The informative label does not follow the box's text format; texts from outside stay plain.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        informative->setOpenExternalLinks(false);
    }
    QList<QAbstractButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(
            box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    // Return takes the first button, Escape the cancel button (the first unless told).
    const int cancel =
        alert.cancelButton >= 0 && alert.cancelButton < buttons.size() ? alert.cancelButton : 0;
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        box.setEscapeButton(buttons[cancel]);
    }
    // The application has no window of its own in front: bring the alert there.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? cancel : int(chosen);
}
