// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskEditorNodes.h"

#include "center/model/DeskEditorRules.h"

#include <QColor>

namespace {

// Keeps a tree of QObjects in step with plain DeskSurfaceControl records, so QML can bind to them.
// DeskEditorNodes::setNodes() matches new records to existing nodes by identity and passes each
// changed one to setNode(), which updates that node's own children the same way. A node's look and
// range objects store no results: they work them out from the record when read and pass on the
// node's change signals. User input is kept in the node as entered text, and the input methods
// return the messages to send; sending them is left to the caller.
QVariant colour(const std::optional<QString>& text)
{
    const auto rgb = text ? DeskEditorRules::hex(*text) : std::nullopt;
    // The alpha byte is forced to opaque, so 0x566450 becomes 0xff566450. Missing or unreadable
    // text gives transparent instead of an invalid colour.
    return rgb ? QVariant(QColor::fromRgb(QRgb(0xff000000u | *rgb))) : QVariant(QColor(Qt::transparent));
}

QVariantList messages(const QList<DeskEditorRules::Send>& sends)
{
    QVariantList out;
    for (const DeskEditorRules::Send& send : sends)
        out.append(QVariantMap{{QStringLiteral("value"), send.value}, {QStringLiteral("live"), send.live}});
    return out;
}

} // namespace

// The child list, look and range are made with this node as parent, so they live exactly as long
// as it does.
DeskEditorNode::DeskEditorNode(const DeskSurfaceControl& node, QObject* parent)
    : QObject(parent), node_(node), children_(new DeskEditorNodes(this)), look_(new DeskEditorLook(this)),
      range_(new DeskEditorRange(this))
{
    const bool byPosition = DeskEditorRules::keyedByPosition(node_.kind);
    // One rule by kind decides both how the children are identified and whether they may have
    // dividers.
    children_->setNodes(DeskEditorRules::drawnChildren(node_), byPosition, byPosition);
}

// Takes over a new record while the node object, its expanded state and, where possible, the
// entered text survive.
void DeskEditorNode::setNode(const DeskSurfaceControl& node)
{
    if (node == node_)
        return;
    const QString before = text();
    // Compared before the record is replaced. If the page says "5" and the user typed "7", a
    // record that changes just the label keeps "7", while one with the value "6" replaces it.
    const bool valueChanged = node.value != node_.value;
    node_ = node;
    const bool byPosition = DeskEditorRules::keyedByPosition(node_.kind);
    // The children are brought up to date before nodeChanged, so a handler of that signal sees the
    // whole subtree in its new state.
    children_->setNodes(DeskEditorRules::drawnChildren(node_), byPosition, byPosition);
    // The page's value wins over what was entered.
    if (valueChanged)
        entered = node_.value;
    emit nodeChanged();
    // When the page sends back just what was entered, the shown text is the same and no signal
    // goes out.
    if (text() != before)
        emit textChanged();
}

void DeskEditorNode::setDividerBefore(bool divider)
{
    if (divider == dividerBefore_)
        return;
    dividerBefore_ = divider;
    emit dividerBeforeChanged();
}

void DeskEditorNode::setExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    emit expandedChanged();
}

QString DeskEditorNode::accessibility() const
{
    // The label steps in only when no accessibility text is given; an empty one that is given
    // stays empty.
    return node_.accessibility.value_or(node_.label());
}

QVariantList DeskEditorNode::options() const
{
    QVariantList list;
    for (const DeskSurfaceControl::Choice& choice :
         node_.options.value_or(QList<DeskSurfaceControl::Choice>()))
        list.append(
            QVariantMap{{QStringLiteral("title"), choice.title}, {QStringLiteral("value"), choice.value}});
    return list;
}

QVariantList DeskEditorNode::entries() const
{
    QVariantList list;
    // Filled just for the button group with the id "views", the one file() draws with
    // DeskEditorViews.qml; other nodes get an empty list.
    if (node_.kind != QLatin1String("buttons") || node_.id != QLatin1String("views") || !node_.children)
        return list;
    for (const DeskSurfaceControl& child : *node_.children)
        list.append(QVariantMap{{QStringLiteral("id"), child.id},
                                {QStringLiteral("title"), child.label()},
                                {QStringLiteral("disabled"), child.disabled.value_or(false)}});
    return list;
}

QString DeskEditorNode::text() const
{
    // Entered text wins even when it is empty, so a field the user has cleared does not jump back
    // to the page's value.
    return entered ? *entered : node_.value.value_or(QString());
}

QVariant DeskEditorNode::textColor() const
{
    return colour(text());
}

// Shows the new text at once, without waiting for the page, and returns the messages this edit
// calls for.
QVariantList DeskEditorNode::write(const QString& value)
{
    // A range that is not usable takes no input: nothing is stored and nothing is returned for
    // sending.
    if (node_.kind == QLatin1String("range") && !DeskEditorRules::range(node_).usable)
        return {};
    const QString before = text();
    entered = value;
    if (text() != before)
        emit textChanged();
    // The rules get the page's last known value as well as the new one; node_.value itself changes
    // only through setNode().
    return messages(DeskEditorRules::sends(node_.kind, DeskEditorRules::Event::write, node_.value, value));
}

QVariantList DeskEditorNode::submit() const
{
    // Submits the text as shown, which is the page's value when nothing was entered.
    return messages(DeskEditorRules::sends(node_.kind, DeskEditorRules::Event::submit, node_.value, text()));
}

QVariantList DeskEditorNode::click() const
{
    return messages(
        DeskEditorRules::sends(node_.kind, DeskEditorRules::Event::click, node_.value, QString()));
}

QVariantList DeskEditorNode::pick(double red, double green, double blue)
{
    // Going through write() makes the picked colour show at once, since textColor() is read from
    // the entered text.
    return write(DeskEditorRules::colorText(red, green, blue));
}

DeskEditorRange::DeskEditorRange(DeskEditorNode* node) : QObject(node), node(node)
{
    // Both signals matter: the limits and step come from the record, while the number comes from
    // the shown text.
    connect(node, &DeskEditorNode::nodeChanged, this, &DeskEditorRange::changed);
    connect(node, &DeskEditorNode::textChanged, this, &DeskEditorRange::changed);
}

double DeskEditorRange::minimum() const
{
    return DeskEditorRules::range(node->node()).minimum;
}

double DeskEditorRange::maximum() const
{
    const auto r = DeskEditorRules::range(node->node());
    // An unusable range reports its minimum as its maximum too, so the slider has no extent.
    return r.usable ? r.maximum : r.minimum;
}

double DeskEditorRange::step() const
{
    return DeskEditorRules::range(node->node()).step;
}

bool DeskEditorRange::usable() const
{
    return DeskEditorRules::range(node->node()).usable;
}

double DeskEditorRange::number() const
{
    // Reads the node's text rather than the record's value, so the number follows a drag before
    // the page answers.
    return DeskEditorRules::shownNumber(DeskEditorRules::range(node->node()), node->text());
}

QString DeskEditorRange::readout() const
{
    return DeskEditorRules::readout(number());
}

QVariantList DeskEditorRange::move(double number)
{
    // The number is stored as the node's text; the resulting textChanged comes back as `changed`,
    // which updates number() and readout().
    return node->write(DeskEditorRules::numberText(number));
}

QVariantList DeskEditorRange::release() const
{
    // Matches write(), which refuses input for an unusable range, so letting go of one sends
    // nothing.
    if (!usable())
        return {};
    return messages(DeskEditorRules::sends(node->node().kind, DeskEditorRules::Event::release,
                                           node->node().value, node->text()));
}

DeskEditorNodes::DeskEditorNodes(QObject* parent) : QAbstractListModel(parent) {}

// Turns the present rows into the wanted ones with the fewest disturbances to views: a row whose
// identity stays keeps its node object, and with it entered text and expanded state.
void DeskEditorNodes::setNodes(const QList<DeskSurfaceControl>& nodes, bool byPosition, bool dividers)
{
    const QStringList wanted = DeskEditorRules::identities(nodes, byPosition);
    const int before = count();
    // With the same identities in the same order no row is added, moved or removed, and only the
    // records below are compared.
    if (wanted != keys) {
        // Drop the identities that are gone, from the end so the rows above keep their places.
        const QSet<QString> kept(wanted.cbegin(), wanted.cend());
        for (qsizetype row = keys.size() - 1; row >= 0; --row) {
            if (kept.contains(keys[row]))
                continue;
            // Rows go one at a time because those that are gone need not be neighbours; `rows` and
            // `keys` must change together between begin and end.
            beginRemoveRows({}, int(row), int(row));
            DeskEditorNode* gone = rows.takeAt(row);
            keys.removeAt(row);
            endRemoveRows();
            // Deleted later, after the control drawn for it (dropped on the removal above), so no
            // binding of that control sees its node gone.
            gone->deleteLater();
        }
        // Then bring each wanted identity to its place: already there, moved up, or new.
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (i < keys.size() && keys[i] == wanted[i])
                continue;
            // Places before i are already settled, so the search starts there. From A B C to C A
            // D: B is removed, C moves from 1 to 0, A is already in place, and D is not found and
            // is inserted.
            const qsizetype from = keys.indexOf(wanted[i], i);
            if (from > i) {
                beginMoveRows({}, int(from), int(from), {}, int(i));
                rows.move(from, i);
                keys.move(from, i);
                endMoveRows();
            } else {
                beginInsertRows({}, int(i), int(i));
                // The node is made from its record, so the loop below finds them equal and does
                // not announce the new row a second time.
                rows.insert(i, new DeskEditorNode(nodes[i], this));
                keys.insert(i, wanted[i]);
                endInsertRows();
            }
        }
    }
    // From here on rows[i] belongs to nodes[i], so the records can be paired by index.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!(rows[i]->node() == nodes[i])) {
            rows[i]->setNode(nodes[i]);
            // Sent after the node has its new record, because listeners such as
            // DeskEditorControls::redraw() read the node's look right away.
            emit dataChanged(index(int(i)), index(int(i)));
        }
        // Checked even for unchanged records, since the rule looks at the whole list and a row's
        // neighbours may have changed.
        rows[i]->setDividerBefore(dividers && DeskEditorRules::dividerBefore(nodes, i));
    }
    // Sent once at the end, when rows and records agree again; a mere reordering sends nothing.
    if (count() != before)
        emit countChanged();
}

int DeskEditorNodes::rowCount(const QModelIndex& parent) const
{
    // The model is flat: nested children are reached through a node's own list, not through model
    // indexes.
    return parent.isValid() ? 0 : count();
}

QVariant DeskEditorNodes::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != NodeRole)
        return {};
    // Handed out as a QObject pointer; the model's node stays the owner of nothing but its own
    // parts, and the model keeps the node.
    return QVariant::fromValue(static_cast<QObject*>(rows[index.row()]));
}

QHash<int, QByteArray> DeskEditorNodes::roleNames() const
{
    return {{NodeRole, "node"}};
}

DeskEditorLook::DeskEditorLook(DeskEditorNode* node) : QObject(node), node_(node)
{
    // Entered text does not affect the look, so textChanged is not connected.
    connect(node, &DeskEditorNode::nodeChanged, this, &DeskEditorLook::changed);
}

QVariant DeskEditorLook::color() const
{
    return colour(node().color);
}

QVariant DeskEditorLook::wash() const
{
    return colour(node().wash);
}

QString DeskEditorLook::symbol() const
{
    return DeskEditorRules::buttonSymbol(node().id, node().command);
}

QString DeskEditorLook::buttonKind() const
{
    return DeskEditorRules::buttonKind(node());
}

bool DeskEditorLook::fills() const
{
    return DeskEditorRules::buttonFills(node());
}

bool DeskEditorLook::caption() const
{
    return DeskEditorRules::buttonCaption(node().id);
}

QString DeskEditorLook::label() const
{
    return DeskEditorRules::disclosureLabel(node());
}

QString DeskEditorLook::note() const
{
    return DeskEditorRules::headingNote(node());
}

bool DeskEditorLook::standsAside() const
{
    return DeskEditorRules::rowStandsAside(node());
}

// Picks the QML file from the record's kind, refined by command, id or variant. DeskEditorControls
// compares the name to decide whether a row needs a new control.
QString DeskEditorLook::file() const
{
    const QString& kind = node().kind;
    const auto is = [&kind](const char* name) { return kind == QLatin1String(name); };
    // An empty name makes DeskEditorControls draw nothing for the row, though the row keeps its
    // place.
    if (kind.isEmpty())
        return {};
    if (is("h2"))
        return QStringLiteral("DeskEditorHeading.qml");
    if (is("h3"))
        return QStringLiteral("DeskEditorSubheading.qml");
    if (is("p") || is("span") || is("summary") || is("output"))
        return QStringLiteral("DeskEditorNote.qml");
    if (is("button")) {
        const QString command = node().command.value_or(QString());
        // These commands have files of their own and are settled before the button's picture,
        // colour or symbol is considered.
        if (command == QLatin1String("wear-theme") || command == QLatin1String("week-day"))
            return QStringLiteral("DeskEditorOutfitRow.qml");
        if (command == QLatin1String("shape-section"))
            return QStringLiteral("DeskEditorSectionTile.qml");
        // A caption alone needs none of the picture, swatch and symbol.
        const bool captionAlone = node().image.value_or(QString()).isEmpty() &&
                                  !DeskEditorRules::hex(node().color.value_or(QString())) &&
                                  symbol().isEmpty() && caption() && command != QLatin1String("personality");
        // DeskEditorControls::lookOf() compares these two names to decide on a grid cell, so
        // renaming either file means changing it there too.
        return captionAlone ? QStringLiteral("DeskEditorCaptionButton.qml")
                            : QStringLiteral("DeskEditorButton.qml");
    }
    if (is("range"))
        return QStringLiteral("DeskEditorSlider.qml");
    // A checkbox without a variant, or with one other than "switch", is drawn as an ordinary
    // checkbox.
    if (is("checkbox"))
        return node().variant.value_or(QString()) == QLatin1String("switch")
                   ? QStringLiteral("DeskEditorSwitch.qml")
                   : QStringLiteral("DeskEditorCheckbox.qml");
    if (is("select"))
        return QStringLiteral("DeskEditorChoice.qml");
    if (is("text") || is("number"))
        return QStringLiteral("DeskEditorField.qml");
    if (is("color"))
        return QStringLiteral("DeskEditorColor.qml");
    if (is("row"))
        return standsAside() ? QStringLiteral("DeskEditorAsideRow.qml") : QStringLiteral("DeskEditorRow.qml");
    if (is("outfit-card"))
        return QStringLiteral("DeskEditorCard.qml");
    if (is("outfit-heading"))
        return QStringLiteral("DeskEditorCardHeading.qml");
    if (is("buttons")) {
        // The id picks the form of a button group: "views" and "mode" have their own, and other
        // groups become a grid.
        if (node().id == QLatin1String("views"))
            return QStringLiteral("DeskEditorViews.qml");
        return node().id == QLatin1String("mode") ? QStringLiteral("DeskEditorStrip.qml")
                                                  : QStringLiteral("DeskEditorGrid.qml");
    }
    if (is("details") || is("outfit-details"))
        return QStringLiteral("DeskEditorDetails.qml");
    // Lists, sections and unknown kinds stack their children.
    return QStringLiteral("DeskEditorStack.qml");
}
