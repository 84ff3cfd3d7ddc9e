// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskEditorRules.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace DeskEditorRules {

std::optional<unsigned> hex(const QString& text)
{
    // Only the last piece counts, so "#a1b2c3", "##a1b2c3" and "x#a1b2c3" read alike, and a text
    // without any "#" is taken whole. An empty text or a lone "#" leaves no piece.
    const QStringList pieces = text.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString& last = pieces.last();
    if (last.size() != 6)
        return std::nullopt;
    unsigned value = 0;
    for (const QChar c : last) {
        // isDigit() also accepts the digits of other scripts, whose distance from '0' is no digit
        // value; the limit of 128 keeps ASCII digits only.
        const int digit = c.isDigit() && c.unicode() < 128                   ? c.unicode() - '0'
                          : (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ? c.unicode() - 'a' + 10
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                                             : -1;
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits, so "ff8000" ends as 0xFF8000. Six
        // digits fill 24 bits and cannot overflow.
        value = value * 16 + unsigned(digit);
    }
    return value;
}

QString colorText(double red, double green, double blue)
{
    // Components out of 0…1 (extended sRGB) are held at the ends so the text stays six digits; one that is
    // not a number counts as 0.
    const auto byte = [](double c) {
        // The not-a-number test comes first because clamp would pass such a value through, and its
        // conversion to int is undefined. 0.5 gives 127.5, cut to 127, or "7f".
        return std::isnan(c) ? 0 : int(std::trunc(std::clamp(c, 0.0, 1.0) * 255));
    };
    return QString::asprintf("#%02x%02x%02x", byte(red), byte(green), byte(blue));
}

double sliderNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    // Converting back reveals characters that Latin-1 cannot hold; without this check a changed
    // text could be parsed in place of the real one.
    if (text.isEmpty() || QString::fromLatin1(bytes) != text)
        return 0;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars takes a leading minus but no plus, so the plus is stepped over here. A lone "+"
    // then leaves nothing to parse and gives 0.
    if (*first == '+')
        ++first;
    double number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // The whole text must be consumed, so "5px" gives 0 and not 5. The last test is needed because
    // from_chars also reads "inf" and "nan" successfully.
    if (error != std::errc() || end != last || !std::isfinite(number))
        return 0;
    return number;
}

QString numberText(double number)
{
    char buffer[64];
    const double magnitude = std::fabs(number);
    // Choosing the exponent form for very small and very large numbers also keeps the text within
    // the 64-byte buffer: 1e300 in fixed form would need 301 digits. Zero is excluded, so it stays
    // "0.0".
    const bool exponent =
        std::isfinite(number) && magnitude != 0 && (magnitude < 1e-4 || magnitude >= 0x1p53);
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, number,
                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    if (error != std::errc())
        return QStringLiteral("0.0");
    QString text = QString::fromLatin1(buffer, end - buffer);
    // The shortest fixed form of 3 is "3", which becomes "3.0"; 0.25 already has its point and is
    // left as it is.
    if (!exponent && std::isfinite(number) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString readout(double number)
{
    // 0.125 gives 12.5, which rounds to 13 and reads "13%".
    const double percent = std::round(number * 100);
    // The test is on the product, so a finite number that overflows when multiplied by 100 also
    // reads "0%". It also guards the integer conversion below against infinities and not-a-number.
    if (!std::isfinite(percent) || percent == 0)
        return QStringLiteral("0%");
    // Past 2^63 the number no longer fits an integer: written out whole instead.
    if (std::fabs(percent) < 0x1p63)
        return QString::number(qint64(percent)) + QLatin1Char('%');
    return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

Range range(const DeskSurfaceControl& node)
{
    Range r;
    r.minimum = node.minimum.value_or(0);
    r.maximum = node.maximum.value_or(1);
    const double step = node.step.value_or(0.01);
    r.step = std::isfinite(step) && step > 0 ? step : 0.01;
    // A bound that is not a number makes the comparison false, so such a range is not usable
    // either. Equal bounds are usable.
    r.usable = r.minimum <= r.maximum;
    return r;
}

double shownNumber(const Range& range, const QString& text)
{
    // clamp is undefined when the minimum exceeds the maximum, so the usable flag must be tested
    // before it. In a range of 10…20 an unreadable text counts as 0 and shows 10.
    return range.usable ? std::clamp(sliderNumber(text), range.minimum, range.maximum) : range.minimum;
}

QList<Send> sends(const QString& kind, Event event, const std::optional<QString>& nodeValue,
                  const QString& text)
{
    // A node without a tree value counts as different from every text, the empty one included.
    const bool differs = !nodeValue || *nodeValue != text;
    switch (event) {
    case Event::click:
        // A click ignores the kind and the text and sends one empty value that is not live.
        return {{QString(), false}};
    case Event::release:
        return kind == QLatin1String("range") ? QList<Send>{{text, false}} : QList<Send>{};
    case Event::submit:
        return kind == QLatin1String("text") || kind == QLatin1String("number") ? QList<Send>{{text, false}}
                                                                                : QList<Send>{};
    case Event::write:
        break;
    }
    if (kind == QLatin1String("text"))
        return differs ? QList<Send>{{text, true}} : QList<Send>{};
    if (kind == QLatin1String("number")) {
        // The text goes out first as not live, then again as live if it differs from the tree.
        // With "5" in the tree, writing "7" sends "7" twice, and writing "5" sends it once.
        QList<Send> out{{text, false}};
        if (differs)
            out.append({text, true});
        return out;
    }
    // The remaining kinds send every write, changed or not. A range's moves are live and its
    // release sends the closing value as not live; a check box or a colour has only this one
    // message.
    return {{text, kind == QLatin1String("range")}};
}

QString buttonSymbol(const QString& id, const std::optional<QString>& command)
{
    static const QHash<QString, QString> ids{{"mode.0", "rotate.right"},
                                             {"mode.1", "paintbrush.pointed"},
                                             {"undo", "arrow.uturn.backward"},
                                             {"redo", "arrow.uturn.forward"},
                                             {"compare", "eye"}};
    static const QHash<QString, QString> commands{{"view", "eye"},
                                                  {"inspect-tag", "eye"},
                                                  {"clear", "arrow.counterclockwise"},
                                                  {"start-new", "arrow.counterclockwise"},
                                                  {"swap-eyes", "arrow.left.and.right"},
                                                  {"play-voice", "speaker.wave.2"},
                                                  {"profession-scene", "play.fill"},
                                                  {"play-theme", "play.fill"},
                                                  {"surprise-theme", "gift"},
                                                  {"edit-accessories", "slider.horizontal.3"},
                                                  {"week-base", "square.on.square"},
                                                  {"week-fill", "calendar.badge.plus"},
                                                  {"week-clear", "calendar.badge.minus"},
                                                  {"toss-hat", "wind"},
                                                  {"return-hat", "arrow.uturn.up"},
                                                  {"flutter-wings", "sparkles"},
                                                  {"export-card", "square.and.arrow.up"},
                                                  {"card-library", "rectangle.on.rectangle"},
                                                  {"clear-layer", "trash"},
                                                  {"remove-photo-pattern", "trash"},
                                                  {"remove-skin", "trash"},
                                                  {"save-skin", "checkmark"},
                                                  {"duplicate-skin", "plus.square.on.square"},
                                                  {"import-skin", "square.and.arrow.down"},
                                                  {"export-skin", "square.and.arrow.up"}};
    // The id is looked up before the command, so a button with id "undo" keeps the undo arrow
    // whatever its command is.
    if (const auto found = ids.constFind(id); found != ids.cend())
        return *found;
    if (command) {
        if (const auto found = commands.constFind(*command); found != commands.cend())
            return *found;
    }
    return {};
}

QString buttonKind(const DeskSurfaceControl& node)
{
    // Destructive is tested first, so a destructive button that is also selected still looks
    // destructive.
    if (node.variant == QLatin1String("destructive"))
        return QStringLiteral("destructive");
    if (node.selected.value_or(false) || node.variant == QLatin1String("accent"))
        return QStringLiteral("selected");
    return QStringLiteral("secondary");
}

bool buttonFills(const DeskSurfaceControl& node)
{
    // The presence of a variant is enough here; its value does not matter.
    return node.variant.has_value() || node.id.startsWith(QLatin1String("choices")) ||
           node.command == QLatin1String("personality");
}

bool buttonCaption(const QString& id)
{
    return id != QLatin1String("undo") && id != QLatin1String("redo");
}

QStringList identities(const QList<DeskSurfaceControl>& nodes, bool byPosition)
{
    QStringList keys;
    keys.reserve(nodes.size());
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // By position, keys are "0", "1" and so on, so a slot keeps its key when its node changes.
        // By id, two nodes "a" become "a", newline, 0 and "a", newline, 1; the counter starts at 0
        // because the hash creates a missing entry with that value.
        if (byPosition)
            keys.append(QString::number(i));
        else
            keys.append(nodes[i].id + QLatin1Char('\n') + QString::number(seen[nodes[i].id]++));
    }
    return keys;
}

bool dividerBefore(const QList<DeskSurfaceControl>& children, qsizetype index)
{
    // Both bounds are checked before the list is read, so an index outside it, or the first child,
    // simply gives no divider.
    return index > 0 && index < children.size() && children[index].kind == QLatin1String("row") &&
           children[index - 1].kind == QLatin1String("row");
}

namespace {

bool drawsNoChildren(const QString& kind)
{
    static const QStringList leaves{"h2",    "h3",       "p",      "span", "summary", "output", "button",
                                    "range", "checkbox", "select", "text", "number",  "color"};
    return leaves.contains(kind);
}

} // namespace

QList<DeskSurfaceControl> drawnChildren(const DeskSurfaceControl& node)
{
    // Leaf kinds stop here even when they carry children, and absent children give the same empty
    // list as none.
    if (drawsNoChildren(node.kind) || !node.children)
        return {};
    const QList<DeskSurfaceControl>& children = *node.children;
    if (node.kind == QLatin1String("buttons") && node.id == QLatin1String("views"))
        return {};
    // mid() yields an empty list for a heading without children, so no separate check is needed.
    if (node.kind == QLatin1String("outfit-heading"))
        return children.mid(0, 1);
    if (node.kind == QLatin1String("details") || node.kind == QLatin1String("outfit-details")) {
        QList<DeskSurfaceControl> body;
        for (const DeskSurfaceControl& child : children) {
            // Every summary is left out, wherever it stands in the group.
            if (child.kind != QLatin1String("summary"))
                body.append(child);
        }
        return body;
    }
    return children;
}

bool keyedByPosition(const QString& kind)
{
    return kind == QLatin1String("section") || kind == QLatin1String("outfit-card");
}

QString disclosureLabel(const DeskSurfaceControl& node)
{
    if (!node.children || node.children->isEmpty())
        return node.kind == QLatin1String("details") ? QStringLiteral("更多设置") : QString();
    // The first child gives the label whatever its kind, so a group has to put its summary first
    // for the two to match.
    return node.children->first().label();
}

QString headingNote(const DeskSurfaceControl& node)
{
    // A heading with a single child yields that child's label here, although drawnChildren() draws
    // the same child.
    return node.children && !node.children->isEmpty() ? node.children->last().label() : QString();
}

bool rowStandsAside(const DeskSurfaceControl& node)
{
    if (!node.children || node.children->isEmpty())
        return false;
    const QString& kind = node.children->first().kind;
    // Only the first child decides: a slider after a text does not count.
    return kind == QLatin1String("range") || kind == QLatin1String("checkbox");
}

namespace {

// The result points into the caller's list, so it must not be kept beyond that list's life or a
// change to it.
const DeskSurfaceControl* saveNode(const QList<DeskSurfaceControl>& tools)
{
    for (const DeskSurfaceControl& tool : tools) {
        if (tool.id == QLatin1String("save"))
            return &tool;
    }
    return nullptr;
}

} // namespace

QString applyTitle(const QList<DeskSurfaceControl>& tools)
{
    const DeskSurfaceControl* save = saveNode(tools);
    // The fallback title covers both a missing save node and one without a title.
    return save && save->title ? *save->title : QStringLiteral("应用外观");
}

bool applyEnabled(const QList<DeskSurfaceControl>& tools)
{
    const DeskSurfaceControl* save = saveNode(tools);
    return save && save->disabled == false;
}

QList<DeskSurfaceControl> stripTools(const QList<DeskSurfaceControl>& tools)
{
    QList<DeskSurfaceControl> strip;
    for (const DeskSurfaceControl& tool : tools) {
        // Duplicates of the save node are dropped too, although the apply button reads only the
        // first.
        if (tool.id != QLatin1String("save"))
            strip.append(tool);
    }
    return strip;
}

} // namespace DeskEditorRules
