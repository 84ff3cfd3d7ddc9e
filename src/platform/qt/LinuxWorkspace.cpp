// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/LinuxWorkspace.h"
#include "platform/qt/ClockWatch.h"
#include "platform/qt/Logind.h"
#include "platform/qt/X11Connection.h"
#include "platform/qt/X11ScreenSleep.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <ctime>

namespace {

// Gathers system changes from D-Bus, the kernel clock, files under /etc and the X server, and
// turns them into the workspace signals. The sources are set up one by one in the constructor, and
// one that cannot be reached leaves the others working. Most handlers compare a fresh value with
// the last one stored and emit only on a difference, because the raw notifications also come
// without a real change. Clock, zone and timer events meet in armDayTimer(), which both detects a
// new date and schedules the next check.
const QString kLocalTime = QStringLiteral("/etc/localtime");
const QString kTimeZoneFile = QStringLiteral("/etc/timezone");

// A date and time in the same zone (or UTC offset kind) as `like`.
QDateTime sameZone(const QDateTime& like, QDate date, QTime time)
{
    if (like.timeSpec() == Qt::TimeZone)
        return QDateTime(date, time, like.timeZone());
    // Qt warns when given an offset for local time or UTC: only a fixed-offset date carries one.
    return QDateTime(date, time, like.timeSpec(),
                     like.timeSpec() == Qt::OffsetFromUTC ? like.offsetFromUtc() : 0);
}

} // namespace

LinuxWorkspace::LinuxWorkspace(QObject* parent) : Workspace(parent)
{
    watchLogind();
    // The running wait was computed from the old clock, so it is recomputed; a set that crosses
    // midnight also reports the new day here.
    connect(new ClockWatch(this), &ClockWatch::clockChanged, this, [this] {
        emit clockDidChange();
        armDayTimer();
    });
    watchTimeZone();
    // Single shot, because the time to the next midnight differs from day to day.
    dayTimer_.setSingleShot(true);
    // A coarse timer may be off by 5 percent, which over 24 hours is 72 minutes.
    dayTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dayTimer_, &QTimer::timeout, this, &LinuxWorkspace::armDayTimer);
    // Must precede the first arming, or starting up would be taken for a change of date.
    day_ = QDate::currentDate();
    armDayTimer();
    watchRootWindow();
    connect(new X11ScreenSleep(this), &X11ScreenSleep::asleepChanged, this, [this](bool asleep) {
        if (asleep)
            emit screensDidSleep();
        else
            emit screensDidWake();
    });
}

LinuxWorkspace::~LinuxWorkspace()
{
    // The application object may already be gone at this point, and the filter exists only if the
    // root window could be watched.
    if (filtering_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

// --- logind ---------------------------------------------------------------------------------------------

void LinuxWorkspace::watchLogind()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // Sleep notices come from the manager and need no session, so they work even if the session
    // lookup below fails.
    bus.connect(Logind::service, Logind::path, Logind::manager, QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));

    const QDBusMessage call = Logind::ourSessionCall();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isValid())
            watchSession(reply.value());
    });
}

void LinuxWorkspace::watchSession(const QDBusObjectPath& path)
{
    // Kept for the later property query, which has to address the same session object.
    sessionPath_ = path.path();
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.connect(Logind::service, path.path(), Logind::session, QStringLiteral("Unlock"), this,
                SLOT(sessionUnlocked()));
    bus.connect(Logind::service, path.path(), Logind::properties, QStringLiteral("PropertiesChanged"), this,
                SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void LinuxWorkspace::prepareForSleep(bool sleeping)
{
    if (sleeping) {
        emit willSleep();
        return;
    }
    // A resume counts as the screens waking too, so listeners can get screensDidWake() without a
    // screensDidSleep() before it, or more than once.
    emit didWake();
    emit screensDidWake();
}

void LinuxWorkspace::sessionUnlocked()
{
    // Emitted without consulting sessionActive_, because a session can be locked and unlocked
    // while it stays the active one.
    emit sessionDidBecomeActive();
}

void LinuxWorkspace::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated)
{
    if (interface != Logind::session)
        return;
    // Three cases follow: the new value is included, only the name is listed as invalidated, or
    // the message concerns other properties and is dropped.
    const auto active = changed.constFind(QStringLiteral("Active"));
    if (active != changed.constEnd()) {
        sessionActiveChanged(active->toBool());
        return;
    }
    if (!invalidated.contains(QStringLiteral("Active")))
        return;
    // Only told that it changed: ask for the new value.
    QDBusMessage call = QDBusMessage::createMethodCall(Logind::service, sessionPath_, Logind::properties,
                                                       QStringLiteral("Get"))
                        << Logind::session << QStringLiteral("Active");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isValid())
            sessionActiveChanged(reply.value().variant().toBool());
    });
}

void LinuxWorkspace::sessionActiveChanged(bool active)
{
    // Both the pushed value and the queried one end here, so a repeated state gives no second
    // signal.
    const bool changed = sessionActive_ != active;
    sessionActive_ = active;
    if (changed && active)
        emit sessionDidBecomeActive();
    else if (changed)
        emit sessionDidResignActive();
}

// --- time zone ------------------------------------------------------------------------------------------

void LinuxWorkspace::watchTimeZone()
{
    // Recorded before watching begins, so the direct call below normally just adds the files
    // without reporting a change.
    zoneId_ = QTimeZone::systemTimeZoneId();
    zoneWatcher_ = new QFileSystemWatcher(this);
    // The files for edits in place; /etc for files replaced or swapped symlinks (a watch on
    // /etc/localtime follows the link to the zone file it names).
    zoneWatcher_->addPath(QStringLiteral("/etc"));
    timeZoneFilesChanged();
    connect(zoneWatcher_, &QFileSystemWatcher::fileChanged, this, &LinuxWorkspace::timeZoneFilesChanged);
    connect(zoneWatcher_, &QFileSystemWatcher::directoryChanged, this, &LinuxWorkspace::timeZoneFilesChanged);
}

void LinuxWorkspace::timeZoneFilesChanged()
{
    // The watcher drops a file that is deleted or replaced, so each change is also the occasion to
    // add it again. A file that does not exist yet is picked up when /etc reports its creation.
    const QStringList watched = zoneWatcher_->files();
    for (const QString& file : {kLocalTime, kTimeZoneFile}) {
        if (!watched.contains(file) && QFileInfo::exists(file))
            zoneWatcher_->addPath(file);
    }
    const QByteArray id = QTimeZone::systemTimeZoneId();
    // Unrelated edits in /etc arrive here as well; only another zone id, say Europe/Paris after
    // Europe/Berlin, goes further.
    if (id == zoneId_)
        return;
    zoneId_ = id;
    // The C library keeps the zone it read first until told to read it again.
    ::tzset();
    emit timeZoneDidChange();
    // Comes after tzset(), since midnight, and perhaps the date itself, must be taken in the new
    // zone.
    armDayTimer();
}

// --- day ------------------------------------------------------------------------------------------------

QDateTime LinuxWorkspace::nextMidnight(const QDateTime& now)
{
    const QDate tomorrow = now.date().addDays(1);
    const QDateTime midnight = sameZone(now, tomorrow, QTime(0, 0));
    if (midnight.isValid())
        return midnight;
    // Midnight falls in a gap: the new day begins where the clocks jump, which is midnight at the
    // offset in force just before it.
    const int offset = sameZone(now, now.date(), QTime(23, 59, 59)).offsetFromUtc();
    // For example, clocks going from 00:00 at UTC-3 to 01:00 at UTC-2: the last second of today
    // has offset -10800, so the jump is 03:00 UTC, which reads 01:00 in the new day.
    const QDateTime jump(tomorrow, QTime(0, 0), Qt::OffsetFromUTC, offset);
    return now.timeSpec() == Qt::TimeZone ? jump.toTimeZone(now.timeZone()) : jump.toTimeSpec(now.timeSpec());
}

void LinuxWorkspace::armDayTimer()
{
    // Read once, so the date check and the wait refer to the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    // The date decides, not the timeout. A timer that fires slightly early just waits out the
    // rest, and a clock set back to yesterday also counts as a change.
    if (now.date() != day_) {
        day_ = now.date();
        emit dayChanged();
    }
    const qint64 wait = now.msecsTo(nextMidnight(now));
    // At 23:59:30 the wait is 30000 ms. The lower bound keeps a zero or negative wait from
    // restarting the timer without pause; the upper one covers a 25-hour day when clocks go back,
    // and its 90000000 ms fit an int.
    dayTimer_.start(int(qBound<qint64>(1, wait, 25LL * 3600 * 1000)));
}

// --- X11 root window ------------------------------------------------------------------------------------

void LinuxWorkspace::watchRootWindow()
{
    xcb_connection_t* c = X11Connection::connection();
    if (!c)
        return;
    const xcb_screen_t* screen = X11Connection::firstScreen(c);
    if (!screen)
        return;
    root_ = screen->root;
    currentDesktopAtom_ = X11Connection::atom(c, "_NET_CURRENT_DESKTOP");
    activeWindowAtom_ = X11Connection::atom(c, "_NET_ACTIVE_WINDOW");

    // Add property changes to the events this connection already takes from the root window.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr);
    // Setting the mask replaces this client's whole selection on the window, so the bits already
    // there must be carried over or the connection would lose those events.
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    // Read after the events are selected: a change in between then still produces a notification,
    // while the reverse order could miss it.
    currentDesktop_ = rootProperty(currentDesktopAtom_);
    activeWindow_ = rootProperty(activeWindowAtom_);
    qGuiApp->installNativeEventFilter(this);
    filtering_ = true;
}

quint32 LinuxWorkspace::rootProperty(quint32 atom) const
{
    xcb_connection_t* c = X11Connection::connection();
    if (!c || atom == XCB_ATOM_NONE)
        return 0;
    // Waits for the server's answer. The property is left in place, and the length of 1 asks for a
    // single 32-bit unit.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root_, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    quint32 value = 0;
    // A missing, empty or differently formatted property yields 0, which callers compare like any
    // other value.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

bool LinuxWorkspace::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    // Every path returns false, so Qt still handles the events seen here.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it makes 156 match 28, the property
    // notification, too.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != root_)
        return false;
    // Window managers rewrite these properties freely; only a new value counts.
    if (notify->atom == currentDesktopAtom_) {
        // The notification carries no value, so it is fetched. When several are queued for one
        // switch, the first fetch already sees the latest value and the rest find no difference.
        const quint32 desktop = rootProperty(currentDesktopAtom_);
        if (desktop != currentDesktop_) {
            currentDesktop_ = desktop;
            emit activeSpaceDidChange();
        }
    } else if (notify->atom == activeWindowAtom_) {
        const quint32 window = rootProperty(activeWindowAtom_);
        // The comparison is by window, so switching between two windows of one application is
        // signalled as well.
        if (window != activeWindow_) {
            activeWindow_ = window;
            emit didActivateApplication();
        }
    }
    return false;
}
