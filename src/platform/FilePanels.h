// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

class QWindow;

// A save or open file panel: the proposed name and the suffix a typed name without one gets (save), the
// message (open) and the name filters.
struct FilePanelRequest {
    enum class Kind { save, open };
    Kind kind = Kind::save;
    QString proposedName;
    QString defaultSuffix;
    QString message;
    QStringList nameFilters;
};

// Where a file panel opens: the folder of the file chosen last, while it exists, else the home folder.
class FilePanelFolder {
public:
    QString start() const { return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath(); }
    void chose(const QString& path) { last = QFileInfo(path).absolutePath(); }

private:
    QString last;
};

// Window-modal file panels; tests answer them.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    // Shows the panel on `window` and returns at once; `chosen` runs with the picked path, never when the
    // user cancels. Without a window nothing is shown and the answer is false.
    virtual bool run(QWindow* window, const FilePanelRequest& request,
                     std::function<void(const QString& path)> chosen) = 0;
};
