// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskSurfaceControls.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DeskEditorLook;
class DeskEditorNodes;
class DeskEditorRange;

// One drawn node of the studio's control tree and the state its control keeps: the value last entered
// and whether its group is open; how it is drawn is its `look`. It lives as long as the node keeps its
// identity in its list, so a new tree updates it in place and only what changed notifies.
class DeskEditorNode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its node list")
    Q_PROPERTY(QString nodeId READ nodeId NOTIFY nodeChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY nodeChanged)
    Q_PROPERTY(QString title READ title NOTIFY nodeChanged)
    Q_PROPERTY(bool disabled READ disabled NOTIFY nodeChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY nodeChanged)
    Q_PROPERTY(QString command READ command NOTIFY nodeChanged)
    Q_PROPERTY(QString variant READ variant NOTIFY nodeChanged)
    Q_PROPERTY(bool hasVariant READ hasVariant NOTIFY nodeChanged)
    Q_PROPERTY(QString image READ image NOTIFY nodeChanged)
    Q_PROPERTY(QString accessibility READ accessibility NOTIFY nodeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY nodeChanged)
    Q_PROPERTY(bool hasBadge READ hasBadge NOTIFY nodeChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY nodeChanged)
    // {title, value} per entry of a "select".
    Q_PROPERTY(QVariantList options READ options NOTIFY nodeChanged)
    // The "views" menu's entries: {id, title, disabled} per child.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY nodeChanged)
    // How it is drawn; a range's slider.
    Q_PROPERTY(DeskEditorLook* look READ look CONSTANT)
    Q_PROPERTY(DeskEditorRange* range READ range CONSTANT)
    // Set by the list: a divider stands before this control.
    Q_PROPERTY(bool dividerBefore READ dividerBefore NOTIFY dividerBeforeChanged)
    // The controls of the children it draws.
    Q_PROPERTY(DeskEditorNodes* children READ children CONSTANT)
    // The value text: the value last entered, else the node's, else empty.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // The value text read as a colour; transparent when it reads as none.
    Q_PROPERTY(QVariant textColor READ textColor NOTIFY textChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
public:
    explicit DeskEditorNode(const DeskSurfaceControl& node, QObject* parent = nullptr);

    const DeskSurfaceControl& node() const { return node_; }
    // A new tree's node of the same identity: a changed value replaces the one last entered.
    void setNode(const DeskSurfaceControl& node);
    void setDividerBefore(bool divider);

    QString nodeId() const { return node_.id; }
    QString kind() const { return node_.kind; }
    QString title() const { return node_.label(); }
    bool disabled() const { return node_.disabled.value_or(false); }
    bool selected() const { return node_.selected.value_or(false); }
    QString command() const { return node_.command.value_or(QString()); }
    QString variant() const { return node_.variant.value_or(QString()); }
    bool hasVariant() const { return node_.variant.has_value(); }
    QString image() const { return node_.image.value_or(QString()); }
    QString accessibility() const;
    QString subtitle() const { return node_.subtitle.value_or(QString()); }
    bool hasBadge() const { return node_.badge.has_value(); }
    QString badge() const { return node_.badge.value_or(QString()); }
    QVariantList options() const;
    QVariantList entries() const;
    DeskEditorLook* look() const { return look_; }
    DeskEditorRange* range() const { return range_; }
    bool dividerBefore() const { return dividerBefore_; }
    DeskEditorNodes* children() const { return children_; }
    QString text() const;
    QVariant textColor() const;
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

    // The user's acts, each answered with the "activate" messages to send, in order: {value, live}.
    // A value written through the control ("text" sends nothing for the write itself, but for a text
    // that differs from the node's value); the end of a slider drag; Return; a click.
    Q_INVOKABLE QVariantList write(const QString& text);
    Q_INVOKABLE QVariantList submit() const;
    Q_INVOKABLE QVariantList click() const;
    // A picked colour's sRGB components, written as "#rrggbb".
    Q_INVOKABLE QVariantList pick(double red, double green, double blue);

signals:
    void nodeChanged();
    void textChanged();
    void expandedChanged();
    void dividerBeforeChanged();

private:
    DeskSurfaceControl node_;
    std::optional<QString> entered;
    bool expanded_ = false;
    bool dividerBefore_ = false;
    DeskEditorNodes* children_;
    DeskEditorLook* look_;
    DeskEditorRange* range_;
};

// How a node is drawn, read from the node by the editor's rules: the file that draws it, its colours, a
// button's symbol, kind and width, a group's label, a heading's note and whether a row stands aside.
class DeskEditorLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its node")
    // A colour text read as a colour, the swatch, the row's wash; transparent when it reads as none.
    Q_PROPERTY(QVariant color READ color NOTIFY changed)
    Q_PROPERTY(QVariant wash READ wash NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString buttonKind READ buttonKind NOTIFY changed)
    Q_PROPERTY(bool fills READ fills NOTIFY changed)
    Q_PROPERTY(bool caption READ caption NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool standsAside READ standsAside NOTIFY changed)
public:
    explicit DeskEditorLook(DeskEditorNode* node);

    // The file that draws the node, by kind (and a button's command, a row's first child, a group's id);
    // none for a node without a kind.
    QString file() const;
    QVariant color() const;
    QVariant wash() const;
    QString symbol() const;
    QString buttonKind() const;
    bool fills() const;
    bool caption() const;
    QString label() const;
    QString note() const;
    bool standsAside() const;

signals:
    void changed();

private:
    const DeskSurfaceControl& node() const { return node_->node(); }

    DeskEditorNode* node_;
};

// The slider of a "range" node: its bounds, its number and readout, and its drag. `usable` false: drawn
// disabled at its minimum, sending nothing.
class DeskEditorRange : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its node")
    Q_PROPERTY(double minimum READ minimum NOTIFY changed)
    Q_PROPERTY(double maximum READ maximum NOTIFY changed)
    Q_PROPERTY(double step READ step NOTIFY changed)
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    // The node's value text as a number held within the bounds (at the minimum when not usable), and
    // its readout.
    Q_PROPERTY(double number READ number NOTIFY changed)
    Q_PROPERTY(QString readout READ readout NOTIFY changed)
public:
    explicit DeskEditorRange(DeskEditorNode* node);

    double minimum() const;
    double maximum() const;
    double step() const;
    bool usable() const;
    double number() const;
    QString readout() const;

    // A new number, written through the node as its text; the end of a drag. Each answers the node's
    // "activate" messages, as the node's acts do.
    Q_INVOKABLE QVariantList move(double number);
    Q_INVOKABLE QVariantList release() const;

signals:
    void changed();

private:
    DeskEditorNode* node;
};

// One node list of the tree, a row per drawn control: a new list keeps the rows, and so the controls,
// of the identities it shares with the old one (by id, or by position in a section or card), moves
// them into the new order, and only adds and removes the others. A kept row whose node changed reports
// its data changed.
class DeskEditorNodes : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the editor's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NodeRole = Qt::UserRole + 1 };

    explicit DeskEditorNodes(QObject* parent = nullptr);

    // The list's nodes; `byPosition` keys them by position instead of id, `dividers` marks a row after
    // a row.
    void setNodes(const QList<DeskSurfaceControl>& nodes, bool byPosition = false, bool dividers = false);
    int count() const { return int(rows.size()); }
    DeskEditorNode* at(int row) const { return rows.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<DeskEditorNode*> rows;
    QStringList keys;
};
