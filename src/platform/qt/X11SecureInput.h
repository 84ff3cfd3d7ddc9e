// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SecureInput.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

// Secure input on X11, which has no such flag: input is secure while the login session is locked (logind's
// LockedHint), a screen saver runs (the X screen saver, or a desktop's org.freedesktop.ScreenSaver), another
// client holds the keyboard (the focused window lost the focus to a grab that is not one of our own
// popups), the focused window is a password prompt by its WM_CLASS, or the focused object on the
// accessibility bus is a password field. Every detector keeps its state from
// events on a connection of its own; the answer costs no request. It never grabs anything itself.
class X11SecureInput final : public SecureInput {
    Q_OBJECT
public:
    // `promptClasses`: WM_CLASS names (instance or class, any case) of password and authentication prompts.
    explicit X11SecureInput(const QSet<QString>& promptClasses, QObject* parent = nullptr);
    ~X11SecureInput() override;

    bool secureInputEnabled() const override
    {
        return sessionLocked_ || xSaverOn_ || desktopSaverOn_ || grabbed_ || promptFocused_ || passwordField_;
    }

    // The prompt list kept in resources: a JSON array of strings. An entry that is no string, or a list
    // that cannot be read, is left out with a log line.
    static QSet<QString> readPromptClasses(const QString& path);
    static QSet<QString> parsePromptClasses(const QByteArray& json, const QString& source);

private slots:
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void desktopSaverChanged(bool active);

private:
    void watchLogind();
    void askLockedHint();
    void watchDesktopSaver();
    void readEvents();
    void readQueued(bool& focusMoved);
    void followFocus();
    bool promptWindow(quint32 window);
    bool ownPopupShown() const;
    void set(bool& flag, bool value);

    QSet<QString> promptClasses_;
    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    quint32 root_ = 0;
    quint32 focus_ = 0; // the window whose focus events we follow besides the root; 0 for none
    quint8 saverNotify_ = 0;
    quint32 activeWindowAtom_ = 0;
    quint32 classAtom_ = 0;
    QString sessionPath_;

    bool sessionLocked_ = false;
    bool xSaverOn_ = false;
    bool desktopSaverOn_ = false;
    bool grabbed_ = false;
    bool promptFocused_ = false;
    bool passwordField_ = false;
};
