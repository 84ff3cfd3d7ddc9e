// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

namespace {
// Namespace of our display keys (a fixed random UUID).
const QUuid kDisplayNamespace(QStringLiteral("{5b1f7c2e-8d0a-4e55-9f61-2a7c3e9d4b10}"));
} // namespace

// Screens already present are numbered without a signal; later arrivals are numbered first and
// announced afterwards, so a listener calling screens() finds their numbers in place.
QtScreens::QtScreens(QObject* parent) : Screens(parent)
{
    for (QScreen* s : QGuiApplication::screens())
        track(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        track(s);
        emit screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* s) {
        // The number is not handed out again: a screen that is unplugged and returns as a new
        // QScreen gets the next one.
        numbers_.remove(s);
        emit screensChanged();
    });
    // Every converted rectangle depends on the primary screen, so a new primary changes the frames
    // of all screens even if none has moved.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &Screens::screensChanged);
}

void QtScreens::track(QScreen* screen)
{
    // Numbers start at 1, which leaves 0 for info() to report a screen that is not tracked.
    numbers_.insert(screen, nextNumber_++);
    connect(screen, &QScreen::geometryChanged, this, &Screens::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &Screens::screensChanged);
}

QString QtScreens::displayKey(const QString& manufacturer, const QString& model, const QString& serial,
                              const QString& connector)
{
    // The separator keeps the fields apart: "AB" + "C" and "A" + "BC" would otherwise give the
    // same key. The connector tells apart two identical monitors that report the same serial
    // number, and also means that a monitor moved to another port gets another key.
    const QString identity = manufacturer + u'\x1f' + model + u'\x1f' + serial + u'\x1f' + connector;
    return QUuid::createUuidV5(kDisplayNamespace, identity).toString(QUuid::WithoutBraces).toUpper();
}

Coordinates QtScreens::coordinates()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? Coordinates(QRectF(primary->geometry())) : Coordinates();
}

ScreenInfo QtScreens::info(QScreen* screen) const
{
    const Coordinates c = coordinates();
    ScreenInfo info;
    info.frame = c.toRect(QRectF(screen->geometry()));
    info.visibleFrame = c.toRect(QRectF(screen->availableGeometry()));
    info.number = numbers_.value(screen, 0);
    info.key = displayKey(screen->manufacturer(), screen->model(), screen->serialNumber(), screen->name());
    info.name = screen->name();
    info.scale = screen->devicePixelRatio();
    return info;
}

QList<ScreenInfo> QtScreens::screens() const
{
    QList<ScreenInfo> list;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        list.append(info(primary));
    // The primary screen is already at the front of the list; the others follow in Qt's order.
    for (QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            list.append(info(s));
    }
    return list;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    return info(primary);
}

Point QtScreens::pointerLocation() const
{
    return coordinates().toPoint(QPointF(QCursor::pos()));
}
