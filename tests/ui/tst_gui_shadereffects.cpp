// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's shader effects on a hardware scene graph (OpenGL, llvmpipe under Xvfb): the layers of the
// rounded glass and of the tab bar's plate load their effects and draw them. The other tests run on the
// software renderer, where the layers stay off.
#include "support/FakeAccessibilitySettings.h"
#include "support/QmlHarness.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QtTest>

class TestGuiShaderEffects : public QObject {
    Q_OBJECT
private slots:
    void layersDraw_data();
    void layersDraw();
};

void TestGuiShaderEffects::layersDraw_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    // The glass: red content clipped to 30 pt corners over the white window.
    QTest::newRow("glass content") << QPoint(50, 50) << "red";
    QTest::newRow("glass corner cut off") << QPoint(2, 2) << "white";
    QTest::newRow("glass edge") << QPoint(50, 2) << "red";
    // The dark plate and its shade below it.
    QTest::newRow("plate") << QPoint(150, 40) << "dark";
    QTest::newRow("shadow under the plate") << QPoint(150, 62) << "shaded";
    QTest::newRow("beside the plate") << QPoint(150, 90) << "white";
}

void TestGuiShaderEffects::layersDraw()
{
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    FakeAccessibilitySettings settings;
    settings.setDarkAppearance(true);
    QmlHarness harness(&settings);
    QVERIFY(harness.load(R"(
        import QtQuick
        import Mewlin
        Item {
            width: 200; height: 120
            DeskMaterial {
                width: 100; height: 100
                cornerRadius: 30
                Rectangle { anchors.fill: parent; color: "red" }
            }
            DeskNavigationGlass { x: 110; y: 20; width: 80; height: 40; cornerRadius: 8 }
        }
    )"));
    if (harness.view().rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
        QSKIP("No OpenGL here");
    const QColor pixel = harness.grab().pixelColor(at);
    if (expected == QLatin1String("red"))
        QCOMPARE(pixel, QColor(Qt::red));
    else if (expected == QLatin1String("white"))
        QCOMPARE(pixel, QColor(Qt::white));
    else if (expected == QLatin1String("dark"))
        QVERIFY2(pixel.lightness() < 100, qPrintable(pixel.name()));
    else
        QVERIFY2(pixel.lightness() < 250 && pixel.lightness() > 100, qPrintable(pixel.name()));
}

int main(int argc, char** argv)
{
    qunsetenv("QT_QUICK_BACKEND");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestGuiShaderEffects test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_shadereffects.moc"
