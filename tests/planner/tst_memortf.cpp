// SPDX-License-Identifier: GPL-3.0-or-later
// The memo body and its RTF: the marks' raw values, round trips of what the writer writes, RTF from other
// programs, and damaged or hostile "richText" that must be refused quickly so the memo opens as plain text.
#include "planner/model/DeskMemoRtf.h"

#include <QElapsedTimer>
#include <QtTest>

using Segments = QList<QPair<QString, int>>;
// Makes the body storable in a QVariant, which the QTest data columns and QFETCH below need for
// this type.
Q_DECLARE_METATYPE(DeskMemoBody)

namespace {

// Plain ints let the tables combine marks with | and ^ and let 0 stand for no mark; body() turns
// them back into DeskMemoMarks.
constexpr int B = int(DeskMemoMark::bold);
constexpr int I = int(DeskMemoMark::italic);
constexpr int U = int(DeskMemoMark::underline);
constexpr int S = int(DeskMemoMark::strikethrough);

// Appends the segments in order. Equal neighbours merge in append(), so a table may cut its text
// wherever that reads best without changing the body it expects.
DeskMemoBody body(const Segments& segments)
{
    DeskMemoBody made;
    for (const auto& [text, marks] : segments)
        made.append(text, DeskMemoMarks::fromInt(marks));
    return made;
}

} // namespace

class TestMemoRtf : public QObject {
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void bodyMergesNeighbours();
    void roundTrip_data();
    void roundTrip();
    void foreign_data();
    void foreign();
    void refused_data();
    void refused();
    void oversizedBodyIsNotWritten();
};

void TestMemoRtf::marks_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("mark"); // 0: none
    QTest::addColumn<QString>("title");
    QTest::newRow("bold") << "bold" << B << "粗体";
    QTest::newRow("italic") << "italic" << I << "斜体";
    QTest::newRow("underline") << "underline" << U << "下划线";
    QTest::newRow("strikethrough") << "strikethrough" << S << "删除线";
    // Raw values match exactly: a capital letter, an empty string or a trailing space yields no
    // mark.
    QTest::newRow("capitalised") << "Bold" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("spaced") << "bold " << 0 << "";
}

void TestMemoRtf::marks()
{
    QFETCH(QString, raw);
    QFETCH(int, mark);
    QFETCH(QString, title);
    const std::optional<DeskMemoMark> read = memoMarkFromRaw(raw);
    QCOMPARE(read.has_value(), mark != 0);
    if (!read)
        return;
    QCOMPARE(int(*read), mark);
    QCOMPARE(rawValue(*read), raw);
    // The leading :: is needed because the fetched local `title` hides the function of the same
    // name.
    QCOMPARE(::title(*read), title);
    QCOMPARE(rawValues(DeskMemoMarks::fromInt(B | I | U | S)),
             (QStringList{"bold", "italic", "underline", "strikethrough"}));
}

// Equal neighbours merge, so equality is the same text with the same marks over the same ranges.
void TestMemoRtf::bodyMergesNeighbours()
{
    // The empty italic segment must leave no run behind, or "ab" and "cd" would not be neighbours.
    // The run lengths 4 and 1 add up to the five characters of the text.
    const DeskMemoBody split = body({{"ab", B}, {"", I}, {"cd", B}, {"e", 0}});
    QCOMPARE(split.runs(), (QList<DeskMemoBody::Run>{{4, DeskMemoMark::bold}, {1, {}}}));
    QCOMPARE(split, body({{"abcd", B}, {"e", 0}}));
    // Same text "abcde", but the bold run ends one character earlier; the next check keeps the
    // ranges and changes the mark.
    QVERIFY(split != body({{"abc", B}, {"de", 0}}));
    QVERIFY(split != body({{"abcd", I}, {"e", 0}}));
    QCOMPARE(DeskMemoBody("x"), body({{"x", 0}}));
}

void TestMemoRtf::roundTrip_data()
{
    QTest::addColumn<DeskMemoBody>("original");
    // Covers the 16 combinations of the four marks. Flipping bold with ^ B makes the last segment
    // differ from the middle one: for 0, "a marked" is one plain run and " z" is bold.
    for (int marks = 0; marks < 16; ++marks) {
        QTest::addRow("marks %d", marks) << body({{"a ", 0}, {"marked", marks}, {" z", marks ^ B}});
    }
    QTest::newRow("CJK") << body({{"你好，", 0}, {"世界", B | U}, {"。", 0}});
    QTest::newRow("emoji outside the BMP") << body({{"猫🐈", I}, {"🐾x", S}});
    QTest::newRow("tabs and breaks") << body({{"a\tb\n\nc\n", 0}, {"\t", B}});
    // Unescaped, these characters would open groups or start control words when read back.
    QTest::newRow("braces and backslashes") << body({{"{\\b x}\\", 0}, {"}{", U}});
    QTest::newRow("control words in text") << body({{"\\par \\u123? \\bin5 ", B}});
    // RTF takes one space after a control word as its delimiter, so a text that begins with a
    // space right after a mark change would lose it if the writer added no delimiter of its own.
    QTest::newRow("spaces after marks") << body({{" ", B}, {"  x", 0}, {" ", I | S}});
    // é, ÿ and 0x7f all lie outside the range that roundTrip() allows for raw bytes, so they have
    // to come out as escapes.
    QTest::newRow("Latin-1 and controls") << body({{QString::fromUtf8("café ÿ\x01\x7f"), 0}});
    QTest::newRow("one character") << body({{"x", B | I | U | S}});
    // The halves of a pair under different marks each keep theirs.
    const QString cat = QString::fromUtf8("🐈");
    // left(1) is the high surrogate and right(1) the low one. The reader must join them across a
    // change of marks, although a half on its own is refused below.
    QTest::newRow("a pair split by marks") << body({{"a" + cat.left(1), B}, {cat.right(1) + "b", I}});
}

void TestMemoRtf::roundTrip()
{
    QFETCH(DeskMemoBody, original);
    const std::optional<QByteArray> rtf = DeskMemoRtf::write(original);
    QVERIFY(rtf);
    QVERIFY(rtf->startsWith("{\\rtf1\\ansi"));
    QVERIFY(rtf->contains("\\fs28"));
    // Seven-bit, and no colour: the theme draws the text.
    QVERIFY(std::all_of(rtf->begin(), rtf->end(), [](char c) { return c > 0 && c < 0x7f; }));
    QVERIFY(!rtf->contains("\\cf") && !rtf->contains("colortbl"));
    const std::optional<DeskMemoBody> read = DeskMemoRtf::read(*rtf);
    QVERIFY(read);
    // Comparing the text first tells a damaged text apart from a body that differs only in its
    // marks.
    QCOMPARE(read->text(), original.text());
    QCOMPARE(*read, original);
}

void TestMemoRtf::foreign_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<DeskMemoBody>("expected");
    // The tables, the style sheet and the generator hold words that must not leak into the memo,
    // and colour, font and size change nothing. The final \par is a plain line break because \b0
    // comes before it.
    QTest::newRow("font and colour tables, generator")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1 "
                      "Times;}}{\\colortbl;\\red255\\green0\\blue0;}"
                      "{\\*\\generator Cocoa HTML Writer;}{\\stylesheet{\\s0 Normal;}}\\pard\\cf1\\f0\\fs24 "
                      "red \\b bold\\b0\\par}")
        << body({{"red ", 0}, {"bold", B}, {"\n", 0}});
    // Each character takes two escaped bytes, c4 e3 and ba c3, so bytes must be gathered before
    // decoding. The space after the last escape is text: \' takes no delimiter.
    QTest::newRow("code page 936") << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 "
                                                 "\\'cb\\'ce\\'cc\\'e5;}}\\f0\\'c4\\'e3\\'ba\\'c3 \\i abc}")
                                   << body({{"你好 ", 0}, {"abc", I}});
    // The second byte of 0x81 0x40 arrives as a bare "@", so a pending lead byte must claim it
    // before it counts as text.
    QTest::newRow("code page 936, ASCII trail byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'81@x}") << body({{QString::fromUtf8("丂x"), 0}});
    QTest::newRow("code page 1252")
        << QByteArray("{\\rtf1\\ansi \\'e9t\\'e9 \\'80 \\emdash  \\ldblquote q\\rdblquote}")
        << body({{QString::fromUtf8("été € — “q”"), 0}});
    QTest::newRow("\\uc0 and \\uc2") << QByteArray(
                                            "{\\rtf1\\uc0 caf\\u233 e {\\uc2\\u20320\\'c4\\'e3\\u22909??}x}")
                                     << body({{QString::fromUtf8("cafée 你好x"), 0}});
    // Negative values are signed 16-bit units: -10179 + 65536 is 0xD83D and -8704 + 65536 is
    // 0xDE00, together U+1F600. The "?" skipped between them must not part the pair.
    QTest::newRow("a pair of \\u for one character")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << body({{QString::fromUtf8("😀"), 0}});
    QTest::newRow("any underline") << QByteArray(
                                          "{\\rtf1 \\uldb a\\ulnone b\\ulwave c\\ul0 d\\ulw e\\ulc2 f}")
                                   << body({{"a", U}, {"b", 0}, {"c", U}, {"d", 0}, {"ef", U}});
    QTest::newRow("double strike, \\plain, \\pard")
        << QByteArray("{\\rtf1 \\striked1\\b a\\plain b\\pard\\i c}")
        << body({{"a", B | S}, {"b", 0}, {"c", I}});
    QTest::newRow("groups restore marks") << QByteArray("{\\rtf1 a{\\b b{\\i c}d}e}")
                                          << body({{"a", 0}, {"b", B}, {"c", B | I}, {"d", B}, {"e", 0}});
    // Unknown groups marked \* are dropped whole, nested ones included. Of the field only the
    // result "link" survives, not its instruction.
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1 a{\\info{\\title t}}{\\*\\unknown x{y}}{\\pict\\pngblip 89504e47}{\\header h}"
                      "{\\*\\shppict{\\pict 00}}{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}b}")
        << body({{"alinkb", 0}});
    // The four bytes after the delimiter are }{\} and must be skipped uncounted as braces; the
    // next brace closes the picture.
    QTest::newRow("\\bin data") << QByteArray("{\\rtf1 a{\\pict\\bin4 }{\\}}b}") << body({{"ab", 0}});
    QTest::newRow("tables become paragraphs")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row}") << body({{"a\nb\n", 0}});
    // The explicit length carries the array past the NUL, where the one-argument constructor would
    // stop. Bare line breaks in the source vanish, while a backslash before one makes a paragraph,
    // hence "ab\nc".
    QTest::newRow("source line breaks, text after the end")
        << QByteArray("\n {\\rtf1 a\r\nb\\\nc}\0garbage", 24) << body({{"ab\nc", 0}});
    QTest::newRow("a brace after the end") << QByteArray("{\\rtf1 abc}}") << body({{"abc", 0}});
    QTest::newRow("a group opened after the end") << QByteArray("{\\rtf1 abc}{\\b x") << body({{"abc", 0}});
}

void TestMemoRtf::foreign()
{
    QFETCH(QByteArray, rtf);
    QFETCH(DeskMemoBody, expected);
    const std::optional<DeskMemoBody> read = DeskMemoRtf::read(rtf);
    QVERIFY(read);
    QCOMPARE(read->text(), expected.text());
    QCOMPARE(*read, expected);
}

void TestMemoRtf::refused_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not RTF") << QByteArray("hello {\\rtf1 x}");
    QTest::newRow("HTML") << QByteArray("<b>x</b>");
    // The replace leaves a well-formed document with a font table and a mark but no text, which is
    // refused as well.
    QTest::newRow("no content")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\b\\par0}").replace("\\par0", "");
    QTest::newRow("unclosed group") << QByteArray("{\\rtf1 {\\b x}");
    QTest::newRow("cut short") << QByteArray("{\\rtf1 x\\");
    // The braces balance, counting the outer group, so the depth alone is the reason to refuse.
    // The next row does the same with 256 inner groups plus the outer one.
    QTest::newRow("100,000 nested groups")
        << "{\\rtf1 " + QByteArray(100'000, '{') + "x" + QByteArray(100'001, '}');
    QTest::newRow("257 nested groups") << "{\\rtf1 " + QByteArray(256, '{') + "x" + QByteArray(257, '}');
    QTest::newRow("\\bin past the end") << QByteArray("{\\rtf1 x\\bin10 ab}");
    QTest::newRow("\\bin huge") << QByteArray("{\\rtf1 x\\bin99999999999999999999 }");
    QTest::newRow("\\u out of range") << QByteArray("{\\rtf1 \\u70000?}");
    QTest::newRow("\\u below range") << QByteArray("{\\rtf1 \\u-40000?}");
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}");
    QTest::newRow("lone high surrogate at the end") << QByteArray("{\\rtf1 x\\u-10179?}");
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 x\\u-8704?}");
    QTest::newRow("UTF-7 bytes for a lone surrogate")
        << QByteArray("{\\rtf1\\ansicpg65000 \\'2b\\'32\\'44\\'30\\'2d x}");
    QTest::newRow("UTF-7 page") << QByteArray("{\\rtf1\\ansicpg65000 x}");
    QTest::newRow("UTF-16 page") << QByteArray("{\\rtf1\\ansicpg1200 \\'41\\'00}");
    QTest::newRow("UTF-16 big-endian page") << QByteArray("{\\rtf1\\ansicpg1201 x}");
    QTest::newRow("UTF-32 page") << QByteArray("{\\rtf1\\ansicpg12000 x}");
    QByteArray huge = "{\\rtf1 " + QByteArray(50 * 1024 * 1024, 'x') + "}";
    QTest::newRow("50 MB") << huge;
}

// Each is refused at once; the memo then opens with its plain text.
void TestMemoRtf::refused()
{
    QFETCH(QByteArray, rtf);
    QVERIFY(!DeskMemoRtf::read(rtf));
}

void TestMemoRtf::oversizedBodyIsNotWritten()
{
    // Eight bytes a character: past the limit the reader would refuse.
    const DeskMemoBody big(QString(DeskMemoRtf::maxBytes / 8 + 1, QChar(0x732B)));
    QVERIFY(!DeskMemoRtf::write(big));
    // At eight bytes a character this fills about 8/9 of the limit and leaves the rest for the
    // header and the closing brace.
    const DeskMemoBody fits(QString(DeskMemoRtf::maxBytes / 9, QChar(0x732B)));
    const std::optional<QByteArray> rtf = DeskMemoRtf::write(fits);
    QVERIFY(rtf);
    QCOMPARE(DeskMemoRtf::read(*rtf), std::optional(fits));
}

QTEST_GUILESS_MAIN(TestMemoRtf)
#include "tst_memortf.moc"
