// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// A font file whose glyph outlines go to the page: coordinates and advances in thousandths of an em,
// y up, origin at the glyph origin on the baseline; nothing hinted.
class DeskWordFont {
public:
    // None when the file is missing or not a font.
    static std::optional<DeskWordFont> open(const QString& path);

    // The outline of every distinct character of `text`, keyed by the character: {"ha": advance,
    // "o": "m x y l x y q x y cx cy b x y c1x c1y c2x c2y …"}. None for the empty text, or when any
    // character is more than one UTF-16 unit or has no glyph in the font.
    std::optional<QJsonObject> shapes(const QString& text) const;

    // A coordinate as the outline writes it: rounded half away from zero, in plain decimal.
    static QString number(double value);

private:
    struct Face;
    explicit DeskWordFont(std::shared_ptr<const Face> face) : face(std::move(face)) {}

    std::shared_ptr<const Face> face;
};
