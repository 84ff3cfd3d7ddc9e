// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

// Whether the X server has put the screens to sleep: its screen saver is on (told by the server's
// screen-saver events) or DPMS has powered the monitors down (asked every few seconds, as the server
// announces no change). Without X11 the screens never sleep.
class X11ScreenSleep final : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11ScreenSleep(QObject* parent = nullptr);
    ~X11ScreenSleep() override;

    bool asleep() const { return saverOn_ || powerSaving_; }

    static constexpr int powerPollMilliseconds = 3000;

signals:
    void asleepChanged(bool asleep);

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void pollPower();
    void set(bool& flag, bool value);

    bool filtering_ = false;
    quint8 saverNotify_ = 0;
    bool saverOn_ = false;
    bool powerSaving_ = false;
    QTimer powerTimer_;
};
