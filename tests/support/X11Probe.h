// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct xcb_connection_t;

// What the X server holds, read on a connection of its own, and the programs a
// test runs beside it (a window manager, a compositing manager).
class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    bool isConnected() const { return connection_ != nullptr; }
    quint32 root() const { return root_; }

    // Makes sure an EWMH window manager runs: openbox is started when none
    // announces itself, and stopped with the probe. False when none could run.
    bool ensureWindowManager();
    bool hasWindowManager();

    // Starts `program` and waits until `ready` holds (bounded). Stopped with the probe.
    bool startHelper(const QString& program, const QStringList& arguments,
                     const std::function<bool()>& ready);
    // Stops the helpers started last, first.
    void stopHelper();

    // Managed client windows, bottom to top (_NET_CLIENT_LIST_STACKING).
    QList<quint32> stackingOrder();
    // Managed client windows (_NET_CLIENT_LIST) of a process (_NET_WM_PID).
    QList<quint32> clientWindows(qint64 pid);
    // Names of the atoms in a window's ATOM property (empty when missing).
    QStringList atomNames(quint32 window, const char* property);
    std::optional<quint32> cardinal(quint32 window, const char* property);
    // The root's _NET_CURRENT_DESKTOP and _NET_NUMBER_OF_DESKTOPS.
    std::optional<quint32> rootCardinal(const char* property);
    // Asks the window manager for another desktop, as a pager does.
    void switchDesktop(quint32 desktop);
    // The window's rectangle on the root window.
    QRect rootGeometry(quint32 window);
    // Whether the window and all its ancestors are mapped.
    bool isViewable(quint32 window);
    // The window's bounding or input shape, in window coordinates.
    QList<QRect> shape(quint32 window, bool input);
    // Whether the window's bounding shape is set (else it is its rectangle).
    bool hasBoundingShape(quint32 window);
    // The owner of the _NET_WM_CM_S0 selection, 0 when none.
    quint32 compositorOwner();
    // The owner of a selection (e.g. "_NET_SYSTEM_TRAY_S0"), 0 when none.
    quint32 selectionOwner(const char* selection);
    // The window's parent; 0 when it has none or is gone.
    quint32 parentWindow(quint32 window);
    // Binds each character of `text` beyond ASCII to an unused key code for good, so that xdotool types
    // it without its own short-lived binding (which a client may read after it is gone). False when the
    // keyboard has too few unused codes.
    bool bindCharacters(const QString& text);

private:
    quint32 atom(const char* name);
    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    QList<std::shared_ptr<QProcess>> helpers_;
};
