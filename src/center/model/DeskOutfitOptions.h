// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"
#include "pet/model/records/DeskRgb.h"

#include <QList>
#include <QString>

#include <optional>

// The look vocabulary of the quick-outfit controls: the option tiles of the four pictured fields, the
// choice lists of the pop-up and segmented rows and the preset base colours. The ids are the values a
// look stores, read by the pet page and the studio.

// The categories of the quick-outfit controls; the raw value is the title shown.
enum class DeskOutfitCategory { eyes, coat, accessories, cursor };
QString rawValue(DeskOutfitCategory category);
template <> QList<DeskOutfitCategory> allCases<DeskOutfitCategory>();

// One pictured option of a look field.
struct DeskOutfitOption {
    QString id;
    QString title;
    // Gradient stops 0xRRGGBB, top-leading to bottom-trailing; a symbol's tint is the first.
    QList<quint32> tones;
    std::optional<quint32> pupil;
    std::optional<quint32> iris;
    QString symbol; // empty: none
    bool thumbnail = false;

    // The colour `value` moved `lift` (0 to 1) of the way to white.
    static DeskRgb color(quint32 value, double lift);
};

// What a tile shows, by the first rule that applies.
struct DeskTilePicture {
    enum Kind { thumbnail, symbolImage, swatch };
    Kind kind = swatch;
    QString symbol;       // symbolImage: the name
    DeskRgb tint;         // symbolImage: the first tone, lifted 0.35 when dark
    QList<DeskRgb> tones; // swatch: the gradient stops
    std::optional<DeskRgb> iris;
    std::optional<DeskRgb> pupil;
    double irisSize = 0;  // 12 with an iris
    double pupilSize = 0; // 9 with an iris, else 8
};
// The tile picture of `option`; `pictureExists` tells whether the accessory picture of its id exists.
DeskTilePicture tilePicture(const DeskOutfitOption& option, bool dark, bool pictureExists);

// The adaptive grid of a tile group `width` wide: as many columns at least 32 wide, 5 apart, as fit
// (at least one), each at most 44 wide.
struct DeskTileGrid {
    int columns = 1;
    double cellWidth = 32;
};
DeskTileGrid tileGrid(double width);

// The four pictured fields' options, in display order.
const QList<DeskOutfitOption>& eyeOptions();
const QList<DeskOutfitOption>& furOptions();
const QList<DeskOutfitOption>& headAccessories();
const QList<DeskOutfitOption>& cursorOptions();

// One entry of a pop-up or segmented row: the stored id and the title shown.
struct DeskOutfitChoice {
    QString id;
    QString title;
    bool operator==(const DeskOutfitChoice&) const = default;
};
using DeskOutfitChoices = QList<DeskOutfitChoice>;

namespace DeskOutfitLists {
const DeskOutfitChoices& patterns();
const DeskOutfitChoices& olderPatterns();
// The pattern row's entries: the stored older pattern first (only while it is worn), then the patterns.
DeskOutfitChoices patternChoices(const std::optional<QString>& stored);
const DeskOutfitChoices& tailTips();
const DeskOutfitChoices& builds();
const DeskOutfitChoices& coatLengths();
const DeskOutfitChoices& tailLofts();
const DeskOutfitChoices& garments();
const DeskOutfitChoices& neckwear();
const DeskOutfitChoices& bandanaStyles();
const DeskOutfitChoices& collars();
const DeskOutfitChoices& bags();
} // namespace DeskOutfitLists

// The preset base colour 0xRRGGBB of a fur, none for a fur without one.
std::optional<quint32> presetBaseColor(const QString& fur);
