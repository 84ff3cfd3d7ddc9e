// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Starting the application at login: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<application id>.desktop) that runs the executable.
class LoginItem {
public:
    // `requiresApproval` never happens here; it keeps the status of other systems' services.
    enum class Status { notRegistered, enabled, requiresApproval };

    // The running executable (read from /proc) and the configuration folder of the environment, unless given.
    explicit LoginItem(const QString& applicationId, const QString& executable = {},
                       const QString& configFolder = {});

    QString entryPath() const { return path; }
    // Enabled while the entry exists and does not say Hidden=true.
    Status status() const;
    // Writes the entry atomically; on failure `error` gets the reason.
    bool registerItem(QString* error = nullptr);
    // Removes the entry; no entry is no failure.
    bool unregisterItem(QString* error = nullptr);

    // The entry's text for an executable: the installed application entry's values (its name, comment,
    // icon and window class) with Exec running exactly that executable.
    static QByteArray entryText(const QString& applicationId, const QString& executable);
    // One Exec argument quoted as the Desktop Entry rules require, then escaped as a string value.
    static QString execArgument(const QString& argument);

private:
    QString id;
    QString path;
    QString executable;
};
