// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskColorPicker.h"

#include "ui/kit/DeskWindows.h"

#include <QColorDialog>

// Creates one colour dialog on the first open(), reuses it afterwards and reports each accepted
// colour through picked. The dialog has no parent, so the destructor deletes it; close() rejects
// it, which reports no colour.
DeskColorPicker::~DeskColorPicker()
{
    delete dialog;
}

void DeskColorPicker::open(const QColor& initial, const QString& title)
{
    if (!dialog) {
        dialog = new QColorDialog;
        dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        // Closing must only hide the dialog, because the next open() uses it again.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& color) {
            const QColor rgb = color.toRgb();
            if (!rgb.isValid())
                return;
            emit picked(rgb.redF(), rgb.greenF(), rgb.blueF());
        });
    }
    dialog->setWindowTitle(title);
    dialog->setCurrentColor(initial);
    DeskWindows::bringBack(dialog);
}

void DeskColorPicker::close()
{
    if (dialog)
        dialog->reject();
}
