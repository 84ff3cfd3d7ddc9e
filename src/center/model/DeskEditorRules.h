// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskSurfaceControls.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The fine editor's rules that need no view: colour texts, the slider's numbers, what a control sends,
// which icon a button shows, how a node list keeps its controls and how the editor's header reads the
// tools.
namespace DeskEditorRules {

// A colour text: the last non-empty piece between "#" signs, exactly six hexadecimal digits, as
// 0xRRGGBB; none otherwise.
std::optional<unsigned> hex(const QString& text);
// A picked colour's sRGB components (0…1) as "#rrggbb", each held within 0…1 (not a number as 0), ×255
// and truncated toward zero.
QString colorText(double red, double green, double blue);

// The slider's number of a value text: a finite decimal number, else 0.
double sliderNumber(const QString& text);
// The shortest text that reads back as the same number, always with a fraction ("1.0"), in exponent form
// below 0.0001 ("1e-05") and from 2^53 on.
QString numberText(double number);
// The readout: ×100, halves away from zero, then "%"; a number that is not finite reads "0%".
QString readout(double number);

// A range's bounds and step. A step of 0 or less (or not finite) counts as 0.01; a range whose minimum
// exceeds its maximum is not usable: drawn disabled at its minimum, it sends nothing.
struct Range {
    double minimum = 0;
    double maximum = 1;
    double step = 0.01;
    bool usable = true;
};
Range range(const DeskSurfaceControl& node);
// The number a range's slider shows for a value text: its slider number held within the range, the
// minimum when the range is not usable.
double shownNumber(const Range& range, const QString& text);

// What the user did on a control.
enum class Event {
    write,   // the control's value text was set: typed, toggled, moved, chosen or picked
    release, // the end of a slider drag or click
    submit,  // Return in a text field
    click,   // a button
};
struct Send {
    QString value;
    bool live = false;
    friend bool operator==(const Send&, const Send&) = default;
};
// The "activate" messages, in order, for an event on a node of `kind` whose tree value is `nodeValue`,
// `text` being the control's value after the event.
QList<Send> sends(const QString& kind, Event event, const std::optional<QString>& nodeValue,
                  const QString& text);

// A plain button's system symbol by its id, then its command; empty when none.
QString buttonSymbol(const QString& id, const std::optional<QString>& command);
// A plain button's look: "destructive", "selected" or "secondary".
QString buttonKind(const DeskSurfaceControl& node);
// Whether a plain button's label fills the width.
bool buttonFills(const DeskSurfaceControl& node);
// Whether a plain button shows its title (undo and redo show only their icon).
bool buttonCaption(const QString& id);

// The identities of a node list's controls: by id (siblings sharing an id told apart by their
// occurrence), or by position.
QStringList identities(const QList<DeskSurfaceControl>& nodes, bool byPosition);
// Whether the child at `index` of a section or card stands after a divider: a row after a row.
bool dividerBefore(const QList<DeskSurfaceControl>& children, qsizetype index);
// The children a node draws as controls, in order (a collapsible group leaves out its "summary" children,
// a card heading draws its first child only, the "views" menu none); the others draw none of theirs.
QList<DeskSurfaceControl> drawnChildren(const DeskSurfaceControl& node);
// Whether a node keeps its children's controls by position ("section" and "outfit-card").
bool keyedByPosition(const QString& kind);
// The label of a collapsible group.
QString disclosureLabel(const DeskSurfaceControl& node);
// A card heading's trailing note: its last child's title.
QString headingNote(const DeskSurfaceControl& node);
// Whether a "row" stands aside for its children (its first child is a slider or a check box).
bool rowStandsAside(const DeskSurfaceControl& node);

// The editor header's apply button, from the save node (the first tool whose id is "save").
QString applyTitle(const QList<DeskSurfaceControl>& tools);
bool applyEnabled(const QList<DeskSurfaceControl>& tools);
// The tool strip's nodes: every tool but the save nodes.
QList<DeskSurfaceControl> stripTools(const QList<DeskSurfaceControl>& tools);

} // namespace DeskEditorRules
