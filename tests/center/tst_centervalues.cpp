// SPDX-License-Identifier: GPL-3.0-or-later
// The control center's values: its pages, the studio's control tree and its message, the window's frame,
// the page area's geometry.
#include "center/model/DeskCenterLayout.h"
#include "center/model/DeskCenterPage.h"
#include "center/model/DeskStudioRules.h"
#include "center/model/DeskSurfaceControls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// With no arguments this gives an envelope that decodes with empty columns. The decoding rows
// start from it and spoil a single key, so a row that fails points at that key.
QJsonObject tree(const QJsonArray& choices = {}, const QJsonArray& inspector = {},
                 const QJsonArray& tools = {})
{
    return QJsonObject{{"type", "surfaceControls"},
                       {"choices", choices},
                       {"inspector", inspector},
                       {"tools", tools},
                       {"tab", "wardrobe"}};
}

// Holds just the keys a node can't do without. The "bare node" row proves that the pair is enough,
// so anything added to it later is optional.
QJsonObject node(const QString& id, const QString& kind = QStringLiteral("button"))
{
    return QJsonObject{{"id", id}, {"kind", kind}};
}

// `levels` nodes, each the only child of the one before.
QJsonObject chain(int levels)
{
    // Built from the inside out, because inserting an object into a QJsonArray stores a copy: a
    // child must be finished before its parent takes it. chain(3) makes n3, wraps it in n2, then
    // in n1, and returns n1. For one level the loop doesn't run.
    QJsonObject inner = node(QStringLiteral("n%1").arg(levels), QStringLiteral("section"));
    for (int level = levels - 1; level >= 1; --level) {
        QJsonObject outer = node(QStringLiteral("n%1").arg(level), QStringLiteral("section"));
        outer.insert("children", QJsonArray{inner});
        inner = outer;
    }
    return inner;
}

// A message whose compact JSON is exactly `bytes` long, padded in one node's title.
QJsonObject sized(qsizetype bytes)
{
    // The empty title goes in before measuring, so that the base size already counts the key, its
    // colon and its quotes.
    QJsonObject pad = node(QStringLiteral("pad"), QStringLiteral("p"));
    pad.insert("title", QString());
    QJsonObject message = tree(QJsonArray{pad});
    const qsizetype base = QJsonDocument(message).toJson(QJsonDocument::Compact).size();
    // An x takes one byte in UTF-8 and needs no JSON escape, so each one adds exactly one byte to
    // the message. The requested size must be at least the base size: with a negative difference
    // the title stays empty and the message comes out longer than asked.
    pad.insert("title", QString(bytes - base, u'x'));
    // The array in the message holds a copy of the earlier node, so changing the node isn't enough
    // and the column has to be replaced.
    message.insert("choices", QJsonArray{pad});
    return message;
}

QJsonObject withNode(const QJsonObject& n)
{
    return tree(QJsonArray{n});
}

// Takes the object by value, so the caller's one stays unchanged and can be reused row after row.
// Insert replaces a key that is already there, which is how rows swap a valid kind or tab for a
// wrong one. A JSON null stays in the object as a value, so a missing key has to be made with
// remove() instead.
QJsonObject with(QJsonObject n, const QString& key, const QJsonValue& value)
{
    n.insert(key, value);
    return n;
}

} // namespace

// Checks pure value code with Qt Test's data-driven slots: a slot ending in _data fills a table,
// and the slot of the same name runs once per row. The two names must match, or the rows don't
// reach their test. There is no shared fixture: the tables and tests build their own input, so
// they don't depend on the order they run in. Many rows come in pairs on both sides of a limit, so
// moving a limit in the model means moving its pair here.
class TestCenterValues : public QObject {
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void pageTitles();
    void decoding_data();
    void decoding();
    void decodedFields();
    void message_data();
    void message();
    void studioUrl_data();
    void studioUrl();
    void announcement_data();
    void announcement();
    void frames_data();
    void frames();
    void stage_data();
    void stage();
    void panels_data();
    void panels();
};

void TestCenterValues::pages_data()
{
    // The values streamed into a row must follow the order and the types of these columns. String
    // literals arrive as QString, read as UTF-8, which the Chinese titles rely on.
    QTest::addColumn<DeskCenterPage>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<DeskCenterPage>("tab");
    QTest::addColumn<bool>("showsCat");
    QTest::addColumn<QString>("scene");
    using P = DeskCenterPage;
    // A page that is its own tab repeats itself in the tab column.
    QTest::newRow("companion") << P::companion << "陪伴"
                               << "house" << P::companion << true << "companion";
    QTest::newRow("tasks") << P::tasks << "任务提醒"
                           << "bell" << P::tasks << false << "home";
    QTest::newRow("focus") << P::focus << "专注"
                           << "timer" << P::focus << false << "home";
    QTest::newRow("outfit") << P::outfit << "装扮"
                            << "pawprint" << P::outfit << true << "outfit";
    QTest::newRow("settings") << P::settings << "设置"
                              << "gearshape" << P::settings << false << "home";
    // A page without a tab of its own names the tab it belongs to and shares that tab's symbol.
    // Sharing goes no further: this page has the companion's symbol, but no cat and the "home"
    // scene.
    QTest::newRow("cats") << P::cats << "猫咪资料"
                          << "house" << P::companion << false << "home";
    QTest::newRow("integration") << P::integration << "AI 任务联动"
                                 << "gearshape" << P::settings << false << "home";
}

void TestCenterValues::pages()
{
    QFETCH(DeskCenterPage, page);
    QFETCH(QString, title);
    QCOMPARE(rawValue(page), title);
    // The title doubles as the raw value, so it must lead back to the same page. Changing a title
    // therefore changes what fromRaw accepts, not just what is displayed.
    QCOMPARE(fromRaw<DeskCenterPage>(title).value(), page);
    QTEST(symbol(page), "symbol");
    QTEST(tab(page), "tab");
    QTEST(showsCat(page), "showsCat");
    QTEST(sceneName(page), "scene");
    // Ties the tab list to the mapping in both directions: a page is in the list exactly when it
    // is its own tab. Adding a page to one and not to the other fails here.
    QCOMPARE(centerTabs().contains(page), tab(page) == page);
}

void TestCenterValues::pageTitles()
{
    // Compares lists, so the order of the tabs counts as well as which ones they are.
    QCOMPARE(centerTabs(),
             (QList<DeskCenterPage>{DeskCenterPage::companion, DeskCenterPage::tasks, DeskCenterPage::focus,
                                    DeskCenterPage::outfit, DeskCenterPage::settings}));
    // The tabs plus the two pages without one, cats and integration.
    QCOMPARE(allCases<DeskCenterPage>().size(), 7);
    // Lookup is exact. A missing or doubled space, other letter case, space at either end, the
    // enumerator's own name and empty text must all give no page.
    for (const char* text : {"AI任务联动", "AI  任务联动", "ai 任务联动", " 陪伴", "陪伴 ", "companion", ""})
        QVERIFY2(!fromRaw<DeskCenterPage>(QString::fromUtf8(text)), text);
}

void TestCenterValues::decoding_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("decodes");

    const QJsonObject n = node("a");
    QTest::newRow("empty columns") << tree() << true;
    QJsonObject noTab = tree();
    noTab.remove("tab");
    QTest::newRow("no tab") << noTab << false;
    // Null isn't accepted for the envelope's keys, unlike the optional keys of a node further
    // down, where null counts as absent.
    QTest::newRow("tab null") << with(tree(), "tab", QJsonValue::Null) << false;
    QTest::newRow("tab number") << with(tree(), "tab", 1) << false;
    QJsonObject noTools = tree();
    noTools.remove("tools");
    QTest::newRow("no tools") << noTools << false;
    QTest::newRow("tools null") << with(tree(), "tools", QJsonValue::Null) << false;
    QTest::newRow("choices object") << with(tree(), "choices", QJsonObject()) << false;
    QTest::newRow("bare node") << withNode(n) << true;
    // Unknown keys are ignored rather than rejected, so a message may carry more than the model
    // reads.
    QTest::newRow("unknown key") << withNode(with(n, "shape", "round")) << true;
    QJsonObject noKind = n;
    noKind.remove("kind");
    QTest::newRow("no kind") << withNode(noKind) << false;
    QTest::newRow("kind null") << withNode(with(n, "kind", QJsonValue::Null)) << false;
    QTest::newRow("id number") << withNode(with(n, "id", 3)) << false;
    QTest::newRow("node not object") << tree(QJsonArray{"a"}) << false;
    // Types aren't converted. A number is refused where text belongs, even though the next row's
    // "0.5" is fine, and the same strictness applies to booleans and numbers below.
    QTest::newRow("value number") << withNode(with(n, "value", 0.5)) << false;
    QTest::newRow("value string") << withNode(with(n, "value", "0.5")) << true;
    QTest::newRow("disabled string") << withNode(with(n, "disabled", "true")) << false;
    QTest::newRow("disabled number") << withNode(with(n, "disabled", 1)) << false;
    QTest::newRow("disabled null") << withNode(with(n, "disabled", QJsonValue::Null)) << true;
    // Whole numbers and fractions both count as numbers here. A zero minimum is a real value and
    // must not be mistaken for a missing one.
    QTest::newRow("minimum 0") << withNode(with(n, "minimum", 0)) << true;
    QTest::newRow("minimum 0.25") << withNode(with(n, "minimum", 0.25)) << true;
    QTest::newRow("minimum string") << withNode(with(n, "minimum", "0")) << false;
    QTest::newRow("step bool") << withNode(with(n, "step", true)) << false;
    QTest::newRow("wash number") << withNode(with(n, "wash", 1)) << false;
    QTest::newRow("children null") << withNode(with(n, "children", QJsonValue::Null)) << true;
    QTest::newRow("children object") << withNode(with(n, "children", QJsonObject())) << false;
    QTest::newRow("options string") << withNode(with(n, "options", "a")) << false;
    QTest::newRow("option") << withNode(with(n, "options",
                                             QJsonArray{QJsonObject{{"title", "A"}, {"value", "a"}}}))
                            << true;
    QTest::newRow("option without value")
        << withNode(with(n, "options", QJsonArray{QJsonObject{{"title", "A"}}})) << false;
    QTest::newRow("option value null")
        << withNode(with(n, "options", QJsonArray{QJsonObject{{"title", "A"}, {"value", QJsonValue::Null}}}))
        << false;
    // The fault sits three levels down, under a section and a row. It must fail the whole message,
    // not just drop the broken node.
    QJsonObject grandchild = node("g");
    grandchild.remove("kind");
    QTest::newRow("grandchild without kind")
        << withNode(with(node("s", "section"), "children",
                         QJsonArray{with(node("r", "row"), "children", QJsonArray{grandchild})}))
        << false;
    // A top-level node counts as level 1, so 32 levels pass and the 33rd fails the message.
    QTest::newRow("32 deep") << withNode(chain(32)) << true;
    QTest::newRow("33 deep") << withNode(chain(33)) << false;
    QTest::newRow("32 deep, empty children") << withNode(with(chain(32), "children", QJsonArray())) << true;

    // 5,000 nodes and entries: 4,000 nodes in the inspector and one select of 999 entries in the tools.
    QJsonArray nodes;
    for (int i = 0; i < 4000; ++i)
        nodes.append(node(QString::number(i)));
    QJsonArray entries;
    for (int i = 0; i < 999; ++i)
        entries.append(QJsonObject{{"title", "t"}, {"value", QString::number(i)}});
    // The select takes its own copy of the entries, so the append further down doesn't grow it.
    // The limit is a total across columns, and the select itself counts: 4,000 + 1 + 999 = 5,000.
    const QJsonObject select = with(node("s", "select"), "options", entries);
    QTest::newRow("5000 nodes") << tree({}, nodes, QJsonArray{select}) << true;
    entries.append(QJsonObject{{"title", "t"}, {"value", "last"}});
    // Needs a new select to pick up the extra entry: 4,000 + 1 + 1,000 = 5,001, one too many.
    QTest::newRow("5001 nodes") << tree({}, nodes, QJsonArray{with(node("s", "select"), "options", entries)})
                                << false;
}

void TestCenterValues::decoding()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, decodes);
    // decode takes either a parsed object or JSON text, and both must agree on the same row. The
    // text here is the indented form, so whitespace is covered too.
    QCOMPARE(DeskSurfaceControls::decode(message).has_value(), decodes);
    // The text form decodes the same.
    QCOMPARE(DeskSurfaceControls::decode(QJsonDocument(message).toJson()).has_value(), decodes);
}

void TestCenterValues::decodedFields()
{
    // Fills the optional fields of one node, with children, an option and an unknown key, then
    // adds a sibling that has just an id and a kind. Reading both shows that values arrive
    // unchanged and that absent ones stay absent.
    const QByteArray json = R"({"type":"surfaceControls","tab":"weekly","tools":[],"inspector":[],"choices":[
        {"id":"b","kind":"button","title":"穿上","value":"1","disabled":false,"selected":true,"minimum":0,
         "maximum":2.5,"step":0.5,"image":"desktop/accessories/bow.png","color":"#ffffff","command":"wear-theme",
         "accessibility":"a","subtitle":"s","badge":"新","variant":"accent","wash":"#000000","extra":1,
         "options":[{"title":"甲","value":"x"}],
         "children":[{"id":"c1","kind":"p"},{"id":"c2","kind":"h3","title":null}]},
        {"id":"second","kind":"row"}]})";
    const auto tree = DeskSurfaceControls::decode(json);
    // Leaves the test when nothing was decoded, which guards the dereferences below. The local
    // name hides the helper function tree() within this test.
    QVERIFY(tree);
    QCOMPARE(tree->tab, QStringLiteral("weekly"));
    QCOMPARE(tree->choices.size(), 2);
    const DeskSurfaceControl& b = tree->choices[0];
    QCOMPARE(b.label(), QStringLiteral("穿上"));
    QCOMPARE(b.value.value(), QStringLiteral("1"));
    // A false that was sent must arrive as a set value of false. The sibling without the key is
    // checked below to hold no value at all, so the two cases stay distinguishable. The zero
    // minimum follows the same rule.
    QCOMPARE(b.disabled.value(), false);
    QCOMPARE(b.selected.value(), true);
    QCOMPARE(b.minimum.value(), 0.0);
    QCOMPARE(b.maximum.value(), 2.5);
    QCOMPARE(b.step.value(), 0.5);
    QCOMPARE(b.image.value(), QStringLiteral("desktop/accessories/bow.png"));
    QCOMPARE(b.command.value(), QStringLiteral("wear-theme"));
    QCOMPARE(b.badge.value(), QStringLiteral("新"));
    QCOMPARE(b.wash.value(), QStringLiteral("#000000"));
    QCOMPARE(b.options->size(), 1);
    QCOMPARE(b.options->first(), (DeskSurfaceControl::Choice{"甲", "x"}));
    QCOMPARE(b.children->size(), 2);
    QCOMPARE(b.children->at(1).id, QStringLiteral("c2"));
    // The title was sent as null: the field is empty, and label() then gives empty text instead of
    // failing.
    QVERIFY(!b.children->at(1).title);
    QCOMPARE(b.children->at(1).label(), QString());
    const DeskSurfaceControl& second = tree->choices[1];
    QVERIFY(!second.children && !second.options && !second.value && !second.disabled && !second.minimum);

    // A default-constructed tree is usable without a message: empty columns and the wardrobe tab.
    const DeskSurfaceControls empty;
    QVERIFY(empty.choices.isEmpty() && empty.inspector.isEmpty() && empty.tools.isEmpty());
    QCOMPARE(empty.tab, QStringLiteral("wardrobe"));
}

void TestCenterValues::message_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("published");
    // The size limit excludes its own value: 5,999,999 bytes pass and 6,000,000 don't. The message
    // is a single flat node, so the depth and count limits can't be what rejects it.
    QTest::newRow("5,999,999 bytes") << sized(5999999) << true;
    QTest::newRow("6,000,000 bytes") << sized(6000000) << false;
    // Well under the size limit, but it doesn't decode. Both kinds of failure look the same to the
    // caller, an empty optional.
    QTest::newRow("mistyped") << with(tree(), "tab", 2) << false;
}

void TestCenterValues::message()
{
    QFETCH(QJsonObject, message);
    QTEST(DeskSurfaceControls::fromMessage(message).has_value(), "published");
}

void TestCenterValues::studioUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("studio");
    // The sole address accepted in this table. The other rows vary one part of it, or leave one
    // out, to show that scheme, host, path, query and the absence of a fragment are all compared.
    // An extra query item is refused even when surface=1 is present.
    QTest::newRow("the page") << "orvopet://bundle/appearance.html?surface=1" << true;
    QTest::newRow("no query") << "orvopet://bundle/appearance.html" << false;
    QTest::newRow("one more item") << "orvopet://bundle/appearance.html?surface=1&x=2" << false;
    QTest::newRow("other value") << "orvopet://bundle/appearance.html?surface=2" << false;
    QTest::newRow("other path") << "orvopet://bundle/index.html?surface=1" << false;
    QTest::newRow("sub folder") << "orvopet://bundle/x/appearance.html?surface=1" << false;
    QTest::newRow("other scheme") << "https://bundle/appearance.html?surface=1" << false;
    QTest::newRow("other host") << "orvopet://other/appearance.html?surface=1" << false;
    QTest::newRow("fragment") << "orvopet://bundle/appearance.html?surface=1#x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCenterValues::studioUrl()
{
    QFETCH(QString, url);
    QTEST(DeskStudioRules::isStudioUrl(QUrl(url)), "studio");
}

void TestCenterValues::announcement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("announced");
    // One visible character made of three emoji and two joiners, which is eight UTF-16 units in a
    // QString. Repeated 180 times it has a size() of 1,440 and still passes, so the limit must
    // count grapheme clusters. Counting with size() would refuse it.
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one") << "好" << true;
    QTest::newRow("180") << QString(180, u'猫') << true;
    QTest::newRow("181") << QString(181, u'猫') << false;
    QTest::newRow("180 clusters") << family.repeated(180) << true;
    QTest::newRow("181 clusters") << family.repeated(181) << false;
}

void TestCenterValues::announcement()
{
    QFETCH(QString, text);
    QTEST(DeskStudioRules::isAnnouncement(text), "announced");
}

void TestCenterValues::frames_data()
{
    QTest::addColumn<std::optional<Rect>>("visible");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<Rect>("frame");
    using O = std::optional<QString>;
    // With nothing stored, the frame has its default size in the middle: (1440 - 960) / 2 = 240
    // and (900 - 620) / 2 = 140.
    QTest::newRow("1440x900") << std::optional(Rect(0, 0, 1440, 900)) << O() << Rect(240, 140, 960, 620);
    // The height shrinks to leave 12 above and below, 600 - 24 = 576. The width stops at the
    // minimum of 860 although the screen is narrower, so centring gives (800 - 860) / 2 = -30 and
    // the frame overhangs both sides equally.
    QTest::newRow("800x600") << std::optional(Rect(0, 0, 800, 600)) << O() << Rect(-30, 12, 860, 576);
    QTest::newRow("no screen") << std::optional<Rect>() << O() << Rect(12, 12, 960, 620);
    // Larger than the screen in both directions, so it is cut to the screen's size, which leaves
    // the origin as the one place it fits.
    QTest::newRow("saved 1200x900 on 1024x700")
        << std::optional(Rect(0, 0, 1024, 700)) << O("100 50 1200 900") << Rect(0, 0, 1024, 700);
    QTest::newRow("saved below the minimum")
        << std::optional(Rect(0, 0, 1440, 900)) << O("100 50 400 300") << Rect(100, 50, 860, 560);
    // The saved size is kept and the position moves: 1000 + 900 would pass the right edge, so x
    // becomes 1440 - 900 = 540, and y rises from -20 to 0.
    QTest::newRow("saved, moved inside")
        << std::optional(Rect(0, 0, 1440, 900)) << O("1000 -20 900 600") << Rect(540, 0, 900, 600);
    // The stored text may carry the screen's rectangle after the frame's. The first four numbers
    // alone decide the result here.
    QTest::newRow("saved as kept with its screen")
        << std::optional(Rect(0, 0, 1440, 900)) << O("30 40 900 600 0 0 1440 900") << Rect(30, 40, 900, 600);
    // Text that can't be read, a zero width and a frame that touches no screen all end in the
    // centred frame. An off-screen frame isn't pulled back in, unlike the one above that still
    // overlaps its screen.
    QTest::newRow("unparsable") << std::optional(Rect(0, 0, 1440, 900)) << O("30 forty 900 600")
                                << Rect(240, 140, 960, 620);
    QTest::newRow("no size") << std::optional(Rect(0, 0, 1440, 900)) << O("30 40 0 600")
                             << Rect(240, 140, 960, 620);
    QTest::newRow("off-screen") << std::optional(Rect(0, 0, 1440, 900)) << O("5000 5000 900 600")
                                << Rect(240, 140, 960, 620);
}

void TestCenterValues::frames()
{
    QFETCH(std::optional<Rect>, visible);
    QFETCH(std::optional<QString>, stored);
    QFETCH(Rect, frame);
    // The centred frame is worked out first because restoredFrame takes it as its fallback. Rows
    // without stored text thus check the centring itself, and rows with bad text check that the
    // fallback is used.
    const Rect centred = DeskStudioRules::centredFrame(visible);
    QList<Rect> screens;
    if (visible)
        screens.append(*visible);
    // The same list goes in for both screen arguments, so these rows can't tell which of the two a
    // rule uses. Without a screen both lists are empty.
    QCOMPARE(DeskStudioRules::restoredFrame(centred, stored, screens, screens), frame);
    // Writing a frame as text and parsing it back must give the same frame. The 800x600 row makes
    // this cover a negative x as well.
    if (!stored)
        QCOMPARE(DeskStudioRules::parseFrame(DeskStudioRules::frameText(frame)).value(), frame);
}

void TestCenterValues::stage_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<DeskCenterPage>("page");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QRectF>("stage");
    const QSizeF area(900, 500);
    // 900×500: the panel is 229.5; the stage's centre is the rectangle's.
    QTest::newRow("companion") << area << DeskCenterPage::companion << false << ""
                               << QRectF(259.5, 58, 381, 424);
    // Starts at 20 from the left but keeps the companion stage's right and bottom edges: 20 +
    // 620.5 = 640.5 and 61 + 421 = 482.
    QTest::newRow("outfit") << area << DeskCenterPage::outfit << false << "wardrobe"
                            << QRectF(20, 61, 620.5, 421);
    // While editing, the stage lies between two columns that differ in width, with 30 to spare
    // beside each. The choices column is 181.8 wide, so x is 211.8, and the inspector is 243, so
    // the width is 900 - 211.8 - 273 = 415.2. For the shape tab the choices narrow to 153 and the
    // stage gains the difference.
    QTest::newRow("editing wardrobe")
        << area << DeskCenterPage::outfit << true << "wardrobe" << QRectF(211.8, 62, 415.2, 360);
    QTest::newRow("editing shape") << area << DeskCenterPage::outfit << true << "shape"
                                   << QRectF(183, 62, 444, 360);
    QTest::newRow("tasks as companion")
        << area << DeskCenterPage::tasks << false << "" << QRectF(259.5, 58, 381, 424);
    QTest::newRow("narrow 600") << QSizeF(600, 400) << DeskCenterPage::companion << false << ""
                                << QRectF(204, 58, 192, 324);
    QTest::newRow("wide 1200") << QSizeF(1200, 700) << DeskCenterPage::companion << false << ""
                               << QRectF(277, 58, 646, 624);
    // The insets alone exceed the area: 300 - 2 × 204 and 60 - 76 are both negative. Width and
    // height stop at 1, so callers don't get an empty or inverted rectangle, though this one may
    // lie partly outside the area.
    QTest::newRow("smaller than the insets")
        << QSizeF(300, 60) << DeskCenterPage::companion << false << "" << QRectF(204, 58, 1, 1);
    QTest::newRow("empty area, editing")
        << QSizeF(0, 0) << DeskCenterPage::outfit << true << "weekly" << QRectF(206, 62, 1, 1);
}

void TestCenterValues::stage()
{
    QFETCH(QSizeF, area);
    QFETCH(DeskCenterPage, page);
    QFETCH(bool, editing);
    QFETCH(QString, tab);
    QFETCH(QRectF, stage);
    const QRectF rect = DeskCenterLayout::stageRect(area, page, editing, tab);
    // Compares with a small tolerance, because sums of fractions such as 181.8 aren't exact in
    // binary. The message prints the rectangle that was computed, which a plain QVERIFY would not
    // show.
    QVERIFY2(
        qAbs(rect.x() - stage.x()) < 1e-9 && qAbs(rect.y() - stage.y()) < 1e-9 &&
            qAbs(rect.width() - stage.width()) < 1e-9 && qAbs(rect.height() - stage.height()) < 1e-9,
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
}

void TestCenterValues::panels_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<double>("panel");
    QTest::addColumn<double>("choices");
    QTest::addColumn<double>("inspector");
    // Widths are a share of the window between a lower and an upper bound. The side panel is 0.255
    // of the width: 219.3 at 860 and 229.5 at 900, while 600 would give 153 and is held at 174,
    // and 1000 would give 255 and is held at 247.
    QTest::newRow("600 wardrobe") << 600.0 << "wardrobe" << 174.0 << 176.0 << 222.0;
    QTest::newRow("600 shape") << 600.0 << "shape" << 174.0 << 132.0 << 196.0;
    // The weekly tab follows the wardrobe's bounds for the choices column, with the same lower
    // bound of 176. The shape tab has narrower bounds: it goes down to 132 at 600 and stops at 168
    // from 1000 on.
    QTest::newRow("860 weekly") << 860.0 << "weekly" << 219.3 << 176.0 << 232.2;
    QTest::newRow("900 wardrobe") << 900.0 << "wardrobe" << 229.5 << 181.8 << 243.0;
    QTest::newRow("900 shape") << 900.0 << "shape" << 229.5 << 153.0 << 243.0;
    QTest::newRow("1000 shape") << 1000.0 << "shape" << 247.0 << 168.0 << 258.0;
    QTest::newRow("1200 wardrobe") << 1200.0 << "wardrobe" << 247.0 << 211.0 << 292.0;
    QTest::newRow("1200 shape") << 1200.0 << "shape" << 247.0 << 168.0 << 258.0;
}

void TestCenterValues::panels()
{
    QFETCH(double, width);
    QFETCH(QString, tab);
    QFETCH(double, panel);
    QFETCH(double, choices);
    QFETCH(double, inspector);
    // The side panel depends on the window's width alone, while both editor columns also depend on
    // the tab. The stage rectangles above are built from these same widths, so a change here
    // shifts those expected values too.
    QVERIFY(qAbs(DeskCenterLayout::sidePanelWidth(width) - panel) < 1e-9);
    QVERIFY(qAbs(DeskCenterLayout::editorChoicesWidth(width, tab) - choices) < 1e-9);
    QVERIFY(qAbs(DeskCenterLayout::editorInspectorWidth(width, tab) - inspector) < 1e-9);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCenterValues)
#include "tst_centervalues.moc"
