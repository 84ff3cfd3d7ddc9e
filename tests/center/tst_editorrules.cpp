// SPDX-License-Identifier: GPL-3.0-or-later
// The fine editor's rules: colour texts, the slider's numbers and readout, the colour well's text, what
// each control sends, the button icons, node identities and dividers, and the header's apply button.
#include "center/model/DeskEditorRules.h"

#include <QtTest>

#include <limits>

using namespace DeskEditorRules;

// Both types are used as test data columns, which Qt carries as QVariant. The declarations must
// stand at global scope, ahead of their first use.
Q_DECLARE_METATYPE(DeskEditorRules::Event)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Sets only the id and kind. Everything else stays at its default, so a test spells out the fields
// that matter to it.
DeskSurfaceControl node(const QString& id, const QString& kind)
{
    DeskSurfaceControl n;
    n.id = id;
    n.kind = kind;
    return n;
}

// Writes a list of messages as one line: a final "1" followed by a live "1" becomes "1- 1+". No
// messages give an empty text, whereas one live message with an empty value gives "+".
QString messagesText(const QList<Send>& sends)
{
    QStringList out;
    for (const Send& s : sends)
        out.append(s.value + (s.live ? QStringLiteral("+") : QStringLiteral("-")));
    return out.join(QLatin1Char(' '));
}

} // namespace

// The rules are plain functions without state, so rows and tests do not depend on their order.
class TestEditorRules : public QObject {
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void colourTruncation_data();
    void colourTruncation();
    void numbers_data();
    void numbers();
    void slider_data();
    void slider();
    void ranges();
    void sendRules_data();
    void sendRules();
    void buttons();
    void identities_data();
    void identities();
    void treeShapes();
    void applyButton();
};

void TestEditorRules::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rgb"); // -1: no colour
    QTest::newRow("hash") << "#2b2a2e" << 0x2b2a2e;
    QTest::newRow("no hash") << "00ff00" << 0x00ff00;
    QTest::newRow("upper case") << "#ABCDEF" << 0xabcdef;
    QTest::newRow("three digits") << "#abc" << -1;
    QTest::newRow("eight digits") << "#12345678" << -1;
    QTest::newRow("not hexadecimal") << "#gg0000" << -1;
    // The text is cut at each hash and the last piece that isn't empty has to be six hexadecimal
    // digits. That is why a trailing hash does no harm, while "#ff0000#12" fails on its "12".
    QTest::newRow("text before the last hash") << "x#00ff00" << 0x00ff00;
    QTest::newRow("trailing hash") << "ff0000#" << 0xff0000;
    QTest::newRow("last piece counts") << "#ff0000#12" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("only hashes") << "###" << -1;
    // Six characters after the hash, but a sign is not a digit, although many number parsers would
    // accept it.
    QTest::newRow("sign") << "#+12345" << -1;
    // Unicode counts these as digits too; only the ASCII ones are accepted.
    QTest::newRow("full-width digits") << QString::fromUtf8("#１２３４５６") << -1;
}

void TestEditorRules::colours()
{
    QFETCH(QString, text);
    QFETCH(int, rgb);
    const auto colour = hex(text);
    // Testing for -1 and not for zero matters, because 0 is itself a colour: black.
    QCOMPARE(colour.has_value(), rgb >= 0);
    if (colour)
        QCOMPARE(int(*colour), rgb);
}

void TestEditorRules::colourTruncation_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<QString>("text");
    QTest::newRow("white") << 1.0 << 1.0 << 1.0 << "#ffffff";
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << "#000000";
    // 0.9999 × 255 is 254.97, cut to 254 or fe; 0.5 × 255 is 127.5, cut to 127 or 7f. Rounding
    // would give ff and 80.
    QTest::newRow("0.9999 truncates") << 0.9999 << 0.5 << 0.0 << "#fe7f00";
    // Parts outside 0 to 1 are held to the nearest end before scaling: 1.2 gives ff and -0.1 gives
    // 00. 0.2 × 255 is 51, or 33.
    QTest::newRow("extended range held") << 1.2 << -0.1 << 0.2 << "#ff0033";
    // Not-a-number would pass through an ordinary minimum and maximum comparison unpredictably, so
    // it has a result of its own.
    QTest::newRow("not a number is 0, infinities held") << qQNaN() << qInf() << -qInf() << "#00ff00";
}

void TestEditorRules::colourTruncation()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(QString, text);
    QCOMPARE(colorText(red, green, blue), text);
}

void TestEditorRules::numbers_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    // Whole numbers keep one decimal place.
    QTest::newRow("whole") << 1.0 << "1.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("fraction") << 0.5 << "0.5";
    // The sum is not exactly 0.3 in binary, and the text needs all 17 digits to read back as the
    // same number.
    QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("below 0.0001") << 0.00001 << "1e-05";
    QTest::newRow("exponent with a fraction") << 0.000015 << "1.5e-05";
    // The smallest power of ten still written out; the two rows above lie below it and take an
    // exponent of at least two digits.
    QTest::newRow("0.0001 stays decimal") << 0.0001 << "0.0001";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("large") << 123456.0 << "123456.0";
    // The value is 2^53, where the writing changes from decimal to exponent form.
    QTest::newRow("from 2^53") << 9007199254740992.0 << "9.007199254740992e+15";
}

void TestEditorRules::numbers()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(numberText(number), text);
    // The way back: what numberText() writes, sliderNumber() must read. QCOMPARE allows doubles a
    // tiny relative difference, so the text comparison above is the stricter check.
    QCOMPARE(sliderNumber(text), number);
}

void TestEditorRules::slider_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("readout");
    QTest::newRow("half") << "0.5" << 0.5 << "50%";
    // 0.125 × 100 is 12.5, which becomes 13; the negative row becomes -13, not -12.
    QTest::newRow("halves away from zero") << "0.125" << 0.125 << "13%";
    QTest::newRow("negative half") << "-0.125" << -0.125 << "-13%";
    QTest::newRow("plus sign") << "+0.3" << 0.3 << "30%";
    QTest::newRow("exponent") << "1e-05" << 0.00001 << "0%";
    QTest::newRow("not a number") << "abc" << 0.0 << "0%";
    // Too large for a double. It counts as no number and gives 0, not infinity or the largest
    // value.
    QTest::newRow("overflows") << "1e999" << 0.0 << "0%";
    QTest::newRow("infinity") << "inf" << 0.0 << "0%";
    QTest::newRow("none") << "" << 0.0 << "0%";
    // 1e17 × 100 is 1e19, above the 64-bit limit of about 9.2e18, so the readout cannot go through
    // a 64-bit integer.
    QTest::newRow("past 2^63") << "1e17" << 1e17 << "10000000000000000000%";
    QTest::newRow("below -2^63") << "-1e17" << -1e17 << "-10000000000000000000%";
    // -0.1 percent rounds to minus zero, which must be shown without its sign.
    QTest::newRow("rounds to minus zero") << "-0.001" << -0.001 << "0%";
    // Blanks are not trimmed: the whole text has to be a number, or the value is 0.
    QTest::newRow("blank around") << " 0.5" << 0.0 << "0%";
    QTest::newRow("trailing text") << "0.5x" << 0.0 << "0%";
}

void TestEditorRules::slider()
{
    QFETCH(QString, value);
    QFETCH(double, number);
    QFETCH(QString, readout);
    QCOMPARE(sliderNumber(value), number);
    // The qualified name is needed, because the fetched column declares a local variable that
    // hides the function.
    QCOMPARE(DeskEditorRules::readout(sliderNumber(value)), readout);
}

void TestEditorRules::ranges()
{
    DeskSurfaceControl n = node("r", "range");
    Range r = range(n);
    // A node that gives no limits or step runs from 0 to 1 in steps of 0.01.
    QCOMPARE(r.minimum, 0.0);
    QCOMPARE(r.maximum, 1.0);
    QCOMPARE(r.step, 0.01);
    QVERIFY(r.usable);

    // A step that is zero or negative is replaced by the same default, since a slider could not
    // move by it.
    n.step = 0;
    QCOMPARE(range(n).step, 0.01);
    n.step = -1;
    QCOMPARE(range(n).step, 0.01);
    n.step = 0.25;
    QCOMPARE(range(n).step, 0.25);

    // Reversed limits make the range unusable, but equal ones, as set below, are still accepted.
    n.minimum = 2;
    n.maximum = 1;
    QVERIFY(!range(n).usable);
    n.maximum = 2;
    QVERIFY(range(n).usable);
}

void TestEditorRules::sendRules_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<DeskEditorRules::Event>("event");
    QTest::addColumn<std::optional<QString>>("nodeValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent"); // value followed by + (live) or - per message
    using E = DeskEditorRules::Event;
    const std::optional<QString> none;
    // A click carries no value, so it is sent as an empty final message.
    QTest::newRow("button click") << "button" << E::click << none << ""
                                  << "-";
    // While the slider moves its messages are live; the release sends the same value once more as
    // final.
    QTest::newRow("range move") << "range" << E::write << std::optional<QString>("0.2") << "0.5"
                                << "0.5+";
    QTest::newRow("range release") << "range" << E::release << std::optional<QString>("0.2") << "0.5"
                                   << "0.5-";
    QTest::newRow("checkbox on") << "checkbox" << E::write << std::optional<QString>("TRUE") << "true"
                                 << "true-";
    QTest::newRow("select") << "select" << E::write << none << "long"
                            << "long-";
    QTest::newRow("color") << "color" << E::write << none << "#ff0000"
                           << "#ff0000-";
    QTest::newRow("text, first letter") << "text" << E::write << none << "a"
                                        << "a+";
    QTest::newRow("text, second letter") << "text" << E::write << none << "ab"
                                         << "ab+";
    QTest::newRow("text, Return") << "text" << E::submit << none << "ab"
                                  << "ab-";
    // Typing that arrives back at the node's own value has nothing new to tell the page.
    QTest::newRow("text back to the node's value")
        << "text" << E::write << std::optional<QString>("栗糯") << "栗糯"
        << "";
    // A node without a value is not the same as one with an empty value, so the empty text is
    // still sent.
    QTest::newRow("text emptied, node without value") << "text" << E::write << none << ""
                                                      << "+";
    // A number field sends each change twice: first final, then live.
    QTest::newRow("number, first letter") << "number" << E::write << none << "1"
                                          << "1- 1+";
    QTest::newRow("number, second letter") << "number" << E::write << none << "12"
                                           << "12- 12+";
    // Only the live message depends on a difference from the node's value. The final one goes out
    // regardless.
    QTest::newRow("number back to the node's value")
        << "number" << E::write << std::optional<QString>("1") << "1"
        << "1-";
    QTest::newRow("number, Return") << "number" << E::submit << none << "12"
                                    << "12-";
    // An event that does not belong to the kind of control sends nothing.
    QTest::newRow("checkbox release sends nothing") << "checkbox" << E::release << none << "true"
                                                    << "";
    QTest::newRow("select Return sends nothing") << "select" << E::submit << none << "x"
                                                 << "";
}

void TestEditorRules::sendRules()
{
    QFETCH(QString, kind);
    QFETCH(DeskEditorRules::Event, event);
    QFETCH(std::optional<QString>, nodeValue);
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(messagesText(sends(kind, event, nodeValue, text)), sent);
}

void TestEditorRules::buttons()
{
    // An empty symbol means that the button has no icon, which is the result for an unknown
    // command and for none at all.
    const struct {
        const char* id;
        std::optional<QString> command;
        const char* symbol;
    } cases[] = {
        {"undo", std::nullopt, "arrow.uturn.backward"},
        {"mode.1", QStringLiteral("clear"), "paintbrush.pointed"}, // ids first
        {"x", QStringLiteral("toss-hat"), "wind"},
        {"x", QStringLiteral("return-hat"), "arrow.uturn.up"},
        {"x", QStringLiteral("duplicate-skin"), "plus.square.on.square"},
        {"x", QStringLiteral("card-library"), "rectangle.on.rectangle"},
        {"x", QStringLiteral("unknown"), ""},
        {"x", std::nullopt, ""},
    };
    for (const auto& c : cases)
        QCOMPARE(buttonSymbol(QString::fromLatin1(c.id), c.command), QString::fromLatin1(c.symbol));

    // Undo and redo are shown by their icon alone.
    QVERIFY(!buttonCaption("undo"));
    QVERIFY(!buttonCaption("redo"));
    QVERIFY(buttonCaption("compare"));

    // The same button is changed step by step from here on, so each check depends on the fields
    // left by the lines before it. The id "choices.fur" makes it fill; plain "fur" does not.
    DeskSurfaceControl b = node("choices.fur", "button");
    QVERIFY(buttonFills(b));
    QCOMPARE(buttonKind(b), "secondary");
    b.id = "fur";
    QVERIFY(!buttonFills(b));
    b.selected = true;
    QCOMPARE(buttonKind(b), "selected");
    b.selected = false;
    b.variant = "accent";
    QCOMPARE(buttonKind(b), "selected");
    QVERIFY(buttonFills(b)); // any variant fills
    // The node is both destructive and selected here, and destructive wins.
    b.variant = "destructive";
    b.selected = true;
    QCOMPARE(buttonKind(b), "destructive");
    // A variant fills the button by itself, so it is removed before the command is tried.
    b.variant.reset();
    b.command = "personality";
    QVERIFY(buttonFills(b));
}

void TestEditorRules::identities_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("byPosition");
    QTest::addColumn<QStringList>("keys");
    // A key is the id, a line break and the number of earlier nodes with that id. For a, b, a the
    // last key is "a\n1", so nodes that share an id still get different keys.
    QTest::newRow("by id") << QStringList{"a", "b"} << false << QStringList{"a\n0", "b\n0"};
    QTest::newRow("shared ids by occurrence")
        << QStringList{"a", "b", "a"} << false << QStringList{"a\n0", "b\n0", "a\n1"};
    // By position, the key is just the index and the ids play no part.
    QTest::newRow("by position") << QStringList{"a", "a"} << true << QStringList{"0", "1"};
}

void TestEditorRules::identities()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, byPosition);
    QFETCH(QStringList, keys);
    QList<DeskSurfaceControl> nodes;
    for (const QString& id : ids)
        nodes.append(node(id, "button"));
    // Qualified, because inside this class the bare name means the test slot.
    QCOMPARE(DeskEditorRules::identities(nodes, byPosition), keys);
}

void TestEditorRules::treeShapes()
{
    // Dividers: row, row, h3, row stands a divider before the second child only.
    const QList<DeskSurfaceControl> children{node("a", "row"), node("b", "row"), node("c", "h3"),
                                             node("d", "row")};
    QList<bool> dividers;
    // The first child never has a divider. The second is a row after a row and gets one; the
    // heading does not, nor does the row that follows it.
    for (qsizetype i = 0; i < children.size(); ++i)
        dividers.append(dividerBefore(children, i));
    QCOMPARE(dividers, (QList<bool>{false, true, false, false}));

    DeskSurfaceControl details = node("d", "details");
    // Without a summary child there is a fallback label, and absent children are treated as none.
    QCOMPARE(disclosureLabel(details), "更多设置");
    QVERIFY(drawnChildren(details).isEmpty());
    DeskSurfaceControl summary = node("s", "summary");
    summary.title = "花纹说明";
    // The first summary supplies the label. Both are left out of what is drawn, so only the
    // paragraph remains.
    details.children = QList<DeskSurfaceControl>{summary, node("p", "p"), node("s2", "summary")};
    QCOMPARE(disclosureLabel(details), "花纹说明");
    QCOMPARE(drawnChildren(details).size(), 1);
    QCOMPARE(drawnChildren(details).first().id, "p");
    // This kind has no fallback: without a summary its label is empty.
    details.kind = "outfit-details";
    details.children = QList<DeskSurfaceControl>{};
    QCOMPARE(disclosureLabel(details), "");

    DeskSurfaceControl heading = node("h", "outfit-heading");
    DeskSurfaceControl p = node("n", "p");
    p.title = "3 套";
    // The paragraph becomes the heading's note and is therefore not drawn again as a child; the
    // button is.
    heading.children = QList<DeskSurfaceControl>{node("b", "button"), p};
    QCOMPARE(drawnChildren(heading).size(), 1);
    QCOMPARE(headingNote(heading), "3 套");

    // The id decides here: the group named "views" draws no children, and the same group under
    // another id does.
    DeskSurfaceControl views = node("views", "buttons");
    views.children = QList<DeskSurfaceControl>{node("v1", "button")};
    QVERIFY(drawnChildren(views).isEmpty());
    views.id = "other";
    QCOMPARE(drawnChildren(views).size(), 1);

    DeskSurfaceControl button = node("b", "button");
    // A button draws no children, whatever the node holds.
    button.children = QList<DeskSurfaceControl>{node("x", "text")};
    QVERIFY(drawnChildren(button).isEmpty());

    DeskSurfaceControl row = node("r", "row");
    // A checkbox child makes the row stand aside; a button in its place does not.
    row.children = QList<DeskSurfaceControl>{node("c", "checkbox")};
    QVERIFY(rowStandsAside(row));
    row.children = QList<DeskSurfaceControl>{node("c", "button")};
    QVERIFY(!rowStandsAside(row));
}

void TestEditorRules::applyButton()
{
    DeskSurfaceControl save = node("save", "button");
    QList<DeskSurfaceControl> tools{node("undo", "button"), save, node("redo", "button")};
    // With no tools at all, the button still has a title but cannot be pressed.
    QCOMPARE(applyTitle({}), "应用外观");
    QVERIFY(!applyEnabled({}));
    QVERIFY(!applyEnabled(tools)); // disabled absent
    tools[1].disabled = true;
    QVERIFY(!applyEnabled(tools));
    // Only an explicit false enables the button; an absent flag counts as disabled.
    tools[1].disabled = false;
    QVERIFY(applyEnabled(tools));
    tools[1].title = "保存";
    QCOMPARE(applyTitle(tools), "保存");
    // The local node was copied into the list earlier, so this one lacks the title and flag set
    // since. It is left out by its id, and four tools become two, still in order.
    tools.append(save); // a second save node is left out too
    const QList<DeskSurfaceControl> strip = stripTools(tools);
    QCOMPARE(strip.size(), 2);
    QCOMPARE(strip[0].id, "undo");
    QCOMPARE(strip[1].id, "redo");
}

// Only plain functions are tested, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_editorrules.moc"
