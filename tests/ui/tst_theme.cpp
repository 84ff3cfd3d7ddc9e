// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlHarness.h"
#include "ui/kit/DeskTheme.h"

#include <QQuickItem>
#include <QtTest>

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void followsAppearanceLive();
    void materialContainer();
    void reduceTransparency();
};

// Changes the settings under a loaded scene and reads the colours straight after each setter, with
// no wait in between, so the bindings have to be up to date by then.
void TestTheme::followsAppearanceLive()
{
    // Declared before the harness that receives its address, so it is destroyed after it.
    FakeAccessibilitySettings settings;
    QmlHarness harness(&settings);
    QVERIFY(harness.load(R"(
        import QtQuick
        import Mewlin
        Item {
            width: 60; height: 20
            Rectangle { objectName: "surface"; width: 20; height: 20; color: DeskTheme.surface }
            Rectangle { objectName: "own"; x: 20; width: 20; height: 20; color: DeskTheme.color(0xFFFCF6, 0x2B3D53) }
            Rectangle { objectName: "role"; x: 40; width: 20; height: 20; color: DeskTheme.role("danger", 0.5) }
        }
    )"));
    // Looks the item up and reads its property on each call, so the same lambda serves before and
    // after a change.
    auto colour = [&](const char* name) {
        return harness.item(QString::fromLatin1(name))->property("color").value<QColor>();
    };
    const QQuickItem* surface = harness.item(QStringLiteral("surface"));

    QCOMPARE(colour("surface"), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(colour("own"), QColor(0xFF, 0xFC, 0xF6));
    // fromRgbF takes fractions, hence the division of each 8-bit channel by 255. The second
    // argument of role() comes out as the alpha.
    QCOMPARE(colour("role"), QColor::fromRgbF(0xAA / 255.0, 0x2F / 255.0, 0x40 / 255.0, 0.5));

    settings.setDarkAppearance(true);
    QCOMPARE(harness.item(QStringLiteral("surface")), surface); // the same view, recoloured
    QCOMPARE(colour("surface"), QColor(0x29, 0x3A, 0x4E));
    QCOMPARE(colour("own"), QColor(0x2B, 0x3D, 0x53));
    QCOMPARE(colour("role"), QColor::fromRgbF(0xFF / 255.0, 0xA3 / 255.0, 0xAE / 255.0, 0.5));

    // A high-contrast appearance keeps the values of its light or dark base.
    settings.setIncreaseContrast(true);
    QCOMPARE(colour("surface"), QColor(0x29, 0x3A, 0x4E));
    // Contrast is still on here, so this step covers the light base as the previous check covered
    // the dark one.
    settings.setDarkAppearance(false);
    QCOMPARE(colour("surface"), QColor(0xFF, 0xFF, 0xFF));
}

void TestTheme::materialContainer()
{
    QmlHarness harness;
    QVERIFY(harness.load(R"(
        import QtQuick
        Item {
            width: 400; height: 300
            Item { objectName: "host"; x: 40; y: 50; width: 300; height: 200 }
        }
    )"));
    QQuickItem* host = harness.item(QStringLiteral("host"));
    QQuickItem* backdrop = DeskTheme::materialContainer(host, DeskTheme::Popover);
    QVERIFY(backdrop);
    // The test owns the returned item. As a later local than the harness, it is deleted before the
    // harness and its engine go away.
    std::unique_ptr<QQuickItem> owner(backdrop);
    // Only the host's size carries over: the host sat at (40, 50), yet the container starts at the
    // origin.
    QCOMPARE(QRectF(backdrop->position(), backdrop->size()), QRectF(0, 0, 300, 200));
    QVERIFY(backdrop->isAncestorOf(host));
    // Mapping into the container's coordinates checks that the host fills it, whatever items lie
    // between the two.
    QCOMPARE(host->mapRectToItem(backdrop, QRectF(0, 0, host->width(), host->height())),
             QRectF(0, 0, 300, 200));
    // Grows the width and shrinks the height, so the host has to follow in both directions.
    backdrop->setSize(QSizeF(320, 150));
    QCOMPARE(host->size(), QSizeF(320, 150));

    // The radius rounds the glass; none leaves square corners.
    auto fillRadius = [](QQuickItem* made) {
        for (QQuickItem* child : made->childItems()) {
            if (child->objectName() == QLatin1String("materialFill"))
                return child->property("radius").toDouble();
        }
        return -1.0;
    };
    std::unique_ptr<QQuickItem> square(
        DeskTheme::materialBackdrop(harness.view().engine(), QRectF(0, 0, 50, 50), DeskTheme::HudWindow, 0));
    std::unique_ptr<QQuickItem> rounded(
        DeskTheme::materialBackdrop(harness.view().engine(), QRectF(0, 0, 50, 50), DeskTheme::HudWindow, 17));
    // Both pointers are checked first because fillRadius dereferences its argument.
    QVERIFY(square && rounded);
    QCOMPARE(fillRadius(square.get()), 0.0);
    QCOMPARE(fillRadius(rounded.get()), 17.0);
}

// Checks the translucent state first, so that the opaque values afterwards can only come from the
// setting and not from a scene that was opaque all along.
void TestTheme::reduceTransparency()
{
    FakeAccessibilitySettings settings;
    QmlHarness harness(&settings);
    QVERIFY(harness.load(R"(
        import QtQuick
        import Mewlin
        Item {
            width: 200; height: 120
            DeskCompanionBackdrop { anchors.fill: parent }
            DeskNavigationGlass { x: 20; y: 20; width: 160; height: 50 }
        }
    )"));
    auto opacityOf = [&](const char* name) { return harness.item(QString::fromLatin1(name))->opacity(); };
    QVERIFY(harness.visible(QStringLiteral("backdropMaterial")));
    QVERIFY(harness.visible(QStringLiteral("glassMaterial")));
    QCOMPARE(opacityOf("backdropGradient"), 0.94);
    // Any alpha below 1 will do here; the exact translucency is left open, unlike the gradient's
    // 0.94.
    QVERIFY(harness.item(QStringLiteral("glassFill"))->property("color").value<QColor>().alphaF() < 1);

    settings.setReduceTransparency(true);
    QVERIFY(!harness.visible(QStringLiteral("backdropMaterial")));
    QVERIFY(!harness.visible(QStringLiteral("glassMaterial")));
    QCOMPARE(opacityOf("backdropGradient"), 1.0);
    // QColor equality includes alpha, and the three-argument constructor sets it to 255, so this
    // proves the fill is solid as well as white.
    QCOMPARE(harness.item(QStringLiteral("glassFill"))->property("color").value<QColor>(),
             QColor(0xFF, 0xFF, 0xFF));
    // The outline must outlast the material, which leaves the glass an edge when it is drawn as a
    // plain fill.
    QVERIFY(harness.visible(QStringLiteral("glassOutline")));
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
