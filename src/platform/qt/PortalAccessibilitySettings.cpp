// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/PortalAccessibilitySettings.h"

#include "platform/Preferences.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <climits>

namespace {

// Combines settings from the desktop portal on D-Bus, the program's own preferences and Qt's
// palette into the dark, motion, transparency and contrast flags of the base class. Portal values
// come in two ways, as replies to the asynchronous reads started in the constructor and as change
// signals, and both end in store, which interprets them and keeps them in portal_ by group and
// key. Each new portal value, accessibility preference or palette change then leads to refresh,
// which resolves the flags again from portal_ first and the local fallbacks after it.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

using Setting = PortalAccessibilitySettings::Setting;

struct Source {
    QString group;
    QString key;
};

// The portal keys of each setting, the first with an opinion wins.
QList<Source> sources(Setting setting)
{
    switch (setting) {
    case Setting::darkAppearance:
        return {{kAppearance, QStringLiteral("color-scheme")}};
    case Setting::reduceMotion:
        return {{kAppearance, QStringLiteral("reduced-motion")},
                {kGnomeInterface, QStringLiteral("enable-animations")}};
    case Setting::increaseContrast:
        return {{kAppearance, QStringLiteral("contrast")}, {kGnomeA11y, QStringLiteral("high-contrast")}};
    // No portal key is consulted here, so resolve goes straight to the preference.
    case Setting::reduceTransparency:
        return {};
    }
    return {};
}

// The line feed keeps pairs apart that would otherwise join to the same text, as "ab" + "c" and
// "a" + "bc" would.
QString slot(const QString& group, const QString& key)
{
    return group + QLatin1Char('\n') + key;
}

// Read answers a variant that older portals wrap once more.
QVariant unwrap(QVariant value)
{
    // A loop, so any depth of wrapping is removed and a plain value passes unchanged.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<uint> unsignedValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
        return value.toUInt();
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolValue(const QVariant& value)
{
    // The type is checked first because toBool would also convert numbers and strings; those count
    // as no opinion here.
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

PortalAccessibilitySettings::PortalAccessibilitySettings(Preferences* preferences, const QDBusConnection& bus,
                                                         QObject* parent)
    : AccessibilitySettings(parent), preferences_(preferences), bus_(bus)
{
    if (preferences_) {
        connect(preferences_, &Preferences::changed, this, [this](const QString& key) {
            if (key.startsWith(QLatin1String("accessibility.")))
                refresh();
        });
    }
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
    // The signal is connected before the reads are sent, so a change made while they are under way
    // is still reported.
    if (bus_.isConnected()) {
        bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        for (Setting setting : {Setting::darkAppearance, Setting::reduceMotion, Setting::increaseContrast}) {
            for (const Source& source : sources(setting))
                read(source.group, source.key);
        }
    }
    // The read replies arrive later through the event loop, so the flags start from the
    // preferences and the palette.
    refresh();
}

// An empty result means the key is not one of ours and store drops it; a Reading with an empty
// value means a known key without an opinion, which is stored.
std::optional<PortalAccessibilitySettings::Reading>
PortalAccessibilitySettings::interpret(const QString& group, const QString& key, const QVariant& value)
{
    const QVariant plain = unwrap(value);
    if (group == kAppearance) {
        const std::optional<uint> number = unsignedValue(plain);
        // 0 is "no preference" for all three keys.
        auto choice = [&](uint yes, uint no) -> std::optional<bool> {
            if (number == yes)
                return true;
            if (number == no)
                return false;
            return std::nullopt;
        };
        if (key == QLatin1String("color-scheme"))
            return Reading{Setting::darkAppearance, choice(1, 2)};
        // Only 1 counts as a yes. A 0 matches neither argument and gives no opinion, so resolve
        // goes on to high-contrast.
        if (key == QLatin1String("contrast"))
            return Reading{Setting::increaseContrast, choice(1, UINT_MAX)};
        if (key == QLatin1String("reduced-motion"))
            return Reading{Setting::reduceMotion, choice(1, UINT_MAX)};
        return std::nullopt;
    }
    if (group == kGnomeInterface && key == QLatin1String("enable-animations")) {
        const std::optional<bool> on = boolValue(plain);
        // The key has the opposite sense: animations off (false) gives reduceMotion true.
        return Reading{Setting::reduceMotion, on ? std::optional<bool>(!*on) : std::nullopt};
    }
    if (group == kGnomeA11y && key == QLatin1String("high-contrast"))
        return Reading{Setting::increaseContrast, boolValue(plain)};
    return std::nullopt;
}

QString PortalAccessibilitySettings::preferenceKey(Setting setting)
{
    switch (setting) {
    // Dark appearance has no preference; resolve answers it from the palette before it would ask
    // for a key.
    case Setting::darkAppearance:
        return {};
    case Setting::reduceMotion:
        return QStringLiteral("accessibility.reduceMotion");
    case Setting::reduceTransparency:
        return QStringLiteral("accessibility.reduceTransparency");
    case Setting::increaseContrast:
        return QStringLiteral("accessibility.increaseContrast");
    }
    return {};
}

void PortalAccessibilitySettings::read(const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        // Nothing is stored on an error, so resolve passes over this source.
        if (reply.isError())
            return; // no portal, or a key it does not know
        store(group, key, reply.value().variant());
    });
}

void PortalAccessibilitySettings::portalSettingChanged(const QString& group, const QString& key,
                                                       const QDBusVariant& value)
{
    store(group, key, value.variant());
}

void PortalAccessibilitySettings::store(const QString& group, const QString& key, const QVariant& value)
{
    const std::optional<Reading> reading = interpret(group, key, value);
    if (!reading)
        return;
    // An empty opinion is stored too and replaces an earlier one: when color-scheme goes from 1 to
    // 0, the palette decides again.
    portal_.insert(slot(group, key), reading->value);
    refresh();
}

bool PortalAccessibilitySettings::resolve(Setting setting) const
{
    for (const Source& source : sources(setting)) {
        const auto found = portal_.constFind(slot(source.group, source.key));
        // A stored false is an opinion as well and ends the search: color-scheme 2 gives false
        // even when the palette is dark.
        if (found != portal_.constEnd() && found->has_value())
            return **found;
    }
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    if (setting == Setting::darkAppearance)
        return qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return preferences_ && preferences_->boolean(preferenceKey(setting));
}

void PortalAccessibilitySettings::refresh()
{
    setDarkAppearance(resolve(Setting::darkAppearance));
    setReduceMotion(resolve(Setting::reduceMotion));
    setReduceTransparency(resolve(Setting::reduceTransparency));
    setIncreaseContrast(resolve(Setting::increaseContrast));
}

bool PortalAccessibilitySettings::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of other objects too, hence the check of
    // the receiver.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return AccessibilitySettings::eventFilter(watched, event);
}
