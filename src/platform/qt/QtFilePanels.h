// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FilePanels.h"

// File panels as Qt's own file dialogs, window-modal on the given window.
class QtFilePanels final : public FilePanels {
public:
    bool run(QWindow* window, const FilePanelRequest& request,
             std::function<void(const QString& path)> chosen) override;

private:
    FilePanelFolder folder;
};
