// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QString>

#include <unistd.h>

// logind's names on the system bus, and the call that finds this process's session.
namespace Logind {

inline const QString service = QStringLiteral("org.freedesktop.login1");
inline const QString path = QStringLiteral("/org/freedesktop/login1");
inline const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString session = QStringLiteral("org.freedesktop.login1.Session");
inline const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// Our session's object path, asked of the manager: the one the environment names, else the one holding
// this process.
inline QDBusMessage ourSessionCall()
{
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    if (id.isEmpty())
        return QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("GetSessionByPID"))
               << quint32(::getpid());
    return QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("GetSession"))
           << QString::fromLocal8Bit(id);
}

} // namespace Logind
