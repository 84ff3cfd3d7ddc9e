// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskMemoRtf.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>

namespace DeskMemoRtf {

namespace {

// Writes only the marks that differ, because a mark stays in force until it is switched. From bold
// to bold italic this gives \i, from bold to none \b0.
void appendMarks(QByteArray& out, DeskMemoMarks from, DeskMemoMarks to)
{
    const DeskMemoMarks changed = from ^ to;
    // With nothing to switch, not even the closing space may be written: without a control word
    // before it, it would be read as text.
    if (!changed)
        return;
    if (changed.testFlag(DeskMemoMark::bold))
        out += to.testFlag(DeskMemoMark::bold) ? "\\b" : "\\b0";
    if (changed.testFlag(DeskMemoMark::italic))
        out += to.testFlag(DeskMemoMark::italic) ? "\\i" : "\\i0";
    if (changed.testFlag(DeskMemoMark::underline))
        out += to.testFlag(DeskMemoMark::underline) ? "\\ul" : "\\ulnone";
    if (changed.testFlag(DeskMemoMark::strikethrough))
        out += to.testFlag(DeskMemoMark::strikethrough) ? "\\strike" : "\\strike0";
    // The space ends the last control word, so that a letter or digit at the start of the text is
    // not taken for part of it. The reader swallows exactly one.
    out += ' ';
}

void appendUnicode(QByteArray& out, char16_t unit)
{
    out += "\\u";
    out += QByteArray::number(int(qint16(unit)));
    out += '?';
}

} // namespace

// Walks the runs with one index into the text, so it relies on the run lengths adding up to the
// text's size. Marks still on after the last run need no switching off: the closing brace ends
// them.
std::optional<QByteArray> write(const DeskMemoBody& body)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Sans;}}\\f0\\fs28 ");
    out.reserve(out.size() + body.size() * 2);
    const QString& text = body.text();
    DeskMemoMarks current;
    qsizetype at = 0;
    for (const DeskMemoBody::Run& run : body.runs()) {
        appendMarks(out, current, run.marks);
        current = run.marks;
        const qsizetype end = at + run.length;
        for (; at < end; ++at) {
            const char16_t c = text.at(at).unicode();
            if (c == u'\n') {
                // The line break ends the control word here instead of a space, and the reader
                // drops it as a break in the source.
                out += "\\par\n";
            } else if (c == u'\t') {
                out += "\\tab ";
            } else if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += char(c);
            } else if (c >= 0x20 && c < 0x7f) {
                out += char(c);
            } else if ((QChar::isHighSurrogate(c) && at + 1 < text.size() &&
                        text.at(at + 1).isLowSurrogate()) ||
                       (QChar::isLowSurrogate(c) && at > 0 && text.at(at - 1).isHighSurrogate())) {
                // Half of a pair, its other half perhaps under other marks.
                appendUnicode(out, c);
            } else if (QChar::isSurrogate(c)) {
                // A lone half of a pair is no character.
                appendUnicode(out, 0xFFFD);
            } else {
                appendUnicode(out, c);
            }
        }
        // Tested after each run, so that a body far too long stops early. The test after the loop
        // counts the closing brace as well.
        if (out.size() > maxBytes)
            return std::nullopt;
    }
    out += '}';
    if (out.size() > maxBytes)
        return std::nullopt;
    return out;
}

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for anything but a hex digit, which callers must test before combining two: "e9" is 14
// * 16 + 9 = 233.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Groups whose content is not body text.
const QSet<QByteArray>& skippedDestinations()
{
    // Looked up only for the first word of a group, with exact case, so the same word further on
    // in a group hides nothing.
    static const QSet<QByteArray> names{"fonttbl",
                                        "colortbl",
                                        "stylesheet",
                                        "info",
                                        "pict",
                                        "header",
                                        "headerl",
                                        "headerr",
                                        "headerf",
                                        "footer",
                                        "footerl",
                                        "footerr",
                                        "footerf",
                                        "footnote",
                                        "annotation",
                                        "object",
                                        "objdata",
                                        "listtable",
                                        "listoverridetable",
                                        "revtbl",
                                        "rsidtbl",
                                        "xmlnstbl",
                                        "themedata",
                                        "datastore",
                                        "latentstyles",
                                        "generator",
                                        "fldinst",
                                        "nonshppict",
                                        "pntext",
                                        "pntxta",
                                        "pntxtb",
                                        "pn",
                                        "listtext",
                                        "filetbl",
                                        "shp",
                                        "colorschememapping",
                                        "bkmkstart",
                                        "bkmkend",
                                        "private",
                                        "userprops",
                                        "docvar"};
    return names;
}

// Words that stand for a single character. Paragraphs, lines, sections, pages and table cells all
// become a line break, the only division a body knows.
const QHash<QByteArray, char16_t>& specialCharacters()
{
    static const QHash<QByteArray, char16_t> characters{
        {"tab", u'\t'},      {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},
        {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},   {"par", u'\n'},
        {"line", u'\n'},     {"sect", u'\n'},     {"page", u'\n'},       {"cell", u'\n'},
        {"nestcell", u'\n'}};
    return characters;
}

// Turns an RTF page number into a name to look a decoder up by: 1251 gives "windows-1251", 850
// gives "cp850". The name of an unknown page is still built, and setCodePage() finds out that
// nothing answers to it.
QByteArray codecName(long long page)
{
    switch (page) {
    case 936:
        return "GBK";
    case 932:
        return "Shift_JIS";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 437:
    case 850:
        return "cp" + QByteArray::number(page);
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(page);
    }
}

// What a brace saves and restores. An opening brace copies the enclosing group and a closing one
// drops the copy, so marks set inside end there and everything nested in a skipped group is
// skipped too.
struct Group {
    DeskMemoMarks marks;
    long long uc = 1;
    bool skip = false;
};

// Reads the bytes in one pass: run() splits them into braces, control words, symbols and text,
// controlWord() acts on the words, and characters reach the body through put() or putUnit(). Bytes
// in the code page gather in `bytes` until something else comes, because one character may take
// two of them. A helper that returns false refuses the whole document. Nothing is reset at the
// end, so a reader serves one run().
class Reader {
public:
    // Keeps a pointer into `rtf` without copying it, so the array must outlive the reader.
    explicit Reader(const QByteArray& rtf) : in(rtf.constData()), size(rtf.size()) {}

    std::optional<DeskMemoBody> run();

private:
    bool controlWord(const QByteArray& word, bool hasParam, long long param);
    bool put(char16_t c);
    bool putUnit(char16_t unit);
    bool putUnicode(long long value);
    bool flushBytes();
    bool setCodePage(long long page);

    const char* in;
    qsizetype size;
    qsizetype at = 0;
    QList<Group> groups;
    DeskMemoBody body;
    QByteArray bytes;
    QStringDecoder decoder{"windows-1252"};
    // A \* or the group's first word may name a skipped destination.
    bool groupStart = false;
    bool starred = false;
    // Characters after a \u that stand in for it.
    long long fallback = 0;
    // A high surrogate waiting for its low one, with the marks it was read under.
    char16_t highSurrogate = 0;
    DeskMemoMarks highMarks;
};

// False for a page that is not an ANSI page of one or two bytes a character (UTF-7, UTF-16, UTF-32 and
// the like); UTF-8 is read. A page without a decoder leaves the one in use.
bool Reader::setCodePage(long long page)
{
    // Tested by number first: codecName() would give "windows-1200" and the like, and a name
    // without a decoder passes below as merely unknown.
    if (page == 1200 || page == 1201 || page == 12000 || page == 12001 || page == 65000)
        return false;
    // Stateless, so each batch of bytes is decoded by itself and half a character at its end does
    // not spill into the next batch.
    QStringDecoder next(codecName(page).constData(), QStringConverter::Flag::Stateless);
    if (!next.isValid())
        return true;
    // Goes by the name the decoder reports rather than the one asked for, as the two may differ.
    const QByteArray name = QByteArray(next.name()).toUpper();
    if (name != "UTF-8" && (name.startsWith("UTF") || name.startsWith("UCS") || name.startsWith("SCSU") ||
                            name.startsWith("BOCU") || name.startsWith("CESU") || name.startsWith("IMAP")))
        return false;
    decoder = std::move(next);
    return true;
}

// The bytes decoded go through the same surrogate pairing as \u.
bool Reader::flushBytes()
{
    // The characters take the marks of the group that is current now, in the page that is current
    // now. Callers must therefore flush before a brace or a control word changes either.
    if (bytes.isEmpty())
        return true;
    const QString decoded = decoder.decode(bytes);
    decoder.resetState();
    bytes.clear();
    for (const QChar c : decoded) {
        if (!putUnit(c.unicode()))
            return false;
    }
    return true;
}

// Appends one character under the current group's marks. While a high surrogate waits, only its
// low half may follow, so anything else is refused.
bool Reader::put(char16_t c)
{
    if (highSurrogate)
        return false;
    body.append(QChar(c), groups.last().marks);
    return true;
}

// Units above 32767 usually arrive as negative numbers: -3 becomes 65533, which is 0xFFFD. The
// unsigned form is taken as well.
bool Reader::putUnicode(long long value)
{
    if (value < -32768 || value > 65535)
        return false;
    return putUnit(char16_t(value < 0 ? value + 65536 : value));
}

// A high surrogate waits for its low one; a lone half of a pair refuses the document.
bool Reader::putUnit(char16_t unit)
{
    if (QChar::isHighSurrogate(unit)) {
        if (highSurrogate)
            return false;
        highSurrogate = unit;
        highMarks = groups.last().marks;
        return true;
    }
    if (QChar::isLowSurrogate(unit)) {
        if (!highSurrogate)
            return false;
        // The halves are appended one by one, so a pair with a mark change in its middle keeps the
        // marks of each half, just as write() puts them out.
        body.append(QChar(highSurrogate), highMarks);
        body.append(QChar(unit), groups.last().marks);
        highSurrogate = 0;
        return true;
    }
    return put(unit);
}

bool Reader::controlWord(const QByteArray& word, bool hasParam, long long param)
{
    Group& group = groups.last();
    const bool first = groupStart;
    groupStart = false;
    // After \* the word is not even looked up: whatever it names, the group is skipped.
    if (starred || (first && skippedDestinations().contains(word))) {
        starred = false;
        group.skip = true;
        return true;
    }
    if (word == "bin") {
        // Raw bytes that follow, in any group.
        if (!hasParam || param < 0 || param > size - at)
            return false;
        // Jumps the raw bytes before the skip test below, since a brace among them would upset the
        // count of groups.
        at += qsizetype(param);
        return true;
    }
    if (group.skip)
        return true;
    if (fallback > 0) {
        --fallback;
        return true;
    }
    if (word == "u")
        return hasParam && putUnicode(param) && (fallback = group.uc, true);
    if (word == "uc") {
        group.uc = hasParam && param > 0 ? param : 0;
        return true;
    }
    // \b and \b1 switch a mark on, \b0 switches it off.
    const bool on = !hasParam || param != 0;
    if (word == "b") {
        group.marks.setFlag(DeskMemoMark::bold, on);
    } else if (word == "i") {
        group.marks.setFlag(DeskMemoMark::italic, on);
    } else if (word == "ulnone") {
        // Has to come before the prefix test below, which would take it for an underline switched
        // on.
        group.marks.setFlag(DeskMemoMark::underline, false);
    } else if (word.startsWith("ul") && word != "ulc") {
        // Every kind of underline: single, double, dotted, wave, words.
        group.marks.setFlag(DeskMemoMark::underline, on);
    } else if (word == "strike" || word == "striked") {
        group.marks.setFlag(DeskMemoMark::strikethrough, on);
    } else if (word == "plain") {
        group.marks = {};
    } else if (word == "ansicpg") {
        if (hasParam && !setCodePage(param))
            return false;
    } else if (word == "ansi") {
        // The result can be dropped for this and the other fixed pages, as none is among the
        // refused numbers. An \ansicpg after it takes over.
        setCodePage(1252);
    } else if (word == "mac") {
        setCodePage(10000);
    } else if (word == "pc") {
        setCodePage(437);
    } else if (word == "pca") {
        setCodePage(850);
    } else if (const auto special = specialCharacters().constFind(word);
               special != specialCharacters().cend()) {
        return put(*special);
    }
    return true;
}

std::optional<DeskMemoBody> Reader::run()
{
    if (size > maxBytes)
        return std::nullopt;
    while (at < size && (in[at] == ' ' || in[at] == '\t' || in[at] == '\r' || in[at] == '\n'))
        ++at;
    // Also makes sure that the first byte the loop sees opens a group, so groups.last() has
    // something to return from then on.
    if (size - at < 6 || QByteArray::fromRawData(in + at, 5) != "{\\rtf")
        return std::nullopt;

    while (at < size) {
        const char c = in[at++];
        if (c == '{') {
            // Waiting bytes belong to the enclosing group and must be decoded before a new one is
            // on the stack.
            if (!flushBytes())
                return std::nullopt;
            if (groups.size() >= maxDepth)
                return std::nullopt;
            groups.append(groups.isEmpty() ? Group{} : groups.last());
            groupStart = true;
            starred = false;
            fallback = 0;
            continue;
        }
        if (c == '}') {
            if (!flushBytes())
                return std::nullopt;
            // Comes after the flush, so that the last bytes of a group still get its marks.
            groups.removeLast();
            fallback = 0;
            groupStart = false;
            starred = false;
            // The brace that closes the first group ends the document: what follows is not read.
            if (groups.isEmpty())
                break;
            continue;
        }
        if (c == '\\') {
            // A backslash as the very last byte leaves the group open, which the test at the end
            // refuses.
            if (at >= size)
                break;
            const char next = in[at];
            if (isLetter(next)) {
                const qsizetype start = at;
                while (at < size && isLetter(in[at]))
                    ++at;
                const QByteArray word(in + start, at - start);
                bool negative = false;
                // A hyphen is a sign only before a digit. In \b-x it ends the word and is text.
                if (at < size && in[at] == '-' && at + 1 < size && isDigit(in[at + 1])) {
                    negative = true;
                    ++at;
                }
                bool hasParam = false;
                long long param = 0;
                while (at < size && isDigit(in[at])) {
                    hasParam = true;
                    if (param < 1'000'000'000'000LL)
                        param = param * 10 + (in[at] - '0');
                    ++at;
                }
                if (negative)
                    param = -param;
                // One space belongs to the control word; a second one is text.
                if (at < size && in[at] == ' ')
                    ++at;
                if (!flushBytes() || !controlWord(word, hasParam, param))
                    return std::nullopt;
                continue;
            }
            // From here on it is a control symbol, a backslash with one character that is not a
            // letter. It takes no parameter and no delimiting space.
            ++at;
            const bool first = groupStart;
            groupStart = false;
            if (next == '*') {
                if (first)
                    starred = true;
                continue;
            }
            if (next == '\'') {
                int value = -1;
                if (at + 1 < size && hexValue(in[at]) >= 0 && hexValue(in[at + 1]) >= 0)
                    value = hexValue(in[at]) * 16 + hexValue(in[at + 1]);
                at = std::min(size, at + 2);
                if (groups.last().skip)
                    continue;
                if (fallback > 0) {
                    --fallback;
                    continue;
                }
                if (value >= 0) {
                    // A character from the code page cannot follow half a pair, so this refuses
                    // before the byte is stored.
                    if (highSurrogate)
                        return std::nullopt;
                    bytes += char(value);
                }
                continue;
            }
            if (!flushBytes())
                return std::nullopt;
            if (groups.last().skip)
                continue;
            if (fallback > 0) {
                --fallback;
                continue;
            }
            // Symbols not listed here are dropped without refusing the document. A backslash
            // before a line break is a paragraph: with \r\n the \r gives the break, and the \n is
            // then skipped as one in the source.
            bool ok = true;
            if (next == '\\' || next == '{' || next == '}')
                ok = put(char16_t(next));
            else if (next == '~')
                ok = put(0x00A0);
            else if (next == '_')
                ok = put(0x2011);
            else if (next == '\n' || next == '\r')
                ok = put(u'\n');
            if (!ok)
                return std::nullopt;
            continue;
        }
        // Line breaks in the source are not text.
        if (c == '\r' || c == '\n')
            continue;
        // Text has come, so a later word in this group can no longer name a destination.
        groupStart = false;
        if (groups.last().skip)
            continue;
        if (fallback > 0) {
            --fallback;
            continue;
        }
        if (c == '\t') {
            if (!flushBytes() || !put(u'\t'))
                return std::nullopt;
        } else if (static_cast<unsigned char>(c) >= 0x80 || !bytes.isEmpty()) {
            // Part of a multi-byte character, or one in the code page.
            if (highSurrogate)
                return std::nullopt;
            // ASCII joins the waiting bytes too, because the second byte of a GBK or Shift_JIS
            // character may lie in that range. A letter that follows a complete character still
            // decodes as itself.
            if (static_cast<unsigned char>(c) >= 0x20)
                bytes += c;
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            if (!put(char16_t(c)))
                return std::nullopt;
        }
    }
    // What write() gives for an empty body is well formed but holds no text, so it is refused
    // here: an empty body does not survive the round trip.
    if (!flushBytes() || !groups.isEmpty() || highSurrogate || body.isEmpty())
        return std::nullopt;
    return body;
}

} // namespace

std::optional<DeskMemoBody> read(const QByteArray& rtf)
{
    return Reader(rtf).run();
}

} // namespace DeskMemoRtf
