// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskSurfaceControls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// One decoding pass: counts nodes, tracks depth and stops at the first fault.
class Decoder {
public:
    // Shared by all the readers below. The scalar readers clear it and carry on, so a caller must
    // test it before using what they returned. Nothing sets it back to true, so a decoder that has
    // failed is finished.
    bool ok = true;

    // Decodes one array of controls and calls node for each element, which calls back here for its
    // children. One bad element discards the whole list.
    std::optional<QList<DeskSurfaceControl>> nodes(const QJsonValue& value, int depth)
    {
        // A missing key arrives as undefined and fails here too, which makes all three columns
        // required.
        if (!value.isArray())
            return fail<QList<DeskSurfaceControl>>();
        const QJsonArray array = value.toArray();
        // An empty array passes at any depth, so a control at the depth limit may still carry an
        // empty children list.
        if (!array.isEmpty() && depth > DeskSurfaceControls::depthLimit)
            return fail<QList<DeskSurfaceControl>>();
        QList<DeskSurfaceControl> list;
        list.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (!count())
                return fail<QList<DeskSurfaceControl>>();
            auto node = this->node(element, depth);
            if (!node)
                return fail<QList<DeskSurfaceControl>>();
            list.append(std::move(*node));
        }
        return list;
    }

private:
    // Runs on across the three columns and includes the options of each control, so the limit
    // holds for the whole tree.
    int seen = 0;

    template <typename T> std::optional<T> fail()
    {
        ok = false;
        return std::nullopt;
    }

    // Counts before comparing, so exactly nodeLimit elements pass and the next one fails.
    bool count() { return ++seen <= DeskSurfaceControls::nodeLimit; }

    // Null and missing are both absent.
    static QJsonValue present(const QJsonObject& object, QLatin1StringView key)
    {
        const QJsonValue v = object.value(key);
        return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
    }

    // Absent gives none without a fault. A value of the wrong type clears ok and returns an empty
    // string, which node throws away when it tests the flag.
    std::optional<QString> text(const QJsonObject& object, QLatin1StringView key)
    {
        const QJsonValue v = present(object, key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString())
            ok = false;
        return v.toString();
    }
    std::optional<bool> flag(const QJsonObject& object, QLatin1StringView key)
    {
        const QJsonValue v = present(object, key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isBool())
            ok = false;
        return v.toBool();
    }
    std::optional<double> number(const QJsonObject& object, QLatin1StringView key)
    {
        const QJsonValue v = present(object, key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isDouble())
            ok = false;
        return v.toDouble();
    }
    // A required string: present, not null, a string.
    QString required(const QJsonObject& object, QLatin1StringView key)
    {
        const QJsonValue v = object.value(key);
        if (!v.isString())
            ok = false;
        return v.toString();
    }

    // Each option uses up one of the counted nodes, and both its title and value must be strings.
    std::optional<QList<DeskSurfaceControl::Choice>> choices(const QJsonValue& value)
    {
        if (!value.isArray())
            return fail<QList<DeskSurfaceControl::Choice>>();
        const QJsonArray array = value.toArray();
        QList<DeskSurfaceControl::Choice> list;
        list.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (!count() || !element.isObject())
                return fail<QList<DeskSurfaceControl::Choice>>();
            const QJsonObject object = element.toObject();
            DeskSurfaceControl::Choice choice{required(object, QLatin1StringView("title")),
                                              required(object, QLatin1StringView("value"))};
            if (!ok)
                return std::nullopt;
            list.append(std::move(choice));
        }
        return list;
    }

    // Reads all the plain fields first and tests ok once after them, then goes on to the nested
    // lists. Keys it does not ask for are ignored, and kind may be any string.
    std::optional<DeskSurfaceControl> node(const QJsonValue& value, int depth)
    {
        if (!value.isObject())
            return fail<DeskSurfaceControl>();
        const QJsonObject o = value.toObject();
        using L = QLatin1StringView;
        DeskSurfaceControl n;
        n.id = required(o, L("id"));
        n.kind = required(o, L("kind"));
        n.title = text(o, L("title"));
        n.value = text(o, L("value"));
        n.disabled = flag(o, L("disabled"));
        n.selected = flag(o, L("selected"));
        n.minimum = number(o, L("minimum"));
        n.maximum = number(o, L("maximum"));
        n.step = number(o, L("step"));
        n.image = text(o, L("image"));
        n.color = text(o, L("color"));
        n.command = text(o, L("command"));
        n.accessibility = text(o, L("accessibility"));
        n.subtitle = text(o, L("subtitle"));
        n.badge = text(o, L("badge"));
        n.variant = text(o, L("variant"));
        n.wash = text(o, L("wash"));
        if (!ok)
            return std::nullopt;
        // A null or missing list leaves the field unset, while an empty array gives an empty list.
        if (const QJsonValue options = present(o, L("options")); !options.isUndefined()) {
            n.options = choices(options);
            // A failed list comes back as none, which looks just like an absent one; only the flag
            // tells them apart.
            if (!ok)
                return std::nullopt;
        }
        if (const QJsonValue children = present(o, L("children")); !children.isUndefined()) {
            // The depth is checked before descending.
            n.children = nodes(children, depth + 1);
            if (!ok)
                return std::nullopt;
        }
        return n;
    }
};

} // namespace

// Compares member by member, and so also descends into the children.
bool operator==(const DeskSurfaceControl&, const DeskSurfaceControl&) = default;

// Gives a whole tree or none: a fault in one column drops the columns already decoded.
std::optional<DeskSurfaceControls> DeskSurfaceControls::decode(const QJsonObject& object)
{
    // One decoder serves all three columns, so they share a single node count.
    Decoder decoder;
    DeskSurfaceControls tree;
    const QJsonValue tab = object.value(QLatin1StringView("tab"));
    if (!tab.isString())
        return std::nullopt;
    tree.tab = tab.toString();
    // Top-level controls are at depth 1, and each children list adds one.
    for (auto [key, column] : {std::pair{"choices", &tree.choices}, std::pair{"inspector", &tree.inspector},
                               std::pair{"tools", &tree.tools}}) {
        auto nodes = decoder.nodes(object.value(QLatin1StringView(key)), 1);
        if (!nodes)
            return std::nullopt;
        *column = std::move(*nodes);
    }
    return tree;
}

// Malformed JSON and a root that is not an object both give none.
std::optional<DeskSurfaceControls> DeskSurfaceControls::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return decode(document.object());
}

std::optional<DeskSurfaceControls> DeskSurfaceControls::fromMessage(const QJsonObject& body)
{
    // Written out again only to measure it: the limit applies to the compact UTF-8 size in bytes,
    // not to the text as it was sent. A size equal to the limit passes, and the object itself is
    // then decoded, not these bytes.
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (json.size() > messageLimit)
        return std::nullopt;
    return decode(body);
}
