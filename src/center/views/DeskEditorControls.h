#pragma once

#include "center/views/DeskEditorNodes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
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
public:
    explicit DeskEditorControls(QObject* parent = nullptr);

    DeskEditorNodes* nodes() const { return nodes_; }
    void setNodes(DeskEditorNodes* nodes);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void nodesChanged();

private:
    struct Made {
        QPointer<QQuickItem> item;
        QString file;
    };
    QQuickItem* list() const;
    QString fileFor(const DeskEditorNode* node) const;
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
};
