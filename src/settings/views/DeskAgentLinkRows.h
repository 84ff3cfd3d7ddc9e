// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentLink.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One client's row of the link card: whether our hooks are installed in its configuration file, and the
// last error. It reads the file when asked (the row comes on screen) and changes it only by `change`.
class DeskAgentLinkRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DeskAgentLinkRows")
    Q_PROPERTY(QString clientId READ clientId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString feedback READ feedback NOTIFY changed)
public:
    // The write of a change: the link's own `setEnabled` unless another is given.
    using Setter = std::function<std::optional<DeskAgentLink::ConfigError>(const DeskAgentLink&, bool)>;

    explicit DeskAgentLinkRow(const DeskAgentSource& source, Setter set = {}, QObject* parent = nullptr);

    QString clientId() const { return source_.id; }
    QString name() const { return source_.name; }
    bool enabled() const { return enabled_; }
    QString feedback() const { return feedback_; }

    // Reads the state from the file: an error is shown and the state kept.
    Q_INVOKABLE void refresh();
    // The button: "关闭" only ever removes our hooks and "启用" only installs them. When a fresh read already
    // holds what was asked, the row shows it and nothing is written.
    Q_INVOKABLE void change();

signals:
    void changed();

private:
    void show(bool enabled, const QString& feedback);

    DeskAgentSource source_;
    Setter set_;
    bool enabled_ = false;
    QString feedback_;
};

// The rows of the link card, one per client of the client list as it reads when made.
class DeskAgentLinkRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QObject*> rows READ rows CONSTANT)
public:
    explicit DeskAgentLinkRows(QObject* parent = nullptr);

    QList<QObject*> rows() const { return rows_; }

private:
    QList<QObject*> rows_;
};
