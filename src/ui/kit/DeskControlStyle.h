// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The style rules of the shared controls, as plain values. Colours are named by
// their theme role ("selectionInk", "stroke", ...; "label" is the primary label
// colour, "white" and "black" are themselves, "" is clear); the views resolve
// them through the theme.

#include <QString>

#include <optional>

enum class DeskControlButtonKind { primary, selected, secondary, quiet, destructive };

namespace DeskControlStyle {

// One selectable tile, row or chip (`DeskSystemSelectionStyle`).
struct SelectionState {
    bool selected = false;
    bool recessed = false;
    bool enabled = true;
    bool pressed = false;
    bool hovered = false;
    bool focused = false; // keyboard focus
    bool increasedContrast = false;
};

struct SelectionLook {
    QString fill;
    QString outline;
    double outlineWidth = 0;
    double opacity = 1;
    bool semibold = false;
    QString ink; // label colour
    bool operator==(const SelectionLook&) const = default;
};

// The look of a tile. The whole rounded rectangle is its hit area, whatever
// the fill; a disabled tile shows neither hover nor press.
SelectionLook selection(const SelectionState& state);

struct Outline {
    QString color;
    double width = 0;
    bool operator==(const Outline&) const = default;
};

// The outline of a themed text field: invalid wins over focused.
Outline field(bool focused, bool invalid);

struct ButtonLook {
    QString style; // "prominent", "bordered" or "borderless"
    QString tint;
    bool semibold = false;
    std::optional<Outline> outline;
    double cornerRadius = 7; // of the button and its outline
    bool operator==(const ButtonLook&) const = default;
};

ButtonLook controlButton(DeskControlButtonKind kind, bool small);
std::optional<DeskControlButtonKind> controlButtonKind(const QString& raw);

struct Tone {
    QString color;
    double opacity = 1;
    bool operator==(const Tone&) const = default;
};

// The glass plate behind a tab bar (`DeskNavigationGlass`).
struct GlassLook {
    bool material = false; // the blur stand-in under the plate
    double surfaceOpacity = 1;
    Tone outlineTop;
    Tone outlineBottom;
    double shadowOpacity = 0;
    bool operator==(const GlassLook&) const = default;
};

GlassLook navigationGlass(bool dark, bool increasedContrast, bool reduceTransparency);

// The page background of the menu and the control center (`DeskCompanionBackdrop`).
struct BackdropLook {
    bool material = false;
    double gradientOpacity = 1;
    Tone glow;
    bool operator==(const BackdropLook&) const = default;
};

BackdropLook companionBackdrop(bool dark, bool reduceTransparency);

// The opacity of the `surface` fill that stands in for a blur material
// (DeskTheme::Material); 1 under Reduce Transparency.
double materialOpacity(int material, bool reduceTransparency);

// One segment of a segmented picker (`deskSegmentedPicker`): the chosen one on the accent.
struct SegmentLook {
    QString fill;
    QString ink;
    bool semibold = false;
    double opacity = 1;
    bool operator==(const SegmentLook&) const = default;
};

SegmentLook segment(bool selected, bool enabled, bool hovered);

// A check box (`deskCheckbox`): filled with the control tint and marked when on, an outlined field when off.
struct CheckLook {
    QString fill;
    QString outline;
    QString mark; // the tick's colour; "" when off
    double opacity = 1;
    bool operator==(const CheckLook&) const = default;
};

CheckLook checkbox(bool checked, bool enabled, bool pressed);

// A pop-up picker's button (`deskPopUpPicker`): a bordered field, lit while pressed, smaller when small.
struct PopUpLook {
    QString fill;
    QString outline;
    double height = 28;
    double cornerRadius = 7;
    int fontSize = 12;
    double opacity = 1;
    bool operator==(const PopUpLook&) const = default;
};

PopUpLook popUp(bool small, bool enabled, bool pressed);

} // namespace DeskControlStyle
