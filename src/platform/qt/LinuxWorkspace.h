// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Workspace.h"

#include <QAbstractNativeEventFilter>
#include <QDBusObjectPath>
#include <QDate>
#include <QDateTime>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class QFileSystemWatcher;
class QSocketNotifier;

// System events on Linux: sleep and session from logind, clock changes from a
// cancel-on-set timerfd, time-zone changes from /etc, the day change from a timer
// at local midnight, and desktop and window activation from the X11 root window.
// Each source that is missing (no system bus, no logind, no X11) stays quiet.
class LinuxWorkspace final : public Workspace, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit LinuxWorkspace(QObject* parent = nullptr);
    ~LinuxWorkspace() override;

    // The first instant after `now` whose date, in now's time zone, is a later day:
    // local midnight, or the end of a clock jump that skips midnight.
    static QDateTime nextMidnight(const QDateTime& now);

private slots:
    void prepareForSleep(bool sleeping);
    void sessionUnlocked();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void watchLogind();
    void watchSession(const QDBusObjectPath& path);
    void sessionActiveChanged(bool active);

    void watchTimeZone();
    void timeZoneFilesChanged();

    void armDayTimer();

    void watchRootWindow();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    quint32 rootProperty(quint32 atom) const;

    // logind
    QString sessionPath_;
    std::optional<bool> sessionActive_;

    // time zone
    QFileSystemWatcher* zoneWatcher_ = nullptr;
    QByteArray zoneId_;

    // day
    QTimer dayTimer_;
    QDate day_;

    // X11 root window
    bool filtering_ = false;
    quint32 root_ = 0;
    quint32 currentDesktopAtom_ = 0;
    quint32 activeWindowAtom_ = 0;
    quint32 currentDesktop_ = 0;
    quint32 activeWindow_ = 0;
};
