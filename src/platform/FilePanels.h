#pragma once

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

// Window-modal file panels; tests answer them.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    // Shows the panel on `window` and returns at once; `chosen` runs with the picked path, never when the
    // user cancels. Without a window nothing is shown and the answer is false.
    virtual bool run(QWindow* window, const FilePanelRequest& request,
                     std::function<void(const QString& path)> chosen) = 0;
};
