// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AccessibilitySettings.h"

#include <QDBusConnection>
#include <QHash>
#include <QVariant>

#include <optional>

class Preferences;
class QDBusVariant;

// The display settings of a freedesktop session, read from the settings portal
// (org.freedesktop.portal.Settings) and followed through its SettingChanged
// signal. A setting the portal has no opinion on falls back: the dark
// appearance to the lightness of the application palette, the accessibility
// switches to the application preferences "accessibility.<name>" (default off).
class PortalAccessibilitySettings final : public AccessibilitySettings {
    Q_OBJECT
public:
    enum class Setting { darkAppearance, reduceMotion, reduceTransparency, increaseContrast };
    struct Reading {
        Setting setting;
        std::optional<bool> value; // nullopt: the desktop has no preference
        bool operator==(const Reading&) const = default;
    };

    // `preferences` may be null (everything then falls back to off).
    PortalAccessibilitySettings(Preferences* preferences,
                                const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

    // What one portal value says; nullopt for a key that is not read here.
    static std::optional<Reading> interpret(const QString& group, const QString& key, const QVariant& value);

    // The preference that holds `setting` when the desktop has no opinion.
    static QString preferenceKey(Setting setting);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void store(const QString& group, const QString& key, const QVariant& value);
    void refresh();
    bool resolve(Setting setting) const;

    Preferences* preferences_;
    QDBusConnection bus_;
    // Answers of the portal, keyed "group\nkey".
    QHash<QString, std::optional<bool>> portal_;
};
