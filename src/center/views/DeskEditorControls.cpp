// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskEditorControls.h"

#include <QHash>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// One component per look file and engine, made at its first use.
QQmlComponent* component(QQmlContext* context, const QString& file)
{
    // Shared by the DeskEditorControls objects and keyed by engine first, because a component can
    // only be used with the engine it was made for.
    static QHash<QQmlEngine*, QHash<QString, QQmlComponent*>> made;
    QQmlEngine* engine = context->engine();
    auto perEngine = made.find(engine);
    if (perEngine == made.end()) {
        perEngine = made.insert(engine, {});
        // The components are children of the engine and die with it. Dropping the entry keeps a
        // later engine at the same address from finding dangling pointers.
        QObject::connect(engine, &QObject::destroyed, [engine] { made.remove(engine); });
    }
    // Indexing adds a null entry for a new file, and the reference lets the assignment below fill
    // the cache directly.
    QQmlComponent*& found = (*perEngine)[file];
    if (!found) {
        found = new QQmlComponent(engine, context->resolvedUrl(QUrl(file)), engine);
        // A file with errors stays cached as well; create() then finds it not ready and returns
        // null.
        if (found->isError())
            qWarning().noquote() << found->errorString();
    }
    return found;
}

} // namespace

DeskEditorControls::DeskEditorControls(QObject* parent) : QObject(parent) {}

void DeskEditorControls::setNodes(DeskEditorNodes* nodes)
{
    if (nodes == nodes_)
        return;
    if (nodes_)
        nodes_->disconnect(this);
    nodes_ = nodes;
    if (nodes_) {
        // These handlers keep `made` aligned row by row with the model, so a model change touches
        // the rows concerned rather than the whole list.
        connect(nodes_, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { insert(first, last); });
        connect(nodes_, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { remove(first, last); });
        connect(nodes_, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                    move(first, last, destination);
                });
        connect(nodes_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) { redraw(from.row(), to.row()); });
        connect(nodes_, &QAbstractItemModel::modelReset, this, &DeskEditorControls::rebuild);
    }
    // Rows of the old list mean nothing in the new one, so the controls are made afresh.
    rebuild();
    emit nodesChanged();
}

void DeskEditorControls::setWaiting(bool waiting)
{
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    emit waitingChanged();
    // Releasing the wait triggers the first drawing. Controls already drawn stay when waiting is
    // set again, until something calls rebuild().
    if (!drawn)
        rebuild();
}

void DeskEditorControls::componentComplete()
{
    // QML may assign the nodes earlier than this; the rebuild() in setNodes() then finds ready()
    // false and draws nothing, so the drawing happens here.
    complete = true;
    rebuild();
}

bool DeskEditorControls::ready() const
{
    return complete && list() && !waiting_;
}

QQuickItem* DeskEditorControls::list() const
{
    // Null when the parent is not a visual item, which keeps ready() false.
    return qobject_cast<QQuickItem*>(parent());
}

// Reads a property of list(), so it may be called only when the parent item exists; make() checks
// this and redraw() relies on `drawn`.
DeskEditorControls::Look DeskEditorControls::lookOf(const DeskEditorNode* node) const
{
    Look look{node->look()->file(), false};
    // A button at its natural width in a grid keeps its whole cell, so the columns stay even.
    look.cell = (look.file == QLatin1String("DeskEditorButton.qml") ||
                 look.file == QLatin1String("DeskEditorCaptionButton.qml")) &&
                !node->look()->fills() && list()->property("layout").toString() == QLatin1String("grid");
    return look;
}

QQuickItem* DeskEditorControls::create(const QString& file, QQuickItem* into, const QVariantMap& given) const
{
    QQmlContext* context = qmlContext(this);
    QQmlComponent* look = component(context, file);
    QObject* object = look->isReady() ? look->beginCreate(context) : nullptr;
    if (!object) {
        qWarning().noquote() << look->errorString();
        return nullptr;
    }
    // Given between beginCreate and completeCreate, so the file's bindings already see `node` and
    // `list` when first evaluated.
    look->setInitialProperties(object, given);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item) {
        // The QObject parent settles ownership and the parent item settles where it is shown; both
        // are needed.
        object->setParent(into);
        item->setParentItem(into);
    }
    look->completeCreate();
    // A root that is not a visual item has been given no parent, so it is deleted here.
    if (!item)
        delete object;
    return item;
}

// An empty result is still stored for its row, so indexes into `made` and the model keep matching.
DeskEditorControls::Made DeskEditorControls::make(int row) const
{
    DeskEditorNode* node = nodes_->at(row);
    QQuickItem* into = list();
    if (!node || !into || !qmlContext(this))
        return {};
    const Look look = lookOf(node);
    if (look.file.isEmpty())
        return {};
    const QVariant listValue = QVariant::fromValue<QObject*>(into);
    QQuickItem* cell = nullptr;
    if (look.cell) {
        cell = create(QStringLiteral("DeskEditorCell.qml"), into, {{QStringLiteral("list"), listValue}});
        if (!cell)
            return {};
    }
    QQuickItem* control = create(
        look.file, cell ? cell : into,
        {{QStringLiteral("node"), QVariant::fromValue<QObject*>(node)}, {QStringLiteral("list"), listValue}});
    if (cell)
        cell->setProperty("button", QVariant::fromValue<QObject*>(control));
    // The outermost item is recorded, so dropping a cell also drops the button inside it.
    return {cell ? cell : control, look};
}

QQuickItem* DeskEditorControls::drawnFrom(int row) const
{
    // Rows without an item are skipped; null means nothing is drawn from this row to the end.
    for (; row < made.size(); ++row) {
        if (made[row].item)
            return made[row].item;
    }
    return nullptr;
}

void DeskEditorControls::drop(const Made& made)
{
    if (!made.item)
        return;
    // Detaching takes effect at once, so the positioner closes the gap, while deletion waits for
    // the event loop in case the control is still running a handler.
    made.item->setParentItem(nullptr);
    made.item->deleteLater();
}

void DeskEditorControls::rebuild()
{
    for (const Made& old : std::as_const(made))
        drop(old);
    made.clear();
    // Must be set before insert(), which returns at once while `drawn` is false.
    drawn = ready();
    if (drawn && nodes_ && nodes_->count() > 0)
        insert(0, nodes_->count() - 1);
}

void DeskEditorControls::insert(int first, int last)
{
    if (!drawn)
        return;
    for (int row = first; row <= last; ++row) {
        const Made control = make(row);
        // Placed before the next control, so the positioner keeps the list's order.
        if (control.item) {
            // `made` does not hold the new row yet, so the search from `row` finds the control
            // that will follow it. Without one, the new item stays last, where it was added.
            if (QQuickItem* next = drawnFrom(row))
                control.item->stackBefore(next);
        }
        made.insert(row, control);
    }
}

void DeskEditorControls::remove(int first, int last)
{
    if (!drawn)
        return;
    // Goes from the end, so taking a row out does not shift those still to be removed.
    for (int row = last; row >= first && row < made.size(); --row)
        drop(made.takeAt(row));
}

void DeskEditorControls::move(int first, int last, int destination)
{
    if (!drawn)
        return;
    const int count = last - first + 1;
    // The model gives the destination as counted before the move. Moving rows 0 to 1 of A B C D E
    // to destination 4 gives 4 - 2 = 2, hence C D A B E.
    const int to = destination > last ? destination - count : destination;
    const QList<Made> moved = made.mid(first, count);
    made.remove(first, count);
    for (int i = 0; i < count; ++i)
        made.insert(to + i, moved[i]);
    // Works backwards, so each moved control is stacked before one already in place: B before E,
    // then A before B.
    for (int row = to + count - 1; row >= to; --row) {
        if (QQuickItem* next = drawnFrom(row + 1); next && made[row].item)
            made[row].item->stackBefore(next);
        else if (made[row].item)
            made[row].item->stackAfter(list()->childItems().constLast());
    }
}

void DeskEditorControls::redraw(int first, int last)
{
    if (!drawn)
        return;
    for (int row = first; row <= last && row < made.size(); ++row) {
        // An unchanged look keeps its control, and with it any state the control holds.
        if (lookOf(nodes_->at(row)) == made[row].look)
            continue;
        // The row is taken out and filled again at the same index, so the loop's count stays
        // valid.
        drop(made.takeAt(row));
        insert(row, row);
    }
}
