// SPDX-License-Identifier: GPL-3.0-or-later
// The studio's control tree: any JSON text either decodes whole, within the depth and node limits, or
// is refused; a decoded tree decodes again the same from the same text.
#include "FuzzSupport.h"

#include "center/model/DeskSurfaceControls.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdint>

namespace {

// The longest chain of nodes: an empty list gives 0, a leaf 1, and a node whose only child is a
// leaf 2.
int depth(const QList<DeskSurfaceControl>& nodes)
{
    int deepest = 0;
    for (const DeskSurfaceControl& node : nodes)
        deepest = std::max(deepest, 1 + (node.children ? depth(*node.children) : 0));
    return deepest;
}

// Options weigh as much as nodes: a node with three options and one plain child counts 1 + 3 + 1 =
// 5.
int count(const QList<DeskSurfaceControl>& nodes)
{
    int total = 0;
    for (const DeskSurfaceControl& node : nodes)
        total +=
            1 + (node.options ? int(node.options->size()) : 0) + (node.children ? count(*node.children) : 0);
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<DeskSurfaceControls> tree = DeskSurfaceControls::decode(input);
    if (!tree)
        return 0;
    // A second parse by Qt, so the tab can be compared with the text itself rather than with the
    // decoder's own result.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    FUZZ_CHECK(document.isObject());
    FUZZ_CHECK(document.object().value(QLatin1StringView("tab")).toString() == tree->tab);
    for (const auto* column : {&tree->choices, &tree->inspector, &tree->tools}) {
        FUZZ_CHECK(depth(*column) <= DeskSurfaceControls::depthLimit);
        for (const DeskSurfaceControl& node : *column)
            FUZZ_CHECK(!node.id.isNull() && !node.kind.isNull());
    }
    // The three columns share one node limit, whereas the depth limit above holds for each column
    // alone.
    FUZZ_CHECK(count(tree->choices) + count(tree->inspector) + count(tree->tools) <=
               DeskSurfaceControls::nodeLimit);
    // This time from the parsed object, so both decode overloads must agree on the tree.
    const std::optional<DeskSurfaceControls> again = DeskSurfaceControls::decode(document.object());
    FUZZ_CHECK(again && *again == *tree);
    // fromMessage may refuse what decode took, but a tree it does return must be the same one.
    const std::optional<DeskSurfaceControls> message = DeskSurfaceControls::fromMessage(document.object());
    FUZZ_CHECK(!message || *message == *tree);
    return 0;
}
