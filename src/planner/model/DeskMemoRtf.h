// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskMemoBody.h"

#include <QByteArray>

#include <optional>

// The RTF of a memo body, the "richText" of "Memos.json". The writer writes one font at 14 points, the
// four marks, paragraphs, tabs and every character outside printable ASCII as \uN; no colour. The reader
// is tolerant and linear: it skips tables, pictures, \info and every \* destination, reads \'hh in the
// declared code page and keeps only text and the four marks. The document ends at the brace that closes
// its first group; whatever follows it (more braces included) is not read.
namespace DeskMemoRtf {

// Neither side handles more: a longer document is not read, and a body whose RTF would be longer is not
// written.
inline constexpr qsizetype maxBytes = 16 * 1024 * 1024;
// Groups nested deeper are refused.
inline constexpr int maxDepth = 256;

// None when the RTF would exceed `maxBytes`.
std::optional<QByteArray> write(const DeskMemoBody& body);
// None for anything that is not RTF, has no text, leaves a group open, nests too deeply, holds a \bin past
// its end, a \u out of range, a lone surrogate (by \u or decoded from bytes), a code page that is not an ANSI
// page of one or two bytes a character (UTF-7, UTF-16, UTF-32; UTF-8 is read), or exceeds `maxBytes`.
std::optional<DeskMemoBody> read(const QByteArray& rtf);

} // namespace DeskMemoRtf
