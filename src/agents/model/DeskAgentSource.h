#pragma once

#include <QList>
#include <QString>

// One supported AI coding client.
struct DeskAgentSource {
    QString id;
    QString name;

    // The clients of the application's client list. No list is shipped yet: empty.
    static QList<DeskAgentSource> all() { return {}; }
};
