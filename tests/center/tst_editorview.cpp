// SPDX-License-Identifier: GPL-3.0-or-later
// The fine editor offscreen over small control trees: each kind drawn and what it sends, the dividers,
// collapsible groups, the "views" menu, disabled containers, controls kept by identity across trees,
// and the outfit page's header, columns and tool strip.
#include "center/views/DeskCenterState.h"
#include "settings/views/DeskSettingsFace.h"
#include "settings/views/DeskSettingsModel.h"
#include "support/QmlHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The id and kind are inserted last, so they replace any "id" or "kind" already present in
// `fields`, which is a by-value copy the caller never sees change.
QJsonObject node(const QString& id, const QString& kind, QJsonObject fields = {})
{
    fields.insert("id", id);
    fields.insert("kind", kind);
    return fields;
}

// Builds the controls through DeskSurfaceControls::decode rather than by hand, so a fixture is
// read from JSON first. The three lists differ only in position: choices, then inspector, then
// tools.
DeskSurfaceControls tree(const QJsonArray& choices, const QJsonArray& inspector = {},
                         const QJsonArray& tools = {}, const QString& tab = QStringLiteral("coat"))
{
    const auto decoded = DeskSurfaceControls::decode(
        QJsonObject{{"choices", choices}, {"inspector", inspector}, {"tools", tools}, {"tab", tab}});
    // A fixture that does not decode ends the whole run here, so the dereference below is reached
    // only with a value.
    if (!decoded)
        qFatal("fixture tree does not decode");
    return *decoded;
}

// Member order matters. `sent` needs `state` already built to reach its editor, and since members
// are destroyed in reverse, the spy and the harness with its view go while the state they point at
// is still alive.
struct EditorRig {
    DeskCenterState state;
    QmlHarness harness;
    QSignalSpy sent{state.editor(), &DeskEditorState::activateRequested};

    explicit EditorRig(int width = 1100)
    {
        state.setEditing(true);
        QVERIFY(
            harness.load(QByteArray("import Mewlin\nDeskOutfitPage { editing: true }"), QSize(width, 620)));
        // The page is loaded first and gets its center afterwards, so its bindings have to cope
        // with having none; settling then lets them take up the state.
        harness.root()->setProperty("center", QVariant::fromValue(&state));
        harness.settle();
    }
    // Settles after handing over the tree so that the lookups and clicks that follow meet the
    // updated items.
    void publish(const DeskSurfaceControls& controls)
    {
        state.editor()->setControls(controls);
        harness.settle();
    }
    // The messages sent so far as "id=value+" (live) or "id=value-", then forgotten.
    QStringList take()
    {
        QStringList out;
        // The arguments are the id, the value and the live flag: ("t", "ab", true) becomes
        // "t=ab+", and a button's empty value gives "b=-".
        for (const QList<QVariant>& call : sent)
            out.append(call[0].toString() + "=" + call[1].toString() + (call[2].toBool() ? "+" : "-"));
        sent.clear();
        return out;
    }
    // Looks at the direct children of the node's item only. False means either a hidden divider or
    // none at all, and the node itself must be on screen because its item is dereferenced
    // unchecked.
    bool divider(const QString& id) const
    {
        for (QQuickItem* child : harness.item("node." + id)->childItems()) {
            if (child->objectName() == "divider")
                return child->isVisible();
        }
        return false;
    }
};

// Every item named so under `root`, in drawing order.
QList<QQuickItem*> named(QQuickItem* root, const QString& name)
{
    // Walks the visual tree depth first: a match comes before its own descendants, and a matched
    // item is still searched for more. `root` itself is not tested.
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(named(child, name));
    }
    return found;
}

} // namespace

// Qt Test runs each private slot as a test, feeding it the rows of the slot with the same name
// plus "_data" where there is one. The tests build their own state and harness, so none depends on
// what an earlier one left behind.
class TestEditorView : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void sends();
    void dividers();
    void details();
    void viewsMenu();
    void disabledContainer();
    void identity();
    void droppedControls();
    void outfitPage_data();
    void outfitPage();
    void narrowWindowScrollsTabs();
    void quickOutfit();
    void quickCatPicker_data();
    void quickCatPicker();
};

void TestEditorView::kinds_data()
{
    // The column names and types have to match the QFETCH lines in kinds().
    QTest::addColumn<QJsonObject>("node");
    QTest::addColumn<QString>("name");     // the drawing's object name
    QTest::addColumn<QString>("property"); // read on it
    QTest::addColumn<QVariant>("expected");
    // One title with tags serves h2, h3, output and button; each must give the string back with
    // its tags untouched.
    const QJsonObject title{{"title", "<b>毛色</b>"}};
    QTest::newRow("h2, markup shown as text") << node("a", "h2", title) << "node.a"
                                              << "text" << QVariant("<b>毛色</b>");
    QTest::newRow("h3") << node("a", "h3", title) << "node.a"
                        << "text" << QVariant("<b>毛色</b>");
    QTest::newRow("output") << node("a", "output", title) << "node.a"
                            << "text" << QVariant("<b>毛色</b>");
    QTest::newRow("plain button") << node("a", "button", title) << "node.a"
                                  << "text" << QVariant("<b>毛色</b>");
    // The command, not the kind, decides the look here: two buttons alike except for "wear-theme"
    // and "shape-section" differ in `recessed`.
    QTest::newRow("outfit row") << node("a", "button", {{"title", "t"}, {"command", "wear-theme"}})
                                << "node.a"
                                << "recessed" << QVariant(true);
    QTest::newRow("section tile") << node("a", "button", {{"title", "t"}, {"command", "shape-section"}})
                                  << "node.a"
                                  << "recessed" << QVariant(false);
    // 0.125 is 12.5 percent and is expected as 13, so the readout rounds the half up instead of
    // cutting it off.
    QTest::newRow("range readout") << node("a", "range", {{"value", "0.125"}}) << "readout"
                                   << "text" << QVariant("13%");
    // 1e999 is too large for a double. It reads as 0%, the same as a range with no value at all in
    // the next row.
    QTest::newRow("range unreadable") << node("a", "range", {{"value", "1e999"}}) << "readout"
                                      << "text" << QVariant("0%");
    QTest::newRow("range without value") << node("a", "range") << "readout"
                                         << "text" << QVariant("0%");
    // With no limits given, a huge value stops at 100%, so the default maximum is 1.
    QTest::newRow("range readout held at its maximum") << node("a", "range", {{"value", "1e17"}}) << "readout"
                                                       << "text" << QVariant("100%");
    // The value is held at the node's own minimum: 0.2 shows as 20%, not 0%.
    QTest::newRow("range readout held at its minimum")
        << node("a", "range", {{"minimum", 0.2}, {"maximum", 0.8}, {"value", "-1e17"}}) << "readout"
        << "text" << QVariant("20%");
    // 1e17 times 100 is 1e19, above the signed 64-bit limit of about 9.22e18. The readout must
    // still spell out every digit, so it cannot pass through such an integer.
    QTest::newRow("range readout past 2^63")
        << node("a", "range", {{"minimum", 1e17}, {"maximum", 1e18}, {"value", "1e17"}}) << "readout"
        << "text" << QVariant("10000000000000000000%");
    // Crossed limits turn the slider off, even though 1.5 lies between the two numbers.
    QTest::newRow("range minimum above maximum")
        << node("a", "range", {{"minimum", 2}, {"maximum", 1}, {"value", "1.5"}}) << "slider"
        << "enabled" << QVariant(false);
    // The match is case sensitive: "TRUE" counts as off, and the next row shows "true" as on.
    // sends() relies on this when it clicks the same value.
    QTest::newRow("checkbox TRUE is off") << node("a", "checkbox", {{"value", "TRUE"}}) << "node.a"
                                          << "checked" << QVariant(false);
    QTest::newRow("checkbox true") << node("a", "checkbox", {{"value", "true"}}) << "node.a"
                                   << "checked" << QVariant(true);
    // The "switch" variant is read through another item and another property: `on` of "switch" in
    // place of `checked` on the node's own item.
    QTest::newRow("switch") << node("a", "checkbox", {{"value", "true"}, {"variant", "switch"}}) << "switch"
                            << "on" << QVariant(true);
    // A value missing from the options leaves the index at -1, so no option is passed off as the
    // chosen one.
    QTest::newRow("select matching nothing")
        << node("a", "select",
                {{"value", "x"}, {"options", QJsonArray{QJsonObject{{"title", "短毛"}, {"value", "s"}}}}})
        << "node.a"
        << "currentIndex" << QVariant(-1);
    // The value "s" finds the second option, and the title of that option is displayed rather than
    // the value.
    QTest::newRow("select") << node("a", "select",
                                    {{"value", "s"},
                                     {"options", QJsonArray{QJsonObject{{"title", "长毛"}, {"value", "l"}},
                                                            QJsonObject{{"title", "短毛"}, {"value", "s"}}}}})
                            << "node.a"
                            << "displayText" << QVariant("短毛");
    QTest::newRow("text") << node("a", "text", {{"value", "栗糯"}, {"title", "名字"}}) << "node.a"
                          << "text" << QVariant("栗糯");
    // With no value, the title stands in the field as its placeholder; the "number title" row
    // below checks the separate title item.
    QTest::newRow("number placeholder") << node("a", "number", {{"title", "语速"}}) << "node.a"
                                        << "placeholderText" << QVariant("语速");
    QTest::newRow("select title") << node("a", "select", {{"title", "毛长"}}) << "controlTitle"
                                  << "text" << QVariant("毛长");
    QTest::newRow("number title") << node("a", "number", {{"title", "语速"}, {"value", "1"}})
                                  << "controlTitle"
                                  << "text" << QVariant("语速");
    QTest::newRow("colour title") << node("a", "color", {{"title", "底色"}}) << "controlTitle"
                                  << "text" << QVariant("底色");
    // Six hex digits count as a colour even behind a stray "x", while the three-digit form in the
    // next row does not.
    QTest::newRow("colour") << node("a", "color", {{"value", "x#00ff00"}}) << "well"
                            << "hasColor" << QVariant(true);
    QTest::newRow("colour, three digits") << node("a", "color", {{"value", "#abc"}}) << "well"
                                          << "hasColor" << QVariant(false);
    QTest::newRow("row title") << node("a", "row",
                                       {{"title", "体型"}, {"children", QJsonArray{node("b", "button")}}})
                               << "rowTitle"
                               << "text" << QVariant("体型");
    // The paragraph child of the heading is shown through "headingNote", found here next to a
    // button that comes before it.
    QTest::newRow("card heading note")
        << node("a", "outfit-heading",
                {{"children", QJsonArray{node("b", "button"), node("c", "p", {{"title", "3 套"}})}}})
        << "headingNote"
        << "text" << QVariant("3 套");
    // "fieldset" stands for a kind without a drawing of its own. Checking the third child shows
    // that the children after the first are kept too.
    QTest::newRow("unknown kind stacks its children")
        << node("a", "fieldset",
                {{"children", QJsonArray{node("t1", "text"), node("t2", "text"), node("t3", "text")}}})
        << "node.t3"
        << "visible" << QVariant(true);
    QTest::newRow("outfit list") << node("a", "week-list", {{"children", QJsonArray{node("d", "button")}}})
                                 << "node.d"
                                 << "visible" << QVariant(true);
    QTest::newRow("button grid") << node("a", "buttons", {{"children", QJsonArray{node("g", "button")}}})
                                 << "node.g"
                                 << "visible" << QVariant(true);
}

void TestEditorView::kinds()
{
    QFETCH(QJsonObject, node);
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    EditorRig rig;
    rig.publish(tree({node}));
    QQuickItem* item = rig.harness.item(name);
    QVERIFY2(item, qPrintable(name));
    // property() returns an invalid QVariant for an unknown name, which equals none of the
    // expected values, so a misspelled property fails instead of passing.
    QCOMPARE(item->property(property.toLatin1()), expected);
}

void TestEditorView::sends()
{
    EditorRig rig;
    rig.publish(tree({node("b", "button", {{"title", "按钮"}}),
                      node("c", "checkbox", {{"title", "白手套"}, {"value", "TRUE"}}),
                      node("t", "text", {{"title", "名字"}}), node("n", "number", {{"title", "语速"}}),
                      node("r", "range", {{"title", "尾巴"}, {"value", "0.5"}})}));
    QVERIFY(rig.harness.click("node.b"));
    // A button has no value to send, so nothing stands between "=" and the marker, and the message
    // is not live.
    QCOMPARE(rig.take(), QStringList{"b=-"});
    // A colour chosen in the well's panel: truncated components, sent once.
    rig.publish(tree({node("co", "color", {{"value", "#abc"}})}));
    // 0.9999 * 255 is 254.97, cut to 254 or "fe"; rounding would give "ff". The full and zero
    // components become "ff" and "00".
    QVERIFY(QMetaObject::invokeMethod(rig.harness.item("well"), "picked", Q_ARG(double, 1.0),
                                      Q_ARG(double, 0.9999), Q_ARG(double, 0.0)));
    QCOMPARE(rig.take(), QStringList{"co=#fffe00-"});
    // "#abc" alone leaves the well without a colour, as kinds() shows, so this is the picked
    // colour being held before any new tree brings it back.
    QVERIFY(rig.harness.item("well")->property("hasColor").toBool());
    // The colour tree replaced the first one, so the other controls have to be published again
    // before they can be used.
    rig.publish(tree({node("b", "button", {{"title", "按钮"}}),
                      node("c", "checkbox", {{"title", "白手套"}, {"value", "TRUE"}}),
                      node("t", "text", {{"title", "名字"}}), node("n", "number", {{"title", "语速"}}),
                      node("r", "range", {{"title", "尾巴"}, {"value", "0.5"}})}));
    // The published "TRUE" counts as off, so the click switches the box on and sends the
    // lower-case "true".
    QVERIFY(rig.harness.click("node.c"));
    QCOMPARE(rig.take(), QStringList{"c=true-"});

    QVERIFY(rig.harness.type("node.t", "ab"));
    // Each key sends the whole text so far as a live value, not just the new character; Return
    // then sends the same text once more as final.
    QCOMPARE(rig.take(), (QStringList{"t=a+", "t=ab+"}));
    rig.harness.key(Qt::Key_Return);
    QCOMPARE(rig.take(), QStringList{"t=ab-"});

    QVERIFY(rig.harness.type("node.n", "12"));
    // A number field differs from a text field: every key sends the value as final and then as
    // live, with no Return needed.
    QCOMPARE(rig.take(), (QStringList{"n=1-", "n=1+", "n=12-", "n=12+"}));

    // A drag: live values while it moves, its last value once more when it ends, also when a new tree
    // with another value comes in during the drag.
    QQuickItem* slider = rig.harness.item("slider");
    QVERIFY(slider);
    // The press lands halfway across the slider, where 0.5 lies between the default limits. The
    // position is mapped to the scene because the mouse events go to the view.
    const QPointF left = slider->mapToScene(QPointF(slider->width() * 0.5, slider->height() / 2));
    QTest::mousePress(&rig.harness.view(), Qt::LeftButton, {}, left.toPoint());
    // Four steps of a tenth of the width take the pointer from 50% to 90%, still inside the
    // slider.
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(&rig.harness.view(), (left + QPointF(step * slider->width() / 10, 0)).toPoint());
        rig.harness.settle();
        // Half way through the drag the tree shrinks to the range alone and its value becomes 0.7,
        // a value the drag must not jump to.
        if (step == 2)
            rig.publish(tree({node("r", "range", {{"title", "尾巴"}, {"value", "0.7"}})}));
    }
    // The pointer is compared, not the name: a slider made anew would have lost the press that the
    // remaining moves depend on.
    QCOMPARE(rig.harness.item("slider"), slider);
    // The release is at the same point as the last move, so it adds no position of its own and the
    // final value can be compared with the last live one.
    QTest::mouseRelease(&rig.harness.view(), Qt::LeftButton, {},
                        (left + QPointF(4 * slider->width() / 10, 0)).toPoint());
    const QStringList drag = rig.take();
    // At least one live message and the closing one are needed, or the index `drag.size() - 2`
    // below would be out of range.
    QVERIFY2(drag.size() >= 2, qPrintable(drag.join(' ')));
    QVERIFY(drag.last().endsWith('-'));
    // The pattern is anchored at the end, so a minus sign inside a value is not counted as a final
    // marker.
    QCOMPARE(drag.filter(QRegularExpression("-$")).size(), 1);
    for (qsizetype i = 0; i + 1 < drag.size(); ++i)
        QVERIFY2(drag[i].endsWith('+'), qPrintable(drag.join(' ')));
    // Without the marker the last two messages must be equal: "r=0.9+" and "r=0.9-", for example,
    // both leave "r=0.9".
    QCOMPARE(drag.last().chopped(1), drag[drag.size() - 2].chopped(1));
    // Takes the number out of the last message: "r=0.9-" gives "0.9-", then 0.9, and the readout
    // should say 90%. A readout that had followed the tree would say 70% instead.
    const double last = drag.last().section('=', 1).chopped(1).toDouble();
    QCOMPARE(rig.harness.text("readout"), QString::number(qRound(last * 100)) + "%");
}

void TestEditorView::dividers()
{
    EditorRig rig;
    // A line belongs only between two neighbouring rows. r1 has nothing before it, r2 follows a
    // row, h is a heading, and r3 follows that heading, which gives false, true, false, false.
    const QJsonArray rows{node("r1", "row", {{"title", "一"}}), node("r2", "row", {{"title", "二"}}),
                          node("h", "h3", {{"title", "三"}}), node("r3", "row", {{"title", "四"}})};
    rig.publish(tree({node("s", "section", {{"children", rows}})}));
    QCOMPARE((QList<bool>{rig.divider("r1"), rig.divider("r2"), rig.divider("h"), rig.divider("r3")}),
             (QList<bool>{false, true, false, false}));
    // The same rows as a column's own list draw no divider.
    rig.publish(tree(rows));
    QVERIFY(!rig.divider("r2"));
}

void TestEditorView::details()
{
    EditorRig rig;
    // Two groups, one with a summary child and one empty, cover both sources of the label.
    rig.publish(tree({node("d", "details",
                           {{"children", QJsonArray{node("sum", "summary", {{"title", "花纹说明"}}),
                                                    node("p", "p", {{"title", "虎斑"}})}}}),
                      node("e", "details")}));
    QQuickItem* d = rig.harness.item("node.d");
    QQuickItem* e = rig.harness.item("node.e");
    // Both groups own an item called "disclosure", so the search starts from the given group
    // instead of the whole page.
    const auto label = [](QQuickItem* group) {
        return group->findChild<QQuickItem*>("disclosure")->property("text").toString();
    };
    QCOMPARE(label(d), "花纹说明");
    // Without a summary the group falls back to a fixed label.
    QCOMPARE(label(e), "更多设置");
    // The summary is used up as the label and gets no control of its own, while the paragraph
    // already exists in the closed group and is merely hidden.
    QVERIFY(!rig.harness.item("node.sum"));
    QVERIFY(!rig.harness.item("node.p")->isVisible());
    // The name fits both groups; the check that follows needs the click to land in the first one,
    // "d".
    QVERIFY(rig.harness.click("disclosure"));
    QVERIFY(rig.harness.item("node.p")->isVisible());
    // Open stays open across a new tree.
    rig.publish(tree({node("d", "details",
                           {{"children", QJsonArray{node("sum", "summary", {{"title", "说明"}}),
                                                    node("p", "p", {{"title", "斑点"}})}}})}));
    // The new tree also drops "e" and changes both texts, so the open state must hang on the group
    // that stays and not on an unchanged tree.
    QVERIFY(rig.harness.item("node.p")->isVisible());
    QCOMPARE(rig.harness.text("node.p"), "斑点");
}

void TestEditorView::viewsMenu()
{
    EditorRig rig;
    // The group goes in the third list, the tools; its id "views" is what the menu is about, since
    // its kind is the ordinary "buttons".
    rig.publish(tree({}, {},
                     {node("views", "buttons",
                           {{"children", QJsonArray{node("view.front", "button", {{"title", "正面"}}),
                                                    node("view.side", "button",
                                                         {{"title", "侧面"}, {"disabled", true}})}}})}));
    // The children are not drawn as nodes. They appear as "entry." plus their id once the menu is
    // opened, so the entries are looked up only after the click has settled.
    QVERIFY(!rig.harness.item("node.view.front"));
    QVERIFY(rig.harness.click("viewsButton"));
    rig.harness.settle();
    QVERIFY(!rig.harness.enabled("entry.view.side"));
    QVERIFY(rig.harness.click("entry.view.front"));
    // The message carries the id of the chosen child, not that of the "views" group.
    QCOMPARE(rig.take(), QStringList{"view.front=-"});
}

void TestEditorView::disabledContainer()
{
    EditorRig rig;
    // Only the section is disabled, two levels above the text field, so the state has to reach the
    // field through the row.
    rig.publish(tree({node(
        "s", "section",
        {{"disabled", true},
         {"children", QJsonArray{node("row", "row", {{"children", QJsonArray{node("t", "text")}}})}}})}));
    QVERIFY(!rig.harness.item("node.t")->isEnabled());
    // Passes if the click is refused or if it sends nothing. take() runs only when the click
    // reports success.
    QVERIFY(!rig.harness.click("node.t") || rig.take().isEmpty());
    // The key goes to the view, not to the field, so it would produce a message if the click had
    // given the field the focus.
    QTest::keyClick(&rig.harness.view(), Qt::Key_X);
    QVERIFY(rig.take().isEmpty());
}

void TestEditorView::identity()
{
    EditorRig rig;
    // The two arguments change the text value and the button title separately, which lets each
    // publish below alter one thing. The two "dup" nodes share an id on purpose.
    const auto make = [](const QString& value, const QString& wardrobeTitle) {
        return tree({node("c", "outfit-card",
                          {{"children", QJsonArray{node("t", "text", {{"value", value}}),
                                                   node("a", "button", {{"title", wardrobeTitle}})}}}),
                     node("dup", "text"), node("dup", "text")});
    };
    rig.publish(make("栗糯", "穿上"));
    QList<QQuickItem*> before;
    for (const QString& name : QStringList{"node.c", "node.t", "node.a"})
        before.append(rig.harness.item(name));
    // The "x" is added to the published text, giving "栗糯x".
    QVERIFY(rig.harness.type("node.t", "x"));
    // Throws away the messages from typing, so the later empty check speaks for the republished
    // trees alone.
    rig.take();

    // An unchanged tree, then one with another title: the same controls, the typing kept.
    rig.publish(make("栗糯", "穿上"));
    rig.publish(make("栗糯", "换上"));
    QList<QQuickItem*> after;
    for (const QString& name : QStringList{"node.c", "node.t", "node.a"})
        after.append(rig.harness.item(name));
    // Compares the item pointers in the same order, so an equal-looking control that was made anew
    // would fail.
    QCOMPARE(after, before);
    QCOMPARE(rig.harness.text("node.t"), "栗糯x");
    QCOMPARE(rig.harness.text("node.a"), "换上");
    QVERIFY(rig.take().isEmpty());

    // A changed value replaces what was typed.
    rig.publish(make("团子", "换上"));
    // before[1] is the text field: even when its text is replaced, the control stays the same.
    QCOMPARE(rig.harness.item("node.t"), before[1]);
    QCOMPARE(rig.harness.text("node.t"), "团子");

    // Siblings sharing an id keep their own values.
    QList<QQuickItem*> dups;
    dups = named(rig.harness.root(), "node.dup");
    QCOMPARE(dups.size(), 2);
    // The second twin is clicked by position, since its name does not tell it from the first.
    QTest::mouseClick(&rig.harness.view(), Qt::LeftButton, {},
                      dups[1]->mapToScene(QPointF(dups[1]->width() / 2, dups[1]->height() / 2)).toPoint());
    QTest::keyClick(&rig.harness.view(), Qt::Key_Q);
    // The same tree comes in again, which would spread or lose the "q" if the twins were matched
    // by id alone.
    rig.publish(make("团子", "换上"));
    QStringList texts;
    for (QQuickItem* item : named(rig.harness.root(), "node.dup"))
        texts.append(item->property("text").toString());
    // Sorted because the order of the two is not the point: one must still be empty and the other
    // hold "q". A shared value would give two equal texts.
    texts.sort();
    QCOMPARE(texts, (QStringList{"", "q"}));
}

// A tree replaced by one without its nodes: each control goes before its node, so none of its bindings
// reads a node that is gone (the view's warnings fail the test).
void TestEditorView::droppedControls()
{
    EditorRig rig;
    const QJsonArray options{QJsonObject{{"title", "短"}, {"value", "short"}}};
    // A wide mix of kinds, nested ones and a tools group included, so that many different bindings
    // are live when their nodes disappear.
    rig.publish(tree(
        {node("h", "h2", {{"title", "毛色"}}), node("b", "button", {{"title", "按钮"}, {"selected", true}}),
         node("c", "checkbox", {{"title", "白手套"}}),
         node("s", "select", {{"title", "毛长"}, {"options", options}}),
         node("t", "text", {{"title", "名字"}}), node("co", "color", {{"title", "底色"}}),
         node("r", "range", {{"title", "尾巴"}, {"value", "0.5"}}),
         node("g", "buttons", {{"children", QJsonArray{node("g1", "button", {{"title", "一"}})}}}),
         node("row", "row", {{"title", "体型"}, {"children", QJsonArray{node("r1", "button")}}}),
         node("d", "details", {{"children", QJsonArray{node("d1", "summary", {{"title", "更多"}})}}})},
        {},
        {node("views", "buttons",
              {{"children", QJsonArray{node("view.front", "button", {{"title", "正面"}})}}})}));
    QVERIFY(rig.harness.item("node.s"));
    // Just "h" survives, with a new title; everything else goes in one step, the tools as well.
    rig.publish(tree({node("h", "h2", {{"title", "眼睛"}})}));
    // Items released with deleteLater() go when their deferred delete event is handled. Sending
    // those events here forces it, so that a late binding warns while this test is still running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.harness.settle();
    QVERIFY(!rig.harness.item("node.s"));
    QVERIFY(!rig.harness.item("node.g1"));
}

void TestEditorView::outfitPage_data()
{
    QTest::addColumn<bool>("published");
    QTest::addColumn<QJsonObject>("save"); // empty: no save node
    QTest::addColumn<QString>("applyText");
    QTest::addColumn<bool>("applyEnabled");
    const QJsonObject none;
    QTest::newRow("before any tree") << false << none << "应用外观" << false;
    QTest::newRow("no save node") << true << none << "应用外观" << false;
    // The apply button needs an explicit "disabled": false; a save node that leaves the field out
    // counts as disabled.
    QTest::newRow("disabled absent") << true << node("save", "button") << "应用外观" << false;
    QTest::newRow("disabled false") << true << node("save", "button", {{"disabled", false}}) << "应用外观"
                                    << true;
    QTest::newRow("disabled true") << true << node("save", "button", {{"disabled", true}}) << "应用外观"
                                   << false;
    // The save node's title takes the place of the fixed label.
    QTest::newRow("title") << true << node("save", "button", {{"disabled", false}, {"title", "保存造型"}})
                           << "保存造型" << true;
}

void TestEditorView::outfitPage()
{
    QFETCH(bool, published);
    QFETCH(QJsonObject, save);
    QFETCH(QString, applyText);
    QFETCH(bool, applyEnabled);
    EditorRig rig;
    QQuickItem* toolNodes = rig.harness.item("toolNodes");
    if (published) {
        // The save node goes in front, making the order save, undo, compare. An empty object
        // stands for a tree without one.
        QJsonArray tools{node("undo", "button", {{"title", "撤销"}})};
        if (!save.isEmpty())
            tools.prepend(save);
        tools.append(node("compare", "button", {{"title", "对比"}}));
        rig.publish(tree({node("h", "h2", {{"title", "毛色"}})}, {node("i", "h3", {{"title", "当前造型"}})},
                         tools, "coat"));
        // The save node gets no control in the strip; the apply button stands for it instead.
        QVERIFY(!rig.harness.item("node.save"));
        QVERIFY(!rig.harness.item("node.undo")->findChild<QQuickItem*>("buttonCaption")->isVisible());
        QVERIFY(rig.harness.item("node.compare"));
        // An empty point maps to each item's own origin, so this compares left edges: the tools
        // keep the order of the tree.
        QVERIFY(rig.harness.item("node.undo")->mapToScene({}).x() <
                rig.harness.item("node.compare")->mapToScene({}).x());
        QVERIFY(!rig.harness.visible("loadingNote"));
        QVERIFY(rig.harness.selected("editorTab.coat"));
        QVERIFY(!rig.harness.selected("editorTab.wardrobe"));
    } else {
        // Before the first tree the note is up, the tool strip has no nodes and the wardrobe tab
        // is the selected one, yet the zoom button is already there.
        QVERIFY(rig.harness.visible("loadingNote"));
        QCOMPARE(toolNodes->property("nodes").value<DeskEditorNodes*>()->count(), 0);
        QVERIFY(rig.harness.visible("zoomOut"));
        QVERIFY(rig.harness.selected("editorTab.wardrobe"));
    }
    QCOMPARE(rig.harness.text("applyButton"), applyText);
    QCOMPARE(rig.harness.enabled("applyButton"), applyEnabled);
    if (applyEnabled) {
        QVERIFY(rig.harness.click("applyButton"));
        // The click is sent under the id "save", whatever the button's label says.
        QCOMPARE(rig.take(), QStringList{"save=-"});
    }
    // A tab asks the page and changes nothing until the page publishes it.
    QSignalSpy tabs(rig.state.editor(), &DeskEditorState::selectTabRequested);
    QVERIFY(rig.harness.click("editorTab.eyes"));
    QCOMPARE(tabs.size(), 1);
    QCOMPARE(tabs.first().first().toString(), "eyes");
    // The tab stays unselected because nothing has been published in answer to the request.
    QVERIFY(!rig.harness.selected("editorTab.eyes"));
    QSignalSpy zooms(rig.state.editor(), &DeskEditorState::zoomRequested);
    QVERIFY(rig.harness.click("zoomOut"));
    QVERIFY(rig.harness.click("zoomIn"));
    QCOMPARE(zooms.size(), 2);
    // The argument is a direction, -1 for out and 1 for in, in the order of the clicks.
    QCOMPARE(zooms[0].first().toInt(), -1);
    QCOMPARE(zooms[1].first().toInt(), 1);
}

void TestEditorView::narrowWindowScrollsTabs()
{
    // One width on each side of the 1000 used below, so the strip is expected to fit at 1600 and
    // to scroll at 640.
    for (const int width : {1600, 640}) {
        EditorRig rig(width);
        QQuickItem* strip = rig.harness.item("otherTabsStrip");
        QCOMPARE(strip->property("scrolls").toBool(), width < 1000);
        // The back and apply buttons keep their sizes.
        QQuickItem* back = rig.harness.item("quickOutfitButton");
        // A width equal to the implicit one means the layout has not squeezed the button to make
        // room for the tabs.
        QCOMPARE(back->width(), back->implicitWidth());
        QQuickItem* apply = rig.harness.item("applyButton");
        QCOMPARE(apply->width(), apply->implicitWidth());
        // The right edge must stay 19 pixels or more inside the window, so at most 621 in the
        // narrow one.
        QVERIFY(apply->mapToScene({apply->width(), 0}).x() <= width - 19);
    }
}

// The quick outfit: the title row's entries into the editor, and the selected cat's panel, P wide and made
// anew for another cat; without a selected cat the row holds nothing.
void TestEditorView::quickOutfit()
{
    DeskSettingsModel model;
    DeskSettingsFace face{&model};
    DeskCatProfile main;
    main.id = DeskCatProfile::primaryID;
    main.name = QStringLiteral("栗糯");
    DeskCatProfile other;
    other.id = QUuid::createUuid();
    other.name = QStringLiteral("团子");
    model.setCats({main, other});
    // A fresh id matches neither cat, which gives the case of a selection that points at nothing.
    model.setSelected(QUuid::createUuid()); // no listed cat
    DeskCenterState state;
    state.setSettings(&face);
    QmlHarness harness;
    QVERIFY(harness.load(QByteArray("import Mewlin\nDeskOutfitPage {}"), QSize(900, 500)));
    harness.root()->setProperty("center", QVariant::fromValue(&state));
    harness.settle();
    QCOMPARE(harness.text("sceneTitle"), "装扮");
    QVERIFY(!harness.item("quickPanel"));

    model.setSelected(main.id);
    harness.settle();
    QQuickItem* panel = harness.item("quickPanel");
    QVERIFY(panel);
    QCOMPARE(panel->width(), 229.5);
    // The panel names its cat by the id in upper case without braces, so the expected text is
    // built the same way.
    QCOMPARE(panel->property("cat").toString(), main.id.toString(QUuid::WithoutBraces).toUpper());
    QVERIFY(qAbs(panel->mapToScene({panel->width(), 0}).x() - 880) <= 0.5); // 20 from the right edge
    model.setSelected(other.id);
    harness.settle();
    // The panel is looked up again rather than through `panel`, because another cat gets a new one
    // and the old pointer may no longer be valid.
    QCOMPARE(harness.item("quickPanel")->property("cat").toString(),
             other.id.toString(QUuid::WithoutBraces).toUpper());

    QSignalSpy navigated(&state, &DeskCenterState::navigateRequested);
    QSignalSpy tabs(state.editor(), &DeskEditorState::selectTabRequested);
    QVERIFY(harness.click("fineEditButton"));
    // takeFirst() also removes the signal, so the check after the next click sees that click's own
    // navigation and not this one.
    QCOMPARE(navigated.takeFirst(), (QVariantList{QVariant::fromValue(DeskCenterPage::outfit), true}));
    // Fine editing opens the editor without asking for a tab; the weekly button navigates in the
    // same way and asks for "weekly" as well.
    QVERIFY(tabs.isEmpty());
    QVERIFY(harness.click("weeklyButton"));
    QCOMPARE(navigated.takeFirst(), (QVariantList{QVariant::fromValue(DeskCenterPage::outfit), true}));
    QCOMPARE(tabs.takeFirst().first().toString(), "weekly");
}

void TestEditorView::quickCatPicker_data()
{
    QTest::addColumn<int>("cats");
    QTest::addColumn<int>("choice");
    // `choice` is an index into the published cats. With one cat it picks the entry already shown,
    // which must still be handed on.
    QTest::newRow("one cat") << 1 << 0;
    QTest::newRow("two cats, the other chosen") << 2 << 1;
}

// The title row's "当前猫咪" picker, shown also for a single cat: one entry per cat by its shown name, the
// published selection shown; a choice is handed to the settings model and the shown entry waits for it.
void TestEditorView::quickCatPicker()
{
    QFETCH(int, cats);
    QFETCH(int, choice);
    DeskCatProfile main;
    main.id = DeskCatProfile::primaryID;
    // The spaces around the name must be gone in the picker, which is expected to show "团子".
    main.name = QStringLiteral("  团子  ");
    DeskCatProfile other;
    other.id = QUuid::createUuid();
    other.name = QStringLiteral("小雪");
    DeskCenterCats published;
    published.cats = cats > 1 ? QList{main, other} : QList{main};
    published.selected = main.id;
    DeskCenterState state;
    state.companion()->setCats(published);
    QList<QUuid> asked;
    // The callback only records the id. Nothing publishes a new selection in return, so the time
    // between a choice and its answer can be looked at.
    state.companion()->selectCat = [&asked](const QUuid& id) { asked.append(id); };
    QmlHarness harness;
    QVERIFY(harness.load(QByteArray("import Mewlin\nDeskOutfitPage {}"), QSize(900, 500)));
    harness.root()->setProperty("center", QVariant::fromValue(&state));
    harness.settle();

    QQuickItem* picker = harness.item("catPicker");
    QVERIFY(picker && picker->isVisible());
    QCOMPARE(picker->property("count").toInt(), cats);
    QCOMPARE(picker->property("displayText").toString(), "团子");
    QCOMPARE(picker->property("currentIndex").toInt(), 0);
    QVERIFY(harness.item("catPickerSurface")->width() <= 190);

    // Stands in for a user's choice: the index moves first, then `activated` is emitted with it.
    picker->setProperty("currentIndex", choice);
    QVERIFY(QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, choice)));
    harness.settle();
    QCOMPARE(asked, QList{published.cats.at(choice).id});
    // The picker has gone back to the published cat even though the index was set by hand above;
    // only the publish that follows moves it to the choice.
    QCOMPARE(picker->property("currentIndex").toInt(), 0);
    published.selected = published.cats.at(choice).id;
    state.companion()->setCats(published);
    harness.settle();
    QCOMPARE(picker->property("currentIndex").toInt(), choice);
}

// QTEST_MAIN supplies main() and the application object. The class is declared in a .cpp file, so
// its moc output has to be included after it.
QTEST_MAIN(TestEditorView)
#include "tst_editorview.moc"
