// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskStyle.h"

#include "ui/kit/DeskControlStyle.h"

#include <algorithm>

namespace {

// Passes the DeskControlStyle rules on to QML by calling the function of the same name and copying
// the look it returns into a QVariantMap. The map keys are strings that QML looks up at run time,
// so renaming one here breaks its readers without a compile error. Nested tones become maps of
// their own through tone(). roundedRectPath() stands apart: it builds its SVG text here, with
// number() formatting each coordinate.
QVariantMap tone(const DeskControlStyle::Tone& tone)
{
    return {{QStringLiteral("color"), tone.color}, {QStringLiteral("opacity"), tone.opacity}};
}

// Fixed notation with three decimals: 12.5 gives "12.500". It keeps exponents out of the path, and
// QString::number uses a point whatever the locale.
QString number(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

QVariantMap DeskStyle::selection(bool selected, bool recessed, bool enabled, bool pressed, bool hovered,
                                 bool focused, bool increasedContrast) const
{
    // The braces fill SelectionState by position. All seven values are bool, so a changed field
    // order in the struct would compile and swap states silently.
    const auto look = DeskControlStyle::selection(
        {selected, recessed, enabled, pressed, hovered, focused, increasedContrast});
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("outline"), look.outline},
            {QStringLiteral("outlineWidth"), look.outlineWidth},
            {QStringLiteral("opacity"), look.opacity},
            {QStringLiteral("semibold"), look.semibold},
            {QStringLiteral("ink"), look.ink}};
}

QVariantMap DeskStyle::field(bool focused, bool invalid) const
{
    const auto outline = DeskControlStyle::field(focused, invalid);
    return {{QStringLiteral("outline"), outline.color}, {QStringLiteral("outlineWidth"), outline.width}};
}

QVariantMap DeskStyle::segment(bool selected, bool enabled, bool hovered) const
{
    const auto look = DeskControlStyle::segment(selected, enabled, hovered);
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("ink"), look.ink},
            {QStringLiteral("semibold"), look.semibold},
            {QStringLiteral("opacity"), look.opacity}};
}

QVariantMap DeskStyle::checkbox(bool checked, bool enabled, bool pressed) const
{
    const auto look = DeskControlStyle::checkbox(checked, enabled, pressed);
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("outline"), look.outline},
            {QStringLiteral("mark"), look.mark},
            {QStringLiteral("opacity"), look.opacity}};
}

QVariantMap DeskStyle::popUp(bool small, bool enabled, bool pressed) const
{
    const auto look = DeskControlStyle::popUp(small, enabled, pressed);
    return {{QStringLiteral("fill"), look.fill},         {QStringLiteral("outline"), look.outline},
            {QStringLiteral("height"), look.height},     {QStringLiteral("cornerRadius"), look.cornerRadius},
            {QStringLiteral("fontSize"), look.fontSize}, {QStringLiteral("opacity"), look.opacity}};
}

QVariantMap DeskStyle::controlButton(const QString& kind, bool small) const
{
    const auto look = DeskControlStyle::controlButton(
        DeskControlStyle::controlButtonKind(kind).value_or(DeskControlButtonKind::secondary), small);
    // QML gets plain values in place of the optional outline: without one, the colour is empty and
    // the width 0, so both keys exist for every kind.
    return {{QStringLiteral("style"), look.style},
            {QStringLiteral("tint"), look.tint},
            {QStringLiteral("semibold"), look.semibold},
            {QStringLiteral("outline"), look.outline ? look.outline->color : QString()},
            {QStringLiteral("outlineWidth"), look.outline ? look.outline->width : 0.0},
            {QStringLiteral("cornerRadius"), look.cornerRadius}};
}

QVariantMap DeskStyle::navigationGlass(bool dark, bool increasedContrast, bool reduceTransparency) const
{
    const auto look = DeskControlStyle::navigationGlass(dark, increasedContrast, reduceTransparency);
    return {{QStringLiteral("material"), look.material},
            {QStringLiteral("surfaceOpacity"), look.surfaceOpacity},
            {QStringLiteral("outlineTop"), tone(look.outlineTop)},
            {QStringLiteral("outlineBottom"), tone(look.outlineBottom)},
            {QStringLiteral("shadowOpacity"), look.shadowOpacity}};
}

QVariantMap DeskStyle::companionBackdrop(bool dark, bool reduceTransparency) const
{
    const auto look = DeskControlStyle::companionBackdrop(dark, reduceTransparency);
    return {{QStringLiteral("material"), look.material},
            {QStringLiteral("gradientOpacity"), look.gradientOpacity},
            {QStringLiteral("glow"), tone(look.glow)}};
}

double DeskStyle::materialOpacity(int material, bool reduceTransparency) const
{
    return DeskControlStyle::materialOpacity(material, reduceTransparency);
}

QString DeskStyle::roundedRectPath(double x, double y, double width, double height, double radius) const
{
    // A flat or negative size gives an empty path. This also keeps the upper bound of the clamp
    // below above zero, as std::clamp needs its bounds in order.
    if (width <= 0 || height <= 0)
        return {};
    // The radius is held to half the shorter side so that neighbouring corners cannot overlap: 100
    // by 40 with radius 50 gives 20, a pill shape.
    const double r = std::clamp(radius, 0.0, std::min(width, height) / 2);
    const double right = x + width;
    const double bottom = y + height;
    QString path = QStringLiteral("M %1 %2 H %3").arg(number(x + r), number(y), number(right - r));
    // Filling %1 first sets both radii and leaves %2 and %3 for the end point, so one template
    // serves all four corners. The last flag, 1, is the sweep direction, clockwise like the path
    // itself.
    const QString arc = QStringLiteral(" A %1 %1 0 0 1 %2 %3").arg(number(r));
    // For 100 by 40 at (0, 0) with r 20, the path starts M 20 0 H 80 and this arc ends at 100 20;
    // the V that follows stays at 20, as the straight side has no length left.
    path += arc.arg(number(right), number(y + r));
    path += QStringLiteral(" V %1").arg(number(bottom - r));
    path += arc.arg(number(right - r), number(bottom));
    path += QStringLiteral(" H %1").arg(number(x + r));
    path += arc.arg(number(x), number(bottom - r));
    path += QStringLiteral(" V %1").arg(number(y + r));
    path += arc.arg(number(x + r), number(y));
    return path + QStringLiteral(" Z");
}
