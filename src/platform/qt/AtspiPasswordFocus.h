// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;
class QDBusServiceWatcher;

// Whether the focused object on the accessibility bus is a password field, from the bus's focus events.
// Only where the bus already runs: it is neither started nor is the desktop's accessibility switched on.
// Without the bus it stays silent (false). The focus leaving the field, another object taking it or the
// field's application leaving the bus ends it.
class AtspiPasswordFocus final : public QObject {
    Q_OBJECT
public:
    explicit AtspiPasswordFocus(QObject* parent = nullptr);
    ~AtspiPasswordFocus() override;

    bool passwordFocused() const { return focusedPassword_; }

signals:
    void passwordFocusedChanged(bool on);

private slots:
    void stateChanged(const QDBusMessage& message);

private:
    void connectToBus(const QString& address);
    void set(bool on);

    QString connectionName_;
    bool connected_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
    QString focusedService_; // the application of the object that took the focus last
    QString focusedObject_;  // its service and path
    bool focusedPassword_ = false;
};
