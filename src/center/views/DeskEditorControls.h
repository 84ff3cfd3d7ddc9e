// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/views/DeskEditorNodes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Makes the controls of a node list inside the item it stands in (a positioner), one per row in the
// list's order: for each node the file that draws its look, made straight from that file with `node` and
// `list` (the item) given, no loader between. A row that keeps its identity keeps its control; a row
// whose look changes gets a new one.
class DeskEditorControls : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(DeskEditorNodes* nodes READ nodes WRITE setNodes NOTIFY nodesChanged)
    // Makes nothing while set: a column whose width a layout gives later draws its controls once, at
    // that width.
    Q_PROPERTY(bool waiting READ waiting WRITE setWaiting NOTIFY waitingChanged)
public:
    explicit DeskEditorControls(QObject* parent = nullptr);

    DeskEditorNodes* nodes() const { return nodes_; }
    void setNodes(DeskEditorNodes* nodes);
    bool waiting() const { return waiting_; }
    void setWaiting(bool waiting);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void nodesChanged();
    void waitingChanged();

private:
    // The file that draws a node, and whether a grid cell holds it.
    struct Look {
        QString file;
        bool cell = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Made {
        QPointer<QQuickItem> item;
        Look look;
    };
    QQuickItem* list() const;
    bool ready() const;
    Look lookOf(const DeskEditorNode* node) const;
    QQuickItem* create(const QString& file, QQuickItem* into, const QVariantMap& given) const;
    Made make(int row) const;
    // The first control made at or after a row.
    QQuickItem* drawnFrom(int row) const;
    static void drop(const Made& made);
    void rebuild();
    void insert(int first, int last);
    void remove(int first, int last);
    void move(int first, int last, int destination);
    void redraw(int first, int last);

    QPointer<DeskEditorNodes> nodes_;
    QList<Made> made;
    bool complete = false;
    bool waiting_ = false;
    // Whether `made` follows the node list (else nothing is made yet).
    bool drawn = false;
};
