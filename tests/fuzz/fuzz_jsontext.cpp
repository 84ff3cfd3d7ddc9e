// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON text of other programs' configuration files: whatever it reads, it writes back so that reading
// that again gives the same value and writing it the same bytes; numbers keep the text they came with;
// only valid UTF-8 is read, and every character of a string stays; a read that keeps only "hooks" takes
// the same texts and keeps the same member.
#include "FuzzSupport.h"

#include "agents/model/DeskJsonText.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace {

// RFC 3629 decoding, written apart from the reader; none for anything that is not UTF-8.
std::optional<QString> utf8(const QByteArray& bytes)
{
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p != end) {
        const unsigned char c = *p++;
        char32_t code = 0;
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80) {
            code = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1F;
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0F;
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07;
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return std::nullopt;
        }
        for (int i = 0; i < more; ++i) {
            if (p == end || *p < low || *p > high)
                return std::nullopt;
            code = (code << 6) | (*p++ & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (code >= 0x10000) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
    }
    return out;
}

void collectNumbers(const DeskJsonText& value, QList<QByteArray>& numbers)
{
    if (value.type == DeskJsonText::Type::Number)
        numbers.append(value.number);
    for (const DeskJsonText& element : value.array)
        collectNumbers(element, numbers);
    for (const DeskJsonMember& member : value.members())
        collectNumbers(member.value, numbers);
}

// The document as a whole.
void document(const QByteArray& input)
{
    const std::optional<DeskJsonText> value = DeskJsonText::parse(input);
    // Keeping only "hooks" checks the same text and keeps that member as the whole read has it.
    const std::optional<DeskJsonText> hooks = DeskJsonText::parse(input, QStringLiteral("hooks"));
    FUZZ_CHECK(hooks.has_value() == value.has_value());
    if (value && value->isObject()) {
        const DeskJsonText* whole = value->find(QStringLiteral("hooks"));
        const DeskJsonText* kept = hooks->find(QStringLiteral("hooks"));
        FUZZ_CHECK(hooks->members().size() == (whole ? 1u : 0u));
        FUZZ_CHECK(whole ? kept && *kept == *whole : !kept);
    } else if (value) {
        FUZZ_CHECK(*hooks == *value);
    }
    if (!value)
        return;
    // Only UTF-8 is read (a byte-order mark in front allowed).
    FUZZ_CHECK(utf8(input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input).has_value());
    const QByteArray written = value->pretty();
    const std::optional<DeskJsonText> again = DeskJsonText::parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *value);
    FUZZ_CHECK(again->pretty() == written);
    QList<QByteArray> numbers;
    collectNumbers(*value, numbers);
    for (const QByteArray& number : numbers)
        FUZZ_CHECK(input.contains(number));
}

// The input as the characters of one string: read back exactly, or refused when it is not UTF-8.
void string(const QByteArray& input)
{
    QByteArray text = "\"";
    for (const char c : input) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            text += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        } else {
            text += c;
        }
    }
    text += '"';
    const std::optional<DeskJsonText> value = DeskJsonText::parse(text);
    const std::optional<QString> expected = utf8(input);
    FUZZ_CHECK(value.has_value() == expected.has_value());
    if (!value)
        return;
    FUZZ_CHECK(value->isString());
    FUZZ_CHECK(value->string == *expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    document(input);
    string(input);
    return 0;
}
