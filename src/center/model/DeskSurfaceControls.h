// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One node of the studio's control tree, identified by `id`.
struct DeskSurfaceControl {
    // One entry of a pick list.
    struct Choice {
        QString title;
        QString value;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    QString id;
    QString kind;
    std::optional<QString> title;
    std::optional<QString> value;
    std::optional<bool> disabled;
    std::optional<bool> selected;
    std::optional<QList<DeskSurfaceControl>> children;
    std::optional<QList<Choice>> options;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> step;
    std::optional<QString> image;
    std::optional<QString> color;
    std::optional<QString> command;
    std::optional<QString> accessibility;
    std::optional<QString> subtitle;
    std::optional<QString> badge;
    std::optional<QString> variant;
    std::optional<QString> wash;

    // The title, or the empty text.
    QString label() const { return title.value_or(QString()); }

    // Defined where the type is complete: the comparison recurses into the children.
    friend bool operator==(const DeskSurfaceControl&, const DeskSurfaceControl&);
};

// The control tree the studio page reports for the native fine editor. Read only: decoded, never written.
struct DeskSurfaceControls {
    QList<DeskSurfaceControl> choices;
    QList<DeskSurfaceControl> inspector;
    QList<DeskSurfaceControl> tools;
    QString tab = QStringLiteral("wardrobe");

    // Nodes nest at most this deep (a node of a column is at depth 1).
    static constexpr int depthLimit = 32;
    // At most this many nodes and pick-list entries together.
    static constexpr int nodeLimit = 5000;
    // The largest message, written again as compact JSON, that is decoded.
    static constexpr qsizetype messageLimit = 5999999;

    // The tree of a JSON object: all four keys required with their types, unknown keys ignored, null
    // for an optional key is absent. Any fault anywhere, a tree deeper or larger than the limits
    // included, fails the whole tree.
    static std::optional<DeskSurfaceControls> decode(const QJsonObject& object);
    // The same from JSON text; none when it is not a JSON object.
    static std::optional<DeskSurfaceControls> decode(const QByteArray& json);
    // A "surfaceControls" message: written again as compact JSON ("type" included), dropped when that
    // is larger than `messageLimit` or does not decode.
    static std::optional<DeskSurfaceControls> fromMessage(const QJsonObject& body);

    friend bool operator==(const DeskSurfaceControls&, const DeskSurfaceControls&) = default;
};
