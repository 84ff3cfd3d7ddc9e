// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskOutfitOptions.h"
#include "pet/model/records/DeskAppearance.h"

#include <QString>

#include <optional>

// The quick-outfit controls' rules over a cat's look: what each control reads and the look each of its
// writes gives. Default choices and unticked boxes are never stored; every write is one new look.
namespace DeskAppearanceEdits {

// A tile or row choice of `eyes`, `fur`, `accessory` or `cursor`. A fur clears the custom base colour
// and "lightColor", an eye choice drops "leftEye" and "rightEye", also when the same value is chosen
// again.
DeskAppearance select(DeskAppearance look, QString DeskAppearance::*field, const QString& value);

// An optional text field read with its default, and written: the default stores nothing.
QString appearanceSelection(const std::optional<QString>& field, const QString& fallback);
DeskAppearance setSelection(DeskAppearance look, std::optional<QString> DeskAppearance::*field,
                            const QString& value, const QString& fallback);

// An optional flag: only true reads as ticked; unticking stores nothing, never false.
bool toggled(const std::optional<bool>& field);
DeskAppearance toggle(DeskAppearance look, std::optional<bool> DeskAppearance::*field, bool on);
// "白爪": as toggle, and either way the four per-paw sock keys go.
DeskAppearance setWhitePaws(DeskAppearance look, bool on);

// One customization key read with its fallback ("garment" reads the fallback while a profession other
// than "none" is worn), and written with the rows' side effects; a map left empty is stored absent.
QString customization(const DeskAppearance& look, const QString& key, const QString& fallback);
DeskAppearance setCustomization(DeskAppearance look, const QString& key, const QString& value,
                                const QString& fallback);

// The base colour shown, 0xRRGGBB: the stored "#…" text, else the fur's preset, else 17181D; a text
// that is no 32-bit hexadecimal number after its first character shows 17181D.
quint32 baseColor(const DeskAppearance& look);
// A picked sRGB colour as "#rrggbb", each component clamped to 0…1, ×255 rounded half away from zero;
// none when a component is not a number.
std::optional<QString> baseColorText(const DeskRgb& color);
// The look with the picked colour; unchanged when it cannot be expressed.
DeskAppearance setBaseColor(DeskAppearance look, const DeskRgb& color);
// "使用预设色": the fur's preset colour again.
DeskAppearance usePresetColor(DeskAppearance look);

// The look wears a weekly wardrobe of the studio.
bool hasWeeklyWardrobe(const DeskAppearance& look);
// "恢复基础装扮" with a weekly wardrobe, else "恢复默认装扮".
QString resetTitle(const DeskAppearance& look);
// The reset confirmation's message.
QString resetMessage(const DeskAppearance& look);
// The default look, keeping only the weekly wardrobe.
DeskAppearance resetLook(const DeskAppearance& look);
// The reset button works while the look differs from its reset.
bool canReset(const DeskAppearance& look);

} // namespace DeskAppearanceEdits
