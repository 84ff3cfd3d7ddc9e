// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtFilePanels.h"

#include <QDir>
#include <QFileDialog>
#include <QWindow>

bool QtFilePanels::run(QWindow* window, const FilePanelRequest& request,
                       std::function<void(const QString& path)> chosen)
{
    if (!window)
        return false;
    // Qt's own dialog: the same on every desktop, and it can be made modal on a window that is no widget.
    auto* dialog = new QFileDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setNameFilters(request.nameFilters);
    if (request.kind == FilePanelRequest::Kind::save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(request.defaultSuffix);
        dialog->selectFile(request.proposedName);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setWindowTitle(request.message);
    }
    dialog->setDirectory(folder.start());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->winId();
    dialog->windowHandle()->setTransientParent(window);
    // Closing the owner closes the panel with it.
    QObject::connect(window, &QObject::destroyed, dialog, &QWidget::close);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [this, chosen = std::move(chosen)](const QString& path) {
                         if (path.isEmpty())
                             return;
                         folder.chose(path);
                         chosen(path);
                     });
    dialog->open();
    return true;
}
