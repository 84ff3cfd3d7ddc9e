// SPDX-License-Identifier: GPL-3.0-or-later
// The memo body's RTF reader and writer. An input starting with "{" is RTF; otherwise its first byte
// picks: even, the rest is RTF; odd, the rest is UTF-16 text with marks (two bytes a unit, one of marks).
// RTF that reads is a well-formed body which, written and read again, gives the same body, and written
// again the same bytes. The text with its marks, written and read back, is the same body, a lone half of
// a surrogate pair read as U+FFFD. Groups nested past the limit are refused, those within it read. Time
// stays linear (libFuzzer's timeout).
#include "FuzzSupport.h"

#include "planner/model/DeskMemoRtf.h"

#include <cstdint>
#include <optional>

namespace {

void wellFormed(const DeskMemoBody& body)
{
    FUZZ_CHECK(!body.isEmpty());
    qsizetype covered = 0;
    for (qsizetype i = 0; i < body.runs().size(); ++i) {
        const DeskMemoBody::Run& run = body.runs()[i];
        FUZZ_CHECK(run.length > 0);
        FUZZ_CHECK(i == 0 || body.runs()[i - 1].marks != run.marks);
        covered += run.length;
    }
    FUZZ_CHECK(covered == body.size());
    // No lone half of a surrogate pair.
    const QString& text = body.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            FUZZ_CHECK(i + 1 < text.size() && text.at(i + 1).isLowSurrogate());
            ++i;
        } else {
            FUZZ_CHECK(!text.at(i).isLowSurrogate());
        }
    }
}

void rtf(const QByteArray& input)
{
    const std::optional<DeskMemoBody> body = DeskMemoRtf::read(input);
    if (!body)
        return;
    wellFormed(*body);
    const std::optional<QByteArray> written = DeskMemoRtf::write(*body);
    FUZZ_CHECK(written.has_value());
    const std::optional<DeskMemoBody> again = DeskMemoRtf::read(*written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *body);
    FUZZ_CHECK(DeskMemoRtf::write(*again) == written);
}

void text(FuzzBytes& bytes)
{
    DeskMemoBody body;
    DeskMemoBody expected;
    while (!bytes.empty()) {
        const char16_t unit = bytes.u16();
        const DeskMemoMarks marks = DeskMemoMarks::fromInt(bytes.byte() & 0x0F);
        body.append(QChar(unit), marks);
        expected.append(QChar(unit), marks);
    }
    // A lone half of a pair is written as U+FFFD.
    QString shown = expected.text();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (shown.at(i).isSurrogate())
            shown[i] = QChar(0xFFFD);
    }
    DeskMemoBody replaced;
    qsizetype at = 0;
    for (const DeskMemoBody::Run& run : expected.runs()) {
        replaced.append(shown.mid(at, run.length), run.marks);
        at += run.length;
    }
    const std::optional<QByteArray> written = DeskMemoRtf::write(body);
    if (!written)
        return;
    const std::optional<DeskMemoBody> read = DeskMemoRtf::read(*written);
    FUZZ_CHECK(read.has_value() == !body.isEmpty());
    if (read)
        FUZZ_CHECK(*read == replaced);
}

// Groups nested `depth` deep inside the document's own.
void nesting(int depth)
{
    const QByteArray rtf = "{\\rtf1 " + QByteArray(depth, '{') + "x" + QByteArray(depth + 1, '}');
    FUZZ_CHECK(DeskMemoRtf::read(rtf).has_value() == (depth + 1 <= DeskMemoRtf::maxDepth));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes bytes(data, size);
    // An input that starts with "{" is RTF as it is.
    if (size > 0 && data[0] == '{') {
        rtf(bytes.rest());
        return 0;
    }
    const uint8_t mode = bytes.byte();
    nesting(250 + mode % 8);
    if (mode % 2 == 0)
        rtf(bytes.rest());
    else
        text(bytes);
    return 0;
}
