// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskWordFont.h"

#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

// Loads a scalable font with FreeType and turns the characters of a text into outline strings for
// the page. Opening a font fixes the scale from its own units to thousandths of an em; for each
// distinct character, shapes loads the unscaled glyph and lets FreeType walk its contours, calling
// back into Outline, which collects the tokens. Copies of a DeskWordFont share one Face, freed
// with the last of them; as loading a glyph overwrites that face's single glyph slot, calls on
// copies must not overlap.
struct DeskWordFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double scale = 1; // font units to thousandths of an em

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// The tokens of one glyph, contour by contour. FreeType ends a contour whose last point is on the curve
// with a line back to its start; the outline closes a contour implicitly, so that line is left out.
struct Outline {
    double scale = 1;
    QStringList tokens;
    qsizetype lastSegment = -1; // index of the current contour's last segment's first token
    bool lastIsLine = false;
    FT_Vector start{};
    FT_Vector lastEnd{};

    void point(const FT_Vector* p)
    {
        tokens << DeskWordFont::number(double(p->x) * scale) << DeskWordFont::number(double(p->y) * scale);
    }
    void segment(const char* name, const FT_Vector* to, bool line)
    {
        // Remembers where this segment begins, so that endContour can cut it off again. The end
        // point is kept in raw font units, which makes the comparison with the start exact and
        // free of rounding.
        lastSegment = tokens.size();
        lastIsLine = line;
        lastEnd = *to;
        tokens << QString::fromLatin1(name);
        point(to);
    }
    void endContour()
    {
        // A contour from (0,0) that ends with a line to (0,0) loses the three tokens "l 0 0". A
        // closing curve stays, because its control points shape the glyph.
        if (lastSegment >= 0 && lastIsLine && lastEnd.x == start.x && lastEnd.y == start.y)
            tokens.resize(lastSegment);
        lastSegment = -1;
    }

    static Outline& of(void* user) { return *static_cast<Outline*>(user); }
    static int moveTo(const FT_Vector* to, void* user)
    {
        // FreeType reports no end of contour, so each new start first settles the one before it.
        Outline& o = of(user);
        o.endContour();
        o.start = *to;
        o.tokens << QStringLiteral("m");
        o.point(to);
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        of(user).segment("l", to, true);
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        Outline& o = of(user);
        // The end point comes before the control point in the output, the reverse of the order in
        // which FreeType passes them.
        o.segment("q", to, false);
        o.point(control);
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        Outline& o = of(user);
        o.segment("b", to, false);
        o.point(control1);
        o.point(control2);
        return 0;
    }
};

} // namespace

std::optional<DeskWordFont> DeskWordFont::open(const QString& path)
{
    auto face = std::make_shared<Face>();
    if (FT_Init_FreeType(&face->library) != 0)
        return std::nullopt;
    // From here on, every early return frees what was opened through Face's destructor. The
    // units-per-em test keeps the division below from dividing by zero.
    if (FT_New_Face(face->library, path.toUtf8().constData(), 0, &face->face) != 0 || !face->face ||
        !FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0)
        return std::nullopt;
    // With 2048 units to the em the scale is about 0.488, so a coordinate of 1024 comes out as
    // 500.
    face->scale = 1000.0 / face->face->units_per_EM;
    return DeskWordFont(std::move(face));
}

QString DeskWordFont::number(double value)
{
    // std::round rounds halves away from zero; adding 0 turns -0 into 0.
    return QString::number(qint64(std::round(value)) + 0);
}

std::optional<QJsonObject> DeskWordFont::shapes(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    FT_Face ft = face->face;
    QJsonObject result;
    QSet<QString> seen;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to != -1; to = graphemes.toNextBoundary()) {
        const QString character = text.mid(from, to - from);
        from = to;
        if (seen.contains(character))
            continue;
        seen.insert(character);
        // One unsupported character voids the whole text: "é" as a single unit passes, but "e"
        // followed by a combining accent is one grapheme of two units and gives none.
        if (character.size() != 1)
            return std::nullopt;
        const FT_UInt glyph = FT_Get_Char_Index(ft, character.at(0).unicode());
        // Glyph 0 is the font's missing-glyph entry. FT_LOAD_NO_SCALE keeps points and advance in
        // font units, which the scale expects.
        if (glyph == 0 ||
            FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return std::nullopt;

        Outline outline;
        outline.scale = face->scale;
        static const FT_Outline_Funcs funcs{
            Outline::moveTo, Outline::lineTo, Outline::conicTo, Outline::cubicTo, 0, 0};
        if (FT_Outline_Decompose(&ft->glyph->outline, &funcs, &outline) != 0)
            return std::nullopt;
        // No further start follows the last contour, so it is settled here. A glyph without
        // contours, such as a space, gives an empty "o" and still has its advance.
        outline.endContour();
        result.insert(character,
                      QJsonObject{{QStringLiteral("ha"),
                                   qint64(std::round(double(ft->glyph->metrics.horiAdvance) * face->scale))},
                                  {QStringLiteral("o"), outline.tokens.join(u' ')}});
    }
    return result;
}
