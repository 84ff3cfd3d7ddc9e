// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSet>

// Writes test images to a folder beside the binary's own, creating it if needed, and counts the
// distinct colours in a sampled part of an image, which tells a drawn picture from a blank one.
QString saveScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    if (!QDir().mkpath(folder))
        return {};
    const QString file = QDir::cleanPath(folder + u'/' + name);
    if (!image.save(file))
        return {};
    qInfo().noquote() << "Wrote" << file;
    return file;
}

int colourCount(const QImage& image, QRect area, int step)
{
    if (area.isEmpty())
        area = image.rect();
    QSet<QRgb> colours;
    // `step` has to be above 0 or the loops would not advance, and `area` has to lie inside the
    // image for pixel() to be valid.
    for (int y = area.top(); y < area.bottom(); y += step)
        for (int x = area.left(); x < area.right(); x += step)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}
