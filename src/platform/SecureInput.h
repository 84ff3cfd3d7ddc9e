// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Whether keys typed now must stay private: the session is locked, a screen saver or locker runs, another
// client holds the keyboard, or the focus is in a password prompt. Answered from state kept by events.
class SecureInput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool secureInputEnabled() const = 0;

signals:
    void secureInputChanged(bool on);
};

// Null counts as never secure.
inline bool secureInputEnabled(const SecureInput* secure)
{
    return secure && secure->secureInputEnabled();
}
