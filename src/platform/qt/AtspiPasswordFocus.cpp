// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/AtspiPasswordFocus.h"

#include "platform/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

// Follows keyboard focus over D-Bus and keeps one flag: whether the focused object has the
// password role. The constructor asks the session bus for the accessibility bus address, and the
// answer opens a separate connection on which focus events are subscribed. Each gain of focus
// records the object and asks for its role; the reply updates the flag only if that object is
// still the recorded one. All calls are asynchronous, so replies can arrive after the focus has
// moved on.
const QString kA11yBus = QStringLiteral("org.a11y.Bus");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr uint kRolePasswordText = 40; // ATSPI_ROLE_PASSWORD_TEXT

} // namespace

AtspiPasswordFocus::AtspiPasswordFocus(QObject* parent) : QObject(parent)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    // Asked without activation: a bus that does not run stays off.
    QDBusMessage call = QDBusMessage::createMethodCall(kA11yBus, QStringLiteral("/org/a11y/bus"), kA11yBus,
                                                       QStringLiteral("GetAddress"));
    call.setAutoStartService(false);
    // The watcher is a child of this object, so a reply that comes after destruction reaches no
    // callback.
    auto* watcher = new QDBusPendingCallWatcher(session.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QString> reply = *w;
        if (reply.isValid() && !reply.value().isEmpty())
            connectToBus(reply.value());
    });
}

AtspiPasswordFocus::~AtspiPasswordFocus()
{
    if (connected_)
        QDBusConnection::disconnectFromBus(connectionName_);
}

void AtspiPasswordFocus::connectToBus(const QString& address)
{
    // The object's address makes the name distinct, so two living instances do not share, or
    // close, each other's connection.
    connectionName_ = QStringLiteral("mewlin-a11y-%1").arg(quintptr(this), 0, 16);
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    // Set before the check, so the destructor gives the name back even when connecting failed.
    connected_ = true;
    if (!bus.isConnected()) {
        qCInfo(lcPlatform, "The accessibility bus cannot be reached: %s",
               qUtf8Printable(bus.lastError().message()));
        return;
    }
    watcher_ = new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
        if (service != focusedService_)
            return;
        // Clearing the object as well makes a role reply still under way fail its comparison.
        focusedService_.clear();
        focusedObject_.clear();
        set(false);
    });
    // Empty service and path match signals from every application. Subscribing comes before
    // registering, so the first events find a receiver.
    bus.connect(QString(), QString(), kObjectEvents, QStringLiteral("StateChanged"), this,
                SLOT(stateChanged(QDBusMessage)));
    // Applications send focus events only once a listener has registered for them.
    QDBusMessage call = QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"),
                                                       kRegistry, QStringLiteral("RegisterEvent"))
                        << QStringLiteral("object:state-changed:focused");
    bus.asyncCall(call);
}

void AtspiPasswordFocus::stateChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).toString() != QStringLiteral("focused"))
        return;
    // Object paths repeat between applications, so the service is part of the key: ":1.5" and
    // "/a/12" give ":1.5/a/12".
    const QString object = message.service() + message.path();
    if (arguments.at(1).toInt() == 0) {
        // A loss reported late by the previous object must not end the state of the one that has
        // since taken the focus.
        if (object == focusedObject_)
            set(false);
        return;
    }
    focusedObject_ = object;
    // Must run before focusedService_ is overwritten, since the old name is needed to stop
    // watching it.
    if (watcher_ && focusedService_ != message.service()) {
        if (!focusedService_.isEmpty())
            watcher_->removeWatchedService(focusedService_);
        watcher_->addWatchedService(message.service());
    }
    focusedService_ = message.service();
    QDBusMessage call = QDBusMessage::createMethodCall(message.service(), message.path(), kAccessible,
                                                       QStringLiteral("GetRole"));
    // Until the role arrives the previous state stands; a failed call then counts as no password
    // field.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(connectionName_).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, object](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        // Only the answer for the object that has the focus still counts.
        if (object == focusedObject_)
            set(reply.isValid() && reply.value() == kRolePasswordText);
    });
}

void AtspiPasswordFocus::set(bool on)
{
    // Moving from one password field straight to another emits nothing.
    if (on == focusedPassword_)
        return;
    focusedPassword_ = on;
    emit passwordFocusedChanged(on);
}
