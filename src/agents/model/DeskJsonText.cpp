// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskJsonText.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Parses JSON bytes into a DeskJsonText tree, writes such a tree back as indented text and keeps
// the tree's members findable by key. Parsing is one recursive descent: document() calls read(),
// which calls itself for members and elements, while all steps advance the same cursor. A false
// from any step ends the parse without a value. Called with a null target, the same code checks
// the text and builds nothing. The reader only points into the caller's bytes, so they must
// outlive it. Writing walks the tree recursively and sorts members by key, so the order of
// insertion does not show.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : p(bytes.constData()), end(bytes.constData() + bytes.size()) {}

    // The whole text; with `only`, an object at the top keeps that one member and the rest is checked but
    // not kept.
    std::optional<DeskJsonText> document(const std::optional<QString>& only = std::nullopt)
    {
        // One UTF-8 byte order mark before the text is skipped.
        if (end - p >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF')
            p += 3;
        keep = only;
        DeskJsonText value;
        if (!read(&value, 0))
            return std::nullopt;
        space();
        // Only white space may follow the value: "{} x" is rejected.
        if (p != end)
            return std::nullopt;
        return value;
    }

private:
    const char* p;
    const char* end;
    std::optional<QString> keep;
    // Strings that are checked but not kept.
    QString scratch;

    void space()
    {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    // What follows the word is not looked at: "truex" passes here and fails in the caller, which
    // expects a comma, a closing bracket or the end. The length test keeps the comparison inside
    // the buffer.
    bool literal(const char* word)
    {
        const qsizetype n = qstrlen(word);
        if (end - p < n || qstrncmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    }

    bool digits()
    {
        const char* start = p;
        while (p != end && *p >= '0' && *p <= '9')
            ++p;
        return p != start;
    }

    bool number(DeskJsonText* value)
    {
        const char* start = p;
        if (p != end && *p == '-')
            ++p;
        // A leading zero stands alone. In "01" the number ends after "0", and the caller fails on
        // the "1" that is left.
        if (p != end && *p == '0')
            ++p;
        else if (!digits())
            return false;
        if (p != end && *p == '.') {
            ++p;
            if (!digits())
                return false;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return false;
        }
        // The number is kept as its source text, so no digit is lost to rounding and "1.0" stays
        // "1.0".
        if (value)
            *value = DeskJsonText::fromNumber(QByteArray(start, p - start));
        return true;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Raw bytes up to the next quote or escape, which must be valid UTF-8.
    bool run(QString& out)
    {
        // Stopping at a quote or backslash cannot cut a UTF-8 sequence in two, since neither byte
        // occurs inside a multi-byte one.
        const char* start = p;
        while (p != end && *p != '"' && *p != '\\') {
            // JSON forbids raw control characters in strings. Without the cast, bytes from 0x80 up
            // would be negative where char is signed and be refused as well.
            if (static_cast<unsigned char>(*p) < 0x20)
                return false;
            ++p;
        }
        // An empty run is valid: it occurs in "" and between two escapes.
        if (p == start)
            return true;
        // A U+FEFF inside a string is a character like any other.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out += decoder(QByteArrayView(start, p - start));
        return !decoder.hasError();
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. It appends to
    // `out` without clearing it, so callers pass an empty string.
    bool string(QString& out)
    {
        ++p; // the opening quote
        for (;;) {
            if (!run(out) || p == end)
                return false;
            // After a successful run() that did not reach the end, the cursor is on a quote or a
            // backslash.
            if (*p == '"') {
                ++p;
                return true;
            }
            ++p; // the backslash
            if (p == end)
                return false;
            const char c = *p++;
            switch (c) {
            case '"':
                out += u'"';
                break;
            case '\\':
                out += u'\\';
                break;
            case '/':
                out += u'/';
                break;
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                if (end - p < 4)
                    return false;
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(p[i]);
                    if (d < 0)
                        return false;
                    // Each digit shifts the earlier ones up by four bits: "0041" goes 0, 0, 4, 65,
                    // which is "A".
                    unit = unit * 16 + d;
                }
                p += 4;
                // Surrogates are kept as the code units they are, paired or not.
                out += QChar(char16_t(unit));
                break;
            }
            default:
                return false;
            }
        }
    }

    // `depth`: the containers around the value. Without `value` the text is only checked.
    bool read(DeskJsonText* value, int depth)
    {
        space();
        if (p == end)
            return false;
        switch (*p) {
        case '{': {
            // The limit bounds the recursion and with it the stack. The outermost container has
            // depth 0, so exactly depthLimit levels may nest.
            if (depth >= DeskJsonText::depthLimit)
                return false;
            ++p;
            if (value)
                *value = DeskJsonText::emptyObject();
            space();
            if (p != end && *p == '}') {
                ++p;
                return true;
            }
            // At the top, `keep` names the one member kept.
            const bool some = value && depth == 0 && keep;
            for (;;) {
                space();
                QString key;
                // A key that is only checked goes to the shared scratch string. A key to be kept
                // needs its own, because reading the member's value may overwrite the scratch.
                QString& name = value ? key : scratch;
                name.clear();
                if (p == end || *p != '"' || !string(name))
                    return false;
                space();
                if (p == end || *p != ':')
                    return false;
                ++p;
                // Members that are not wanted are still read in full, so bad text inside one fails
                // the whole parse.
                if (!value || (some && key != *keep)) {
                    if (!read(nullptr, depth + 1))
                        return false;
                } else {
                    DeskJsonText member;
                    if (!read(&member, depth + 1))
                        return false;
                    // A repeated key replaces the earlier value: {"a":1,"a":2} keeps 2.
                    value->insert(key, std::move(member));
                }
                space();
                // The next round insists on a quote, so a comma before the closing brace is an
                // error.
                if (p != end && *p == ',') {
                    ++p;
                    continue;
                }
                if (p != end && *p == '}') {
                    ++p;
                    return true;
                }
                return false;
            }
        }
        case '[': {
            if (depth >= DeskJsonText::depthLimit)
                return false;
            ++p;
            if (value)
                *value = DeskJsonText::emptyArray();
            space();
            if (p != end && *p == ']') {
                ++p;
                return true;
            }
            for (;;) {
                if (value) {
                    DeskJsonText element;
                    if (!read(&element, depth + 1))
                        return false;
                    value->array.push_back(std::move(element));
                } else if (!read(nullptr, depth + 1)) {
                    return false;
                }
                space();
                // The next round must read a value, and a closing bracket is none, so "[1,]"
                // fails.
                if (p != end && *p == ',') {
                    ++p;
                    continue;
                }
                if (p != end && *p == ']') {
                    ++p;
                    return true;
                }
                return false;
            }
        }
        case '"':
            if (!value) {
                scratch.clear();
                return string(scratch);
            }
            *value = DeskJsonText::fromString(QString());
            return string(value->string);
        case 't':
        case 'f':
        case 'n': {
            // Type and truth value are taken from the first letter before literal() moves the
            // cursor past the word.
            DeskJsonText literalValue;
            literalValue.type = *p == 'n' ? DeskJsonText::Type::Null : DeskJsonText::Type::Bool;
            literalValue.boolean = *p == 't';
            const bool ok = literal(*p == 't' ? "true" : *p == 'f' ? "false" : "null");
            if (value)
                *value = std::move(literalValue);
            return ok;
        }
        // Anything that starts no other value ends up here, and number() refuses it unless it
        // begins with a minus sign or a digit.
        default:
            return number(value);
        }
    }
};

// Text that needs no escape is gathered and written in whole runs. For "a", a line feed and "b",
// the loop flushes "a" at index 1, writes the escape and sets `plain` to 2; the last flush writes
// "b".
void appendString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const auto escape = [&](char16_t unit) {
        out += "\\u";
        // Takes four bits at a time from the top: 0x1f becomes "001f".
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(unit >> shift) & 0xF];
    };
    out += '"';
    const qsizetype n = text.size();
    qsizetype plain = 0; // start of the run not yet written
    const auto flush = [&](qsizetype upTo) {
        if (upTo > plain)
            out += QStringView(text).mid(plain, upTo - plain).toUtf8();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        const char* named = nullptr;
        switch (u) {
        case u'"':
            named = "\\\"";
            break;
        case u'\\':
            named = "\\\\";
            break;
        case u'\b':
            named = "\\b";
            break;
        case u'\f':
            named = "\\f";
            break;
        case u'\n':
            named = "\\n";
            break;
        case u'\r':
            named = "\\r";
            break;
        case u'\t':
            named = "\\t";
            break;
        default:
            break;
        }
        const bool high = QChar::isHighSurrogate(u);
        const bool paired = high && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode());
        // A paired low surrogate is skipped along with its high one, so any low one met here
        // stands alone. A lone surrogate has no UTF-8 form; it is written as an escape, which the
        // reader turns back into the same code unit.
        const bool lone = (high && !paired) || QChar::isLowSurrogate(u);
        if (!named && u >= 0x20 && !lone) {
            if (paired)
                ++i;
            continue;
        }
        // The run before the character must be written first to keep the text in order.
        flush(i);
        if (named)
            out += named;
        else
            escape(u);
        plain = i + 1;
    }
    flush(n);
    out += '"';
}

// `indent` is the level of the value itself: its children go one level deeper and its closing
// bracket returns to it. The caller has already placed the cursor, so nothing is written before
// the value.
void appendValue(QByteArray& out, const DeskJsonText& value, int indent)
{
    const auto newline = [&](int level) {
        out += '\n';
        out.append(level * 2, ' ');
    };
    switch (value.type) {
    case DeskJsonText::Type::Null:
        out += "null";
        break;
    case DeskJsonText::Type::Bool:
        out += value.boolean ? "true" : "false";
        break;
    case DeskJsonText::Type::Number:
        out += value.number;
        break;
    case DeskJsonText::Type::String:
        appendString(out, value.string);
        break;
    case DeskJsonText::Type::Array:
        if (value.array.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        for (size_t i = 0; i < value.array.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(indent + 1);
            appendValue(out, value.array[i], indent + 1);
        }
        newline(indent);
        out += ']';
        break;
    case DeskJsonText::Type::Object: {
        if (value.members().empty()) {
            out += "{}";
            break;
        }
        // Sorting pointers avoids copying whole subtrees and leaves the order in the tree as it
        // was.
        std::vector<const DeskJsonMember*> members;
        for (const DeskJsonMember& member : value.members())
            members.push_back(&member);
        // Keys compare by code unit, so "B" comes before "a".
        std::sort(members.begin(), members.end(),
                  [](const DeskJsonMember* a, const DeskJsonMember* b) { return a->key < b->key; });
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(indent + 1);
            appendString(out, members[i]->key);
            out += ": ";
            appendValue(out, members[i]->value, indent + 1);
        }
        newline(indent);
        out += '}';
        break;
    }
    }
}

} // namespace

DeskJsonText DeskJsonText::fromString(const QString& text)
{
    DeskJsonText value;
    value.type = Type::String;
    value.string = text;
    return value;
}

// The text is not checked here and pretty() writes it as it stands, so it must already be a valid
// JSON number.
DeskJsonText DeskJsonText::fromNumber(const QByteArray& text)
{
    DeskJsonText value;
    value.type = Type::Number;
    value.number = text;
    return value;
}

DeskJsonText DeskJsonText::emptyObject()
{
    DeskJsonText value;
    value.type = Type::Object;
    return value;
}

DeskJsonText DeskJsonText::emptyArray()
{
    DeskJsonText value;
    value.type = Type::Array;
    return value;
}

std::optional<DeskJsonText> DeskJsonText::parse(const QByteArray& bytes)
{
    return Reader(bytes).document();
}

// With `only` "a", {"a":1,"b":2} gives {"a":1}. An object without that member gives an empty
// object, not none, and a top-level value of another type is kept whole.
std::optional<DeskJsonText> DeskJsonText::parse(const QByteArray& bytes, const QString& only)
{
    return Reader(bytes).document(only);
}

QByteArray DeskJsonText::pretty() const
{
    QByteArray out;
    appendValue(out, *this, 0);
    return out;
}

// `places` maps keys to positions in `object` and is filled only for objects larger than
// smallObject; while it is empty, the members are searched in turn. The pointer returned points
// into `object`, so an insert or remove can invalidate it.
const DeskJsonText* DeskJsonText::find(const QString& key) const
{
    if (places.isEmpty()) {
        const auto member = std::find_if(object.begin(), object.end(),
                                         [&key](const DeskJsonMember& m) { return m.key == key; });
        return member == object.end() ? nullptr : &member->value;
    }
    const auto place = places.constFind(key);
    return place == places.cend() ? nullptr : &object[size_t(*place)].value;
}

DeskJsonText* DeskJsonText::find(const QString& key)
{
    // as_const selects the const overload; without it the method would call itself without end.
    // Casting the const away is valid because this object is not const.
    return const_cast<DeskJsonText*>(std::as_const(*this).find(key));
}

void DeskJsonText::insert(const QString& key, DeskJsonText value)
{
    // Replacing in place leaves all positions as they are, so the index needs no change, and keys
    // stay unique.
    if (DeskJsonText* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    object.push_back(DeskJsonMember{key, std::move(value)});
    if (!places.isEmpty()) {
        places.insert(key, qsizetype(object.size() - 1));
    } else if (object.size() > smallObject) {
        for (size_t i = 0; i < object.size(); ++i)
            places.insert(object[i].key, qsizetype(i));
    }
}

void DeskJsonText::remove(const QString& key)
{
    const auto member =
        std::find_if(object.begin(), object.end(), [&key](const DeskJsonMember& m) { return m.key == key; });
    if (member == object.end())
        return;
    object.erase(member);
    // Erasing shifts every later member down by one, so the old positions are void. An object that
    // is small again keeps the index empty, which sends find() back to the plain search.
    places.clear();
    if (object.size() > smallObject) {
        for (size_t i = 0; i < object.size(); ++i)
            places.insert(object[i].key, qsizetype(i));
    }
}

// Numbers compare as text, so 1 and 1.0 differ. Array order counts, member order does not. Since
// the sizes are equal and keys are unique, finding each member of one side in the other is enough.
bool DeskJsonText::operator==(const DeskJsonText& other) const
{
    if (type != other.type || boolean != other.boolean || number != other.number || string != other.string ||
        array != other.array || object.size() != other.object.size())
        return false;
    // Members in any order.
    return std::all_of(object.begin(), object.end(), [&](const DeskJsonMember& member) {
        const DeskJsonText* match = other.find(member.key);
        return match && *match == member.value;
    });
}
