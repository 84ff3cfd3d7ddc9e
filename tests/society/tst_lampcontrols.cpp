// SPDX-License-Identifier: GPL-3.0-or-later
// The lamp popover's view: its controls hand changed copies to the owner and show only what the owner
// took, so a refused change snaps back.
#include "society/views/DeskLampControlsModel.h"
#include "support/QmlHarness.h"

#include <QQuickItem>
#include <QtTest>

class TestLampControls : public QObject {
    Q_OBJECT
private slots:
    void powerSwitch_data();
    void powerSwitch();
};

void TestLampControls::powerSwitch_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("taken") << true;
    QTest::newRow("refused") << false;
}

void TestLampControls::powerSwitch()
{
    QFETCH(bool, accepted);
    DeskLampControlsModel model;
    QList<DeskLampSettings> changes;
    model.onChange = [&](const DeskLampSettings& settings) {
        changes.append(settings);
        if (accepted)
            model.setValue(settings);
    };
    QmlHarness harness;
    harness.view().setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    QVERIFY(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Mewlin/society/views/DeskLampControls.qml"))));
    QVERIFY(harness.item("lampPower")->property("checked").toBool());
    QVERIFY(harness.click(QStringLiteral("lampPower")));
    QCOMPARE(changes, (QList<DeskLampSettings>{{false, 85, 2700}}));
    QCOMPARE(harness.item("lampPower")->property("checked").toBool(), !accepted);
    QCOMPARE(model.value().on, !accepted);
    // The sliders show the model's values.
    QCOMPARE(harness.item("lampBrightnessSlider")->property("value").toDouble(), 85.0);
    QCOMPARE(harness.item("lampTemperatureSlider")->property("value").toDouble(), 2700.0);
}

QTEST_MAIN(TestLampControls)
#include "tst_lampcontrols.moc"
