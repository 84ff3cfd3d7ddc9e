// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskControlStyle.h"

namespace DeskControlStyle {

// Turns the state of a control into the values it is drawn with: fill, ink, outline, opacity and
// sizes, with colours given as theme role names. Each function works from its arguments alone and
// keeps nothing between calls, so equal input gives an equal look. A field that no branch sets
// keeps its header default, and a role left empty draws clear. Where states compete, the order of
// the tests decides, as in selection(), where focus takes the outline before selection does and a
// disabled tile ignores hover and press.
SelectionLook selection(const SelectionState& s)
{
    const bool active = s.enabled && (s.pressed || s.hovered);
    SelectionLook look;
    if (s.selected)
        look.fill = active ? QStringLiteral("selectionHover") : QStringLiteral("selectedFill");
    else if (active || s.recessed)
        look.fill = QStringLiteral("controlFill");

    // The commas tie colour and width into one statement, which keeps the else chain intact. A
    // tile both focused and selected gets selectionInk at width 2, not the selected width of 1.
    if (s.focused)
        look.outline = QStringLiteral("selectionInk"), look.outlineWidth = 2;
    else if (s.selected)
        look.outline =
            s.increasedContrast ? QStringLiteral("selectionInk") : QStringLiteral("selectionStroke"),
        look.outlineWidth = 1;
    else if (active && s.recessed)
        look.outline = QStringLiteral("stroke"), look.outlineWidth = 1;

    look.opacity = !s.enabled ? 0.48 : s.pressed ? 0.82 : 1.0;
    look.semibold = s.selected;
    look.ink = s.selected ? QStringLiteral("selectionInk") : QStringLiteral("label");
    return look;
}

Outline field(bool focused, bool invalid)
{
    if (invalid)
        return {QStringLiteral("danger"), 1.5};
    if (focused)
        return {QStringLiteral("selectionInk"), 1.5};
    return {QStringLiteral("stroke"), 1};
}

ButtonLook controlButton(DeskControlButtonKind kind, bool small)
{
    const double radius = small ? 5 : 7;
    switch (kind) {
    case DeskControlButtonKind::primary:
        return {QStringLiteral("prominent"), QStringLiteral("accent"), true, std::nullopt, radius};
    case DeskControlButtonKind::selected:
        return {QStringLiteral("bordered"), QStringLiteral("selectionInk"), true,
                Outline{QStringLiteral("selectionStroke"), 1}, radius};
    case DeskControlButtonKind::secondary:
        return {QStringLiteral("bordered"), QStringLiteral("label"), false, std::nullopt, radius};
    case DeskControlButtonKind::quiet:
        return {QStringLiteral("borderless"), QStringLiteral("label"), false, std::nullopt, radius};
    case DeskControlButtonKind::destructive:
        return {QStringLiteral("bordered"), QStringLiteral("danger"), false, std::nullopt, radius};
    }
    // Reached only by a value that is none of the named kinds; it gives empty roles and the
    // default radius of 7, even when small is true.
    return {};
}

std::optional<DeskControlButtonKind> controlButtonKind(const QString& raw)
{
    static const struct {
        const char* name;
        DeskControlButtonKind kind;
    } kinds[] = {{"primary", DeskControlButtonKind::primary},
                 {"selected", DeskControlButtonKind::selected},
                 {"secondary", DeskControlButtonKind::secondary},
                 {"quiet", DeskControlButtonKind::quiet},
                 {"destructive", DeskControlButtonKind::destructive}};
    for (const auto& entry : kinds) {
        // The match is exact and case-sensitive: "quiet" is found, "Quiet" gives nullopt. A new
        // kind needs its own row in the table or its name is not recognised.
        if (raw == QLatin1String(entry.name))
            return entry.kind;
    }
    return std::nullopt;
}

GlassLook navigationGlass(bool dark, bool increasedContrast, bool reduceTransparency)
{
    GlassLook look;
    look.material = !reduceTransparency;
    look.surfaceOpacity = reduceTransparency ? 1.0 : dark ? 0.72 : 0.82;
    // Increased contrast is tested before dark, so both edges share one label tone in either
    // appearance and the white top and black bottom edges are dropped.
    if (increasedContrast) {
        look.outlineTop = look.outlineBottom = {QStringLiteral("label"), 0.55};
    } else if (dark) {
        look.outlineTop = {QStringLiteral("white"), 0.29};
        look.outlineBottom = {QStringLiteral("black"), 0.32};
    } else {
        look.outlineTop = {QStringLiteral("white"), 0.94};
        look.outlineBottom = {QStringLiteral("black"), 0.16};
    }
    look.shadowOpacity = dark ? 0.23 : 0.10;
    return look;
}

BackdropLook companionBackdrop(bool dark, bool reduceTransparency)
{
    BackdropLook look;
    look.material = !reduceTransparency;
    look.gradientOpacity = reduceTransparency ? 1.0 : 0.94;
    look.glow = dark ? Tone{QStringLiteral("controlTint"), 0.14} : Tone{QStringLiteral("white"), 0.75};
    return look;
}

double materialOpacity(int material, bool reduceTransparency)
{
    if (reduceTransparency)
        return 1.0;
    // UltraThin, Thin, Regular, Thick, Menu, Popover, HudWindow
    static const double opacities[] = {0.55, 0.68, 0.8, 0.9, 0.9, 0.9, 0.85};
    // Guards the table against a number outside the enum: 7 or -1 gives the Regular value, 0.8.
    // The entries must stay in the order of DeskTheme::Material, whose number is the index.
    if (material < 0 || material >= int(std::size(opacities)))
        return opacities[2];
    return opacities[material];
}

// A selected segment keeps its accent fill under the pointer, a disabled one ignores hover, and an
// idle one stays clear.
SegmentLook segment(bool selected, bool enabled, bool hovered)
{
    SegmentLook look;
    if (selected)
        look.fill = QStringLiteral("accent");
    else if (enabled && hovered)
        look.fill = QStringLiteral("controlFill");
    look.ink = selected ? QStringLiteral("white") : QStringLiteral("label");
    look.semibold = selected;
    look.opacity = enabled ? 1.0 : 0.48;
    return look;
}

CheckLook checkbox(bool checked, bool enabled, bool pressed)
{
    CheckLook look;
    look.fill = checked ? QStringLiteral("controlTint") : QStringLiteral("fieldSurface");
    look.outline = checked ? QString() : QStringLiteral("stroke");
    look.mark = checked ? QStringLiteral("white") : QString();
    // Disabled is tested first, so a disabled box that is still reported as pressed gets 0.48, not
    // 0.82.
    look.opacity = !enabled ? 0.48 : pressed ? 0.82 : 1.0;
    return look;
}

PopUpLook popUp(bool small, bool enabled, bool pressed)
{
    PopUpLook look;
    look.fill = enabled && pressed ? QStringLiteral("selectionHover") : QStringLiteral("controlFill");
    look.outline = QStringLiteral("stroke");
    look.height = small ? 22 : 28;
    look.cornerRadius = small ? 5 : 7;
    look.fontSize = small ? 11 : 12;
    look.opacity = enabled ? 1.0 : 0.48;
    return look;
}

} // namespace DeskControlStyle
