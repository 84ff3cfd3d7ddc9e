// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlHarness.h"

#include <QQuickItem>
#include <QtTest>

namespace {

// One control of each kind; every button counts its clicks on the root.
const QByteArray kScene = R"(
    import QtQuick
    import QtQuick.Layouts
    import Mewlin
    Column {
        id: root
        width: 320
        spacing: 8
        property var clicks: ({})
        property var chosen: -1
        property int applied: 60
        function count(name) { let c = Object.assign({}, clicks); c[name] = (c[name] || 0) + 1; clicks = c }

        DeskSelectionButton { objectName: "plainTile"; width: 160; height: 44; text: "猫"
                              onClicked: root.count(objectName) }
        DeskSelectionButton { objectName: "disabledTile"; width: 160; height: 44; text: "睡觉"
                              selected: true; enabled: false; onClicked: root.count(objectName) }
        DeskSelectionButton { objectName: "recessedTile"; width: 160; height: 44; text: "散步"
                              recessed: true; onClicked: root.count(objectName) }
        DeskControlButton { objectName: "saveButton"; kind: "primary"; text: "保存"; onClicked: root.count(objectName) }
        DeskControlButton { objectName: "disabledButton"; text: "删除"; kind: "destructive"; enabled: false
                            onClicked: root.count(objectName) }
        DeskField { objectName: "titleField"; width: 200; placeholderText: "标题" }
        DeskPickerRow {
            objectName: "delayRow"; width: 300; title: "空闲入睡"
            options: [{ text: "30 秒", value: 30 }, { text: "1 分钟", value: 60 }, { text: "关闭", value: 0 }]
            selection: root.applied
            onChosen: value => root.chosen = value
        }
    }
)";

// Reads the counts that the scene's count() keeps by object name. A control that was never clicked
// has no entry and gives 0.
int clicks(QmlHarness& harness, const QString& name)
{
    return harness.root()->property("clicks").toMap().value(name).toInt();
}

} // namespace

// Loads one QML scene with a control of each kind, acts on it through QmlHarness as a user would,
// and reads the outcome from the properties of the items. Each test function, and each row of a
// data table, gets a new scene, so clicks, focus and hover do not carry over.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clicks_data();
    void clicks();
    void hoverAndFocusOutlines();
    void field();
    void pickerRow();

private:
    // Declared before the harness, which is given a pointer to it, so that it is also destroyed
    // after the harness.
    std::unique_ptr<FakeAccessibilitySettings> settings_;
    std::unique_ptr<QmlHarness> harness_;
};

void TestControls::init()
{
    settings_ = std::make_unique<FakeAccessibilitySettings>();
    harness_ = std::make_unique<QmlHarness>(settings_.get());
    QVERIFY(harness_->load(kScene, QSize(320, 560)));
}

void TestControls::cleanup()
{
    // The harness goes first, while the settings it was given still exist.
    harness_.reset();
    settings_.reset();
}

void TestControls::clicks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("point"); // (-1, -1): the centre
    QTest::addColumn<int>("expected");
    // The clear fill of an unselected tile still takes the click, far from its label.
    QTest::newRow("tile centre") << "plainTile" << QPointF(-1, -1) << 1;
    // The tile is 160 x 44 with its centre at (80, 22), so (4, 4) lies near the corner, where
    // nothing is drawn.
    QTest::newRow("tile, clear corner") << "plainTile" << QPointF(4, 4) << 1;
    QTest::newRow("disabled tile") << "disabledTile" << QPointF(-1, -1) << 0;
    QTest::newRow("button") << "saveButton" << QPointF(-1, -1) << 1;
    QTest::newRow("disabled button") << "disabledButton" << QPointF(-1, -1) << 0;
}

void TestControls::clicks()
{
    QFETCH(QString, name);
    QFETCH(QPointF, point);
    QFETCH(int, expected);
    // The click has to succeed for disabled controls too; only the count then tells that they
    // ignored it.
    QVERIFY(harness_->click(name, point));
    // The `::` is needed: inside the class, plain `clicks` means the test function of that name.
    QCOMPARE(::clicks(*harness_, name), expected);
}

void TestControls::hoverAndFocusOutlines()
{
    QQuickItem* tile = harness_->item(QStringLiteral("recessedTile"));
    QVERIFY(tile);
    // property() returns a copy of the map, so the look is read again at each call to see the
    // change made by hovering.
    auto outline = [&] {
        const QVariantMap look = tile->property("look").toMap();
        return qMakePair(look.value(QStringLiteral("outline")).toString(),
                         look.value(QStringLiteral("outlineWidth")).toDouble());
    };
    QCOMPARE(outline(), qMakePair(QString(), 0.0));
    QVERIFY(harness_->hover(QStringLiteral("recessedTile")));
    QCOMPARE(outline(), qMakePair(QStringLiteral("stroke"), 1.0));

    // Pointing at a disabled selected tile changes nothing.
    QQuickItem* disabled = harness_->item(QStringLiteral("disabledTile"));
    // The whole map is kept, so a change in any part of the look would show, not only in the
    // outline.
    const QVariantMap before = disabled->property("look").toMap();
    QVERIFY(harness_->hover(QStringLiteral("disabledTile")));
    QCOMPARE(disabled->property("look").toMap(), before);
    QCOMPARE(disabled->opacity(), 0.48);

    // Keyboard focus draws the 2 pt outline.
    harness_->item(QStringLiteral("plainTile"))->forceActiveFocus(Qt::TabFocusReason);
    // The focus was given with the Tab reason, which marks it as coming from the keyboard.
    const QVariantMap focused = harness_->item(QStringLiteral("plainTile"))->property("look").toMap();
    QCOMPARE(focused.value(QStringLiteral("outline")).toString(), QStringLiteral("selectionInk"));
    QCOMPARE(focused.value(QStringLiteral("outlineWidth")).toDouble(), 2.0);
}

void TestControls::field()
{
    // The text holds a tag on purpose: the field has to return it as typed, not read it as markup.
    QVERIFY(harness_->type(QStringLiteral("titleField"), QStringLiteral("喂猫 <b>")));
    QCOMPARE(harness_->text(QStringLiteral("titleField")), QStringLiteral("喂猫 <b>"));
    QQuickItem* field = harness_->item(QStringLiteral("titleField"));
    QQuickItem* background = harness_->item(QStringLiteral("fieldBackground"));
    // `border` is an object of its own inside the background item, so its colour takes two steps.
    // Reading it on each call gives the present value of the binding.
    auto border = [&] {
        return background->property("border").value<QObject*>()->property("color").value<QColor>();
    };
    QCOMPARE(border(), QColor(0x07, 0x57, 0xA7)); // focused: selectionInk
    // The field still has the focus from typing, so both states hold at once and the colour shows
    // which one wins.
    field->setProperty("invalid", true);
    QCOMPARE(border(), QColor(0xAA, 0x2F, 0x40)); // invalid wins: danger
    // The scene is not loaded again: the border has to follow the change of appearance while it is
    // shown.
    settings_->setDarkAppearance(true);
    QCOMPARE(border(), QColor(0xFF, 0xA3, 0xAE));
}

void TestControls::pickerRow()
{
    QCOMPARE(harness_->item(QStringLiteral("delayRowPicker"))->property("displayText").toString(),
             QStringLiteral("1 分钟"));
    QVERIFY(harness_->click(QStringLiteral("delayRowPicker")));
    // The popup may need some turns of the event loop to appear, so this waits for the option
    // instead of checking once.
    QTRY_VERIFY(harness_->visible(QStringLiteral("pickerOption2")));
    // The options keep the order given.
    QCOMPARE(harness_->item(QStringLiteral("pickerOption0"))
                 ->property("modelData")
                 .toMap()
                 .value("text")
                 .toString(),
             QStringLiteral("30 秒"));
    QVERIFY(harness_->click(QStringLiteral("pickerOption2")));
    // `chosen` starts at -1, so 0 can only come from the signal. The third option, "关闭", has the
    // value 0, which must not be taken for "nothing chosen".
    QCOMPARE(harness_->root()->property("chosen").toInt(), 0);
    // The row shows the owner's value only: until it applies the choice, the old one stays.
    QCOMPARE(harness_->item(QStringLiteral("delayRowPicker"))->property("displayText").toString(),
             QStringLiteral("1 分钟"));
    // Plays the owner that accepts the choice. The row follows only if its binding to `applied` is
    // intact; had the row assigned `selection` itself on the click, the binding would be gone.
    harness_->root()->setProperty("applied", 0);
    QCOMPARE(harness_->item(QStringLiteral("delayRow"))->property("selection").toInt(), 0);
    QCOMPARE(harness_->item(QStringLiteral("delayRowPicker"))->property("displayText").toString(),
             QStringLiteral("关闭"));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
