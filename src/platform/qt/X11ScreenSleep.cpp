// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11ScreenSleep.h"
#include "platform/qt/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

// Keeps two flags, screen saver on and monitors powered down, and reports their "or" as asleep().
// The constructor reads both start states on Qt's X connection, then changes come two ways:
// nativeEventFilter() picks the saver's notices out of Qt's event stream, and pollPower() asks for
// the DPMS state on a timer. Both go through set(), which signals only when the combined answer
// flips. An X extension the server lacks leaves its flag false.
X11ScreenSleep::X11ScreenSleep(QObject* parent) : QObject(parent)
{
    xcb_connection_t* c = X11Connection::connection();
    if (!c)
        return;
    const xcb_screen_t* screen = X11Connection::firstScreen(c);
    if (!screen)
        return;

    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (saver && saver->present) {
        saverNotify_ = saver->first_event + XCB_SCREENSAVER_NOTIFY;
        // Selected before the state is queried, so a change after the query still arrives as an
        // event.
        xcb_screensaver_select_input(c, screen->root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        xcb_screensaver_query_info_reply_t* info =
            xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, screen->root), nullptr);
        saverOn_ = info && info->state == XCB_SCREENSAVER_STATE_ON;
        free(info);
        xcb_flush(c);
        qGuiApp->installNativeEventFilter(this);
        filtering_ = true;
    }

    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(c, &xcb_dpms_id);
    if (dpms && dpms->present) {
        powerTimer_.setTimerType(Qt::VeryCoarseTimer);
        powerTimer_.setInterval(powerPollMilliseconds);
        connect(&powerTimer_, &QTimer::timeout, this, &X11ScreenSleep::pollPower);
        powerTimer_.start();
        xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
        powerSaving_ = info && info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
        free(info);
    }
}

X11ScreenSleep::~X11ScreenSleep()
{
    // The application object may be gone first, and a filter is taken out only if it was put in.
    if (filtering_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

// Compares the combined answer, not the flag: with the saver already on, monitors powering down
// changes powerSaving_ but emits nothing.
void X11ScreenSleep::set(bool& flag, bool value)
{
    const bool was = asleep();
    flag = value;
    if (asleep() != was)
        emit asleepChanged(asleep());
}

bool X11ScreenSleep::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    if ((event->response_type & ~0x80) != saverNotify_)
        return false;
    const auto* notify = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
    if (notify->state == XCB_SCREENSAVER_STATE_ON)
        set(saverOn_, true);
    else if (notify->state == XCB_SCREENSAVER_STATE_OFF)
        set(saverOn_, false);
    // False even for the saver's notice, so that Qt goes on handling every event.
    return false;
}

void X11ScreenSleep::pollPower()
{
    xcb_connection_t* c = X11Connection::connection();
    if (!c)
        return;
    xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
    // A failed query keeps the last known state.
    if (info)
        set(powerSaving_, info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON);
    free(info);
}
