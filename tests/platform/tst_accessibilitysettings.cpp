// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Preferences.h"
#include "platform/qt/PortalAccessibilitySettings.h"

#include <QDBusVariant>
#include <QtTest>

using Setting = PortalAccessibilitySettings::Setting;
using Reading = PortalAccessibilitySettings::Reading;

// Lets QVariant carry this type, which addColumn and QFETCH need for the "reading" column. It has
// to stand at global scope and ahead of those uses.
Q_DECLARE_METATYPE(std::optional<Reading>)

class TestAccessibilitySettings : public QObject {
    Q_OBJECT
private slots:
    void interpret_data();
    void interpret();
    void preferencesWithoutPortal();
};

// Each row gives a group, a key and a raw value, with the reading expected from them. The result
// has two levels of absence: an empty outer optional means the pair is no setting handled here,
// while a Reading whose inner value is empty means a known setting with no preference stated.
void TestAccessibilitySettings::interpret_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<Reading>>("reading");

    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString a11y = QStringLiteral("org.gnome.desktop.a11y.interface");
    auto reading = [](Setting setting, std::optional<bool> value) {
        return std::optional<Reading>(Reading{setting, value});
    };

    // The colour scheme has three answers: 1 gives true, 2 gives false and 0 gives no value, so
    // "light" stays distinct from "no preference".
    QTest::newRow("prefer dark") << appearance << "color-scheme" << QVariant(1u)
                                 << reading(Setting::darkAppearance, true);
    QTest::newRow("prefer light") << appearance << "color-scheme" << QVariant(2u)
                                  << reading(Setting::darkAppearance, false);
    QTest::newRow("no colour preference")
        << appearance << "color-scheme" << QVariant(0u) << reading(Setting::darkAppearance, std::nullopt);
    // Older portals wrap Read's answer in one more variant.
    QTest::newRow("wrapped twice") << appearance << "color-scheme"
                                   << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))))
                                   << reading(Setting::darkAppearance, true);
    // A value of the wrong type does not make the key unknown: the reading still names
    // darkAppearance, but holds no value.
    QTest::newRow("colour scheme of another type")
        << appearance << "color-scheme" << QVariant(QStringLiteral("dark"))
        << reading(Setting::darkAppearance, std::nullopt);
    QTest::newRow("high contrast") << appearance << "contrast" << QVariant(1u)
                                   << reading(Setting::increaseContrast, true);
    QTest::newRow("no contrast preference")
        << appearance << "contrast" << QVariant(0u) << reading(Setting::increaseContrast, std::nullopt);
    QTest::newRow("reduced motion") << appearance << "reduced-motion" << QVariant(1u)
                                    << reading(Setting::reduceMotion, true);
    // The sense is inverted for this key: animations being disabled means reduceMotion is true,
    // and enabled means an explicit false rather than no preference.
    QTest::newRow("animations off") << gnome << "enable-animations" << QVariant(false)
                                    << reading(Setting::reduceMotion, true);
    QTest::newRow("animations on") << gnome << "enable-animations" << QVariant(true)
                                   << reading(Setting::reduceMotion, false);
    QTest::newRow("GNOME high contrast")
        << a11y << "high-contrast" << QVariant(true) << reading(Setting::increaseContrast, true);
    // The group is known but the key is not, so the outer optional is empty.
    QTest::newRow("accent colour") << appearance << "accent-color" << QVariant(1u)
                                   << std::optional<Reading>();
    // The key matches one handled above, yet under another group it yields nothing: group and key
    // are matched together.
    QTest::newRow("other group") << QStringLiteral("org.kde.kdeglobals.General") << "color-scheme"
                                 << QVariant(1u) << std::optional<Reading>();
}

void TestAccessibilitySettings::interpret()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(std::optional<Reading>, reading);
    // interpret is called on the class without an object, so the whole table runs with no bus and
    // no portal.
    QCOMPARE(PortalAccessibilitySettings::interpret(group, key, value), reading);
}

void TestAccessibilitySettings::preferencesWithoutPortal()
{
    Preferences preferences{QString()};
    preferences.set(QStringLiteral("accessibility.reduceTransparency"), true);
    // No connection was opened under this name, so QtDBus gives a disconnected one, and the
    // preferences are all that is left to answer. The stored value set just before must already
    // show in the new object, while the two unset ones read as off.
    PortalAccessibilitySettings settings(&preferences, QDBusConnection(QStringLiteral("no bus")));
    QVERIFY(settings.reduceTransparency());
    QVERIFY(!settings.reduceMotion());
    QVERIFY(!settings.increaseContrast());

    // The spy starts after the first preference was set, so its count covers just the change that
    // follows.
    QSignalSpy contrast(&settings, &AccessibilitySettings::increaseContrastChanged);
    preferences.set(QStringLiteral("accessibility.increaseContrast"), true);
    QCOMPARE(contrast.size(), 1);
    QVERIFY(settings.increaseContrast());
    // A value of another type is no preference: off.
    preferences.set(QStringLiteral("accessibility.increaseContrast"), QStringLiteral("yes"));
    // The setting was true a moment ago, so the string must actively turn it off. A plain
    // QVariant::toBool() would turn "yes" into true, which is why the type itself has to be
    // checked.
    QVERIFY(!settings.increaseContrast());
}

QTEST_MAIN(TestAccessibilitySettings)
#include "tst_accessibilitysettings.moc"
