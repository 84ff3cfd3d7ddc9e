// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlHarness.h"
#include "support/Screenshots.h"
#include "ui/kit/DeskTheme.h"

#include <QDir>
#include <QSet>
#include <QtTest>

namespace {

// Every control of the kit on its backdrop, for a person to look at.
const QByteArray kSheet = R"(
    import QtQuick
    import QtQuick.Layouts
    import Mewlin
    Item {
        width: 560; height: 520
        DeskCompanionBackdrop { anchors.fill: parent }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            Text { text: "控制中心 · 主题"; font: DeskTheme.pageTitle; color: DeskTheme.label }
            DeskNavigationGlass {
                Layout.fillWidth: true; Layout.preferredHeight: 56
                Row {
                    anchors.centerIn: parent; spacing: 6
                    DeskSelectionButton { text: "玩具"; symbol: "sparkles"; selected: true }
                    DeskSelectionButton { text: "键盘"; symbol: "keyboard" }
                    DeskSelectionButton { text: "动作"; symbol: "pawprint"; recessed: true }
                    DeskSelectionButton { text: "设置"; symbol: "gearshape"; enabled: false }
                }
            }
            DeskCenterCard {
                contentItem: ColumnLayout {
                    spacing: 8
                    Text { text: "今日计划"; font: DeskTheme.sectionTitle; color: DeskTheme.label }
                    RowLayout {
                        spacing: 6
                        DeskControlButton { kind: "primary"; text: "完成"; symbol: "checkmark" }
                        DeskControlButton { kind: "selected"; text: "已选" }
                        DeskControlButton { kind: "secondary"; text: "稍后 10 分钟"; symbol: "clock" }
                        DeskControlButton { kind: "quiet"; text: "关闭" }
                        DeskControlButton { kind: "destructive"; text: "删除"; compact: true; symbol: "trash" }
                    }
                    DeskField { Layout.fillWidth: true; text: "喂猫和喝水" }
                    DeskField { Layout.fillWidth: true; placeholderText: "标题"; invalid: true }
                    DeskFieldMessage { Layout.fillWidth: true; text: "请填写标题"; isError: true }
                    DeskFieldMessage { Layout.fillWidth: true; text: "已保存，明天 9:00 提醒" }
                    DeskPickerRow {
                        Layout.fillWidth: true; title: "空闲入睡"
                        options: ["30 秒", "1 分钟", "3 分钟", "关闭"]; selection: "1 分钟"
                    }
                }
            }
            DeskControlSurface {
                capsule: true; padding: 8; leftPadding: 14; rightPadding: 14
                contentItem: Row {
                    spacing: 6
                    DeskSymbol { name: "moon.zzz"; tint: DeskTheme.selectionInk }
                    Text { text: "专注陪伴中"; font: DeskTheme.caption; color: DeskTheme.label }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
)";

} // namespace

// Loads QML through a harness into a real window, then checks what was drawn or which shape the
// window got. The pictures are saved for a person to judge; the assertions only catch a sheet that
// fails to load or comes out blank.
class TestKitScreens : public QObject {
    Q_OBJECT
private slots:
    void render_data();
    void render();
    void roundedWindowWithoutCompositor();
};

// The flag sets the appearance and also picks the file name, so the two rows do not overwrite each
// other's picture.
void TestKitScreens::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestKitScreens::render()
{
    QFETCH(bool, dark);
    // Declared before the harness, which receives its address, so that it is destroyed after it.
    // The appearance is set before loading, so the sheet is built in the right one from the start.
    FakeAccessibilitySettings settings;
    settings.setDarkAppearance(dark);
    QmlHarness harness(&settings);
    QVERIFY(harness.load(kSheet));
    const QImage image = harness.grab();
    QVERIFY(!image.isNull());

    QVERIFY(!saveScreenshot(image, dark ? QStringLiteral("kit-dark.png") : QStringLiteral("kit-light.png"))
                 .isEmpty());
    // A blank sheet has a handful of colours at most, while text edges, gradients and tints give
    // many more. The threshold is a coarse check and compares nothing with a reference picture.
    QVERIFY2(colourCount(image) > 50, "the sheet is not blank");
}

void TestKitScreens::roundedWindowWithoutCompositor()
{
    // Xvfb runs no compositing manager: the rounded window is cut to shape.
    QmlHarness harness;
    // Configured before any content is loaded; 12 is the corner radius on which the points below
    // are based.
    DeskTheme::configure(&harness.view(), 12);
    QVERIFY(harness.load(QByteArray("import QtQuick\nRectangle { color: \"red\" }"), QSize(200, 100)));
    QVERIFY(harness.view().flags().testFlag(Qt::FramelessWindowHint));
    const QRegion mask = harness.view().mask();
    QVERIFY(mask.contains(QPoint(100, 50)));
    // At x = 12 the corner arc has ended, so a point this close to the top edge must be inside.
    // The corner pixel (0, 0) is about 17 from the arc's centre at (12, 12), more than the radius,
    // and must be cut.
    QVERIFY(mask.contains(QPoint(12, 1)));
    QVERIFY(!mask.contains(QPoint(0, 0)));
    // The last pixel of a 200 by 100 window, so the opposite corner is checked too.
    QVERIFY(!mask.contains(QPoint(199, 99)));
    harness.view().resize(300, 150);
    // The mask has to follow the new size. x = 290 lies beyond the old width of 200, so a mask
    // left over from before could not contain it. The check is retried because the resize may
    // arrive only through the event loop.
    QTRY_VERIFY(harness.view().mask().contains(QPoint(290, 75)));
}

QTEST_MAIN(TestKitScreens)
#include "tst_gui_kitscreens.moc"
